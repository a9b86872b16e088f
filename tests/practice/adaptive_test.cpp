// Guards practice that follows the learner: the trainer's own sequence with no mode on, the kinds a learner gets wrong coming more often, mastery and its repetition.

#include "lernhilfe/adaptivepractice.h"

#include "exercise/levels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using quobel::CheckRecord;
using quobel::ExerciseKind;
using quobel::PracticeChooser;
using quobel::PracticeExercise;
using quobel::PracticeModes;
using quobel::Random;

namespace {

// Checks the exercise chooser by playing simulated learners against it: each answer becomes a
// check record, joins a growing vector, and is handed back to the chooser for its next pick. The
// unsteered generator serves as the baseline, both for how often a kind turns up and for whether a
// picked exercise is one it could have made. Two random generators run side by side, the trainer's
// and the chooser's own, and the tests pin which of them is drawn from in which mode. The later
// tests leave the chooser out and pass hand-built records, oldest first, straight to the standing
// functions.
constexpr PracticeModes kNoMode{};
// Only the first flag is set, so the chooser follows the record. The second flag, which rounds
// payments up, stays off because expectTrainersArithmetic accepts only amounts the generator
// itself would give.
constexpr PracticeModes kHardOnes{true, false};

// The check of an exercise as a learner answers it: the fewest pieces when right, one cent too
// many when wrong.
CheckRecord checkOf(quobel::Cents due, quobel::Cents given, bool right)
{
    CheckRecord r;
    // Every record says level 1, whatever bound the exercise was made with, so nothing checked
    // here may depend on the recorded level.
    r.level = 1;
    r.due = due;
    r.given = given;
    // For 980 and 1050 this is 70 cents, a 50 and a 20 Cent piece. A right answer sets neither
    // verdict nor difference and so relies on their defaults in CheckRecord.
    r.pieces = quobel::fewestPieces(given - due);
    if (!right) {
        // Row 0 is the 1 Cent piece. One more of it turns 70 cents into 71, which is why the
        // difference set below is 1.
        ++r.pieces.count[0];
        r.verdict = quobel::Verdict::TooMuch;
        r.difference = 1;
    }
    // Must come after the extra cent is added, or a wrong answer would hold the right sum in hand
    // and contradict its own verdict.
    r.inHand = r.pieces.value();
    return r;
}

CheckRecord checkOf(const PracticeExercise& p, bool right)
{
    return checkOf(quobel::toCents(p.exercise.Rechnungsbetrag), quobel::toCents(p.exercise.KundeGibtBetrag), right);
}

// The share of exercises of each kind in the plain stream of a level, from many exercises.
std::array<double, quobel::kExerciseKinds> plainShares(int bound)
{
    constexpr int kExercises = 20000;
    std::array<double, quobel::kExerciseKinds> shares{};
    // The seed is fixed, so the baseline for a bound is the same in each test that asks for it.
    Random random(86420u);
    for (int i = 0; i < kExercises; ++i) {
        const quobel::Exercise ex = quobel::generateExercise(random, bound);
        const quobel::KindSet kinds
            = quobel::kindsOf(quobel::toCents(ex.Rechnungsbetrag), quobel::toCents(ex.KundeGibtBetrag));
        // One exercise may have several kinds and then adds 1/20000 to each of them, so the shares
        // are separate probabilities and need not sum to 1.
        for (ExerciseKind k : quobel::kAllExerciseKinds)
            if (kinds.has(k))
                shares[quobel::indexOf(k)] += 1.0 / kExercises;
    }
    return shares;
}

// An exercise the trainer's arithmetic makes at this bound: its amounts are those that the
// generator gives for its whole euros, cents and pattern.
void expectTrainersArithmetic(const quobel::Exercise& ex, int bound)
{
    // A failing ASSERT leaves only this helper, not the test that called it, so the caller's loop
    // goes on with the next exercise.
    ASSERT_GE(ex.Rechnungsbetrag, 0.0);
    ASSERT_LE(ex.Rechnungsbetrag, bound);
    ASSERT_GE(ex.KundeGibtBetrag, ex.Rechnungsbetrag);
    // The half cent puts the draw in the middle of its cent: 29 cents become 0.295, while 0.29 ×
    // 100 can come out just below 29 in floating point and land on the wrong cent.
    const quobel::Exercise again = quobel::exerciseFromDraws(
        {(ex.cents + 0.5) / 100.0, static_cast<std::uint32_t>(ex.euros), static_cast<std::uint32_t>(ex.pattern)});
    // Exact equality of doubles is meant here: the same draws through the same arithmetic must
    // give the same bits, so no tolerance is needed.
    EXPECT_EQ(again.Rechnungsbetrag, ex.Rechnungsbetrag);
    EXPECT_EQ(again.KundeGibtBetragText, ex.KundeGibtBetragText);
    EXPECT_EQ(again.Label5, ex.Label5);
}

// The sequences below were taken from the trainer's generator as it stands; with no mode on,
// the exercises for the aid must be exactly these, from the trainer's own random generator.
struct Step {
    // The texts keep their padding spaces and are compared whole. A bill always shows its cents,
    // as in 9,00 €, while a payment of whole euros drops them, as in 10 €.
    const char* due;
    const char* given;
    const char* label;
};

struct PlainCase {
    std::uint32_t seed;
    int bound;
    std::array<Step, 8> steps;
    // The generator's state after the eight steps. It catches a draw too many or too few that
    // leaves these eight exercises unchanged but would shift the ninth.
    std::uint32_t stateAfter;
};

// GoogleTest finds this operator through the parameter's type and prints the case with it when a
// test fails, instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const PlainCase& c)
{
    return os << "seed " << c.seed << " bound " << c.bound;
}

class PlainStream : public testing::TestWithParam<PlainCase> {};

// Two generators start from one seed and move in step, one called directly and one through the
// chooser. Both are held against the table, so a failure shows whether the generator itself
// changed or only the chooser's way of using it.
TEST_P(PlainStream, IsTheTrainersOwnSequenceBitForBit)
{
    const PlainCase& c = GetParam();
    // A record that a mode would act on: every check wrong.
    std::vector<CheckRecord> record;
    // The change is 0,70 € each time while the bill runs from 9,80 € to 10,29 €.
    for (int i = 0; i < 50; ++i)
        record.push_back(checkOf(980 + i, 1050 + i, false));

    Random generator(c.seed);
    Random trainer(c.seed);
    PracticeChooser chooser(1234u);
    for (const Step& step : c.steps) {
        const quobel::Exercise plain = quobel::generateExercise(generator, c.bound);
        EXPECT_EQ(plain.RechnungsbetragText, step.due);
        EXPECT_EQ(plain.KundeGibtBetragText, step.given);
        EXPECT_EQ(plain.Label5, step.label);

        const PracticeExercise ex = chooser.next(trainer, c.bound, record, kNoMode);
        EXPECT_EQ(ex.exercise.RechnungsbetragText, step.due);
        EXPECT_EQ(ex.exercise.KundeGibtBetragText, step.given);
        EXPECT_EQ(ex.exercise.Label5, step.label);
        // The texts show whole cents only, so the amounts are compared as doubles too. A sum
        // computed in another order could print the same and still differ in its last bits.
        EXPECT_EQ(ex.exercise.Rechnungsbetrag, plain.Rechnungsbetrag);
        EXPECT_EQ(ex.exercise.KundeGibtBetrag, plain.KundeGibtBetrag);
        EXPECT_FALSE(ex.rounded);
    }
    EXPECT_EQ(generator.state(), c.stateAfter);
    EXPECT_EQ(trainer.state(), c.stateAfter);
    EXPECT_EQ(chooser.state(), 1234u) << "the chooser's own generator is not drawn from";
}

// The bounds run from 0, where bills stay below one euro, to 1000. Each row depends on the number
// and order of the draws, so a reordered or added draw in the generator breaks the table even if
// the exercises look just as plausible.
INSTANTIATE_TEST_SUITE_P(
    Fixed, PlainStream,
    testing::Values(
        PlainCase{777u, 0,
                  {{{"  0,38 €  ", "  1,08 €  ", "5"}, {"  0,23 €  ", "  1,03 €  ", "6"},
                    {"  0,08 €  ", "  1 €  ", "3 t2"}, {"  0,41 €  ", "  1,01 €  ", "5"},
                    {"  0,89 €  ", "  1 €  ", "3 t2"}, {"  0,27 €  ", "  1 €  ", "3 t2"},
                    {"  0,58 €  ", "  1 €  ", "7 t2"}, {"  0,54 €  ", "  1 €  ", "1 t2"}}},
                  567274681u},
        PlainCase{20270112u, 10,
                  {{{"  0,88 €  ", "  1,08 €  ", "6"}, {"  9,00 €  ", "  10 €  ", "1 t1"},
                    {"  1,76 €  ", "  2 €  ", "0"}, {"  2,14 €  ", "  3,04 €  ", "6"},
                    {"  1,41 €  ", "  2 €  ", "3 t3"}, {"  6,71 €  ", "  7 €  ", "0"},
                    {"  8,88 €  ", "  10 €  ", "7"}, {"  3,67 €  ", "  5 €  ", "7"}}},
                  4011494280u},
        PlainCase{20270152u, 50,
                  {{{"  9,13 €  ", "  10,13 €  ", "4"}, {"  42,81 €  ", "  43 €  ", "0"},
                    {"  29,48 €  ", "  30 €  ", "1 t1"}, {"  0,39 €  ", "  1,09 €  ", "5"},
                    {"  47,22 €  ", "  48,02 €  ", "6"}, {"  34,67 €  ", "  35 €  ", "2 t1"},
                    {"  32,01 €  ", "  33,01 €  ", "6"}, {"  46,62 €  ", "  50 €  ", "1"}}},
                  744664240u},
        PlainCase{20271102u, 1000,
                  {{{"  382,95 €  ", "  385 €  ", "7"}, {"  655,64 €  ", "  660,04 €  ", "5"},
                    {"  519,43 €  ", "  520 €  ", "7 t1"}, {"  144,91 €  ", "  145,01 €  ", "5"},
                    {"  880,99 €  ", "  885,09 €  ", "5"}, {"  780,46 €  ", "  781,06 €  ", "6"},
                    {"  905,61 €  ", "  910 €  ", "7"}, {"  152,75 €  ", "  155 €  ", "2"}}},
                  1540603942u}));

class ModeOn : public testing::TestWithParam<PracticeModes> {};

TEST_P(ModeOn, LeavesTheTrainersGeneratorWhereItStands)
{
    // Two mistakes stand in the record from the start, so a mode that follows the learner has
    // something to act on at the first pick.
    std::vector<CheckRecord> record{checkOf(980, 1050, false), checkOf(980, 1050, false)};
    Random trainer(555u);
    PracticeChooser chooser(556u);
    for (int i = 0; i < 40; ++i) {
        const PracticeExercise ex = chooser.next(trainer, 100, record, GetParam());
        // Every third answer is wrong, beginning with the first, which makes 14 mistakes in 40
        // exercises. The record thus keeps changing while the chooser works.
        record.push_back(checkOf(ex, i % 3 != 0));
    }
    // The state is compared with the seed itself, which relies on a fresh Random reporting its
    // seed as its state. The trainer's sequence can then resume where it stood once the modes are
    // switched off.
    EXPECT_EQ(trainer.state(), 555u);
    EXPECT_NE(chooser.state(), 556u);
}

// These are the three settings with at least one flag on. The fourth, with both off, is the one
// PlainStream covers.
INSTANTIATE_TEST_SUITE_P(Modes, ModeOn,
                         testing::Values(PracticeModes{true, false}, PracticeModes{false, true},
                                         PracticeModes{true, true}));

TEST(Chooser, GivesTheSameExercisesForTheSameSeedAndRecord)
{
    // Each call builds its record and both generators anew, so two runs can share nothing. The
    // trainer's seed is the same in both, which leaves the chooser's seed as the only difference.
    auto stream = [](std::uint32_t seed) {
        std::vector<CheckRecord> record;
        std::vector<std::string> texts;
        Random trainer(1u);
        PracticeChooser chooser(seed);
        for (int i = 0; i < 60; ++i) {
            const PracticeExercise ex = chooser.next(trainer, 50, record, PracticeModes{true, true});
            texts.push_back(ex.exercise.RechnungsbetragText + ex.exercise.KundeGibtBetragText);
            // The answer depends on the exercise just given, and the next exercise depends on the
            // answer. A single differing pick therefore also changes the record that later picks
            // are made from.
            record.push_back(checkOf(ex, !ex.kinds.has(ExerciseKind::FiveOrZeroCents)));
        }
        return texts;
    };
    EXPECT_EQ(stream(99u), stream(99u));
    EXPECT_NE(stream(99u), stream(100u));
}

struct ErringCase {
    ExerciseKind kind;
    // Counted from 1, so it is lowered by one before it indexes kLevels.
    int level;
};

std::ostream& operator<<(std::ostream& os, const ErringCase& c)
{
    return os << quobel::kindKey(c.kind) << " at level " << c.level;
}

class LearnerWhoErrsOnOneKind : public testing::TestWithParam<ErringCase> {};

TEST_P(LearnerWhoErrsOnOneKind, GetsThatKindAtLeastThreeTimesAsOften)
{
    const ErringCase& c = GetParam();
    // Level 1 is at index 0. Using at() makes a level outside the table throw instead of reading
    // past its end.
    const int bound = quobel::kLevels.at(static_cast<std::size_t>(c.level - 1)).bound;
    const double plain = plainShares(bound)[quobel::indexOf(c.kind)];
    // A kind that fills a third of the plain stream or more cannot come three times as often.
    ASSERT_LT(plain, 0.3);

    constexpr int kExercises = 200;
    std::vector<CheckRecord> record;
    Random trainer(42u);
    // The seed moves with the level, so each level sees a stream of its own, while the two kinds
    // tested at one level start from the same seed.
    PracticeChooser chooser(20270102u + static_cast<std::uint32_t>(c.level));
    int ofKind = 0;
    for (int i = 0; i < kExercises; ++i) {
        const PracticeExercise ex = chooser.next(trainer, bound, record, kHardOnes);
        expectTrainersArithmetic(ex.exercise, bound);
        // This learner fails exactly when the kind is present, whatever other kinds the exercise
        // has. Mistakes therefore also count against kinds that merely come along, and the chooser
        // has to tell them apart.
        const bool hard = ex.kinds.has(c.kind);
        ofKind += hard ? 1 : 0;
        // The answer is appended before the next pick, so the chooser reacts to each mistake at
        // once. Collecting the answers until after the loop would leave it an empty record
        // throughout.
        record.push_back(checkOf(ex, !hard));
    }
    const double adaptive = static_cast<double>(ofKind) / kExercises;
    // Recorded as test properties so that the measured shares reach the XML report even when the
    // test passes.
    RecordProperty("plain", std::to_string(plain));
    RecordProperty("adaptive", std::to_string(adaptive));
    // With a plain share of 0.2 the kind must make up at least 0.6, that is 120 of the 200
    // exercises. The early picks, made before any mistake is known, count too.
    EXPECT_GE(adaptive, 3.0 * plain) << "plain " << plain << ", adaptive " << adaptive;

    const quobel::LearnerStanding standing = quobel::standingOf(record);
    // The kind is never once answered right, so it builds no streak and must still be the focus
    // after the last exercise.
    EXPECT_EQ(quobel::focusOf(standing), c.kind);
    EXPECT_EQ(quobel::practisingText(standing), "Heute üben wir: " + quobel::kindText(c.kind));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LearnerWhoErrsOnOneKind,
    testing::Values(ErringCase{ExerciseKind::CrossesEuro, 1}, ErringCase{ExerciseKind::CrossesEuro, 2},
                    ErringCase{ExerciseKind::CrossesEuro, 3}, ErringCase{ExerciseKind::CrossesEuro, 4},
                    ErringCase{ExerciseKind::CrossesEuro, 5}, ErringCase{ExerciseKind::CrossesEuro, 6},
                    ErringCase{ExerciseKind::FiveOrZeroCents, 1}, ErringCase{ExerciseKind::FiveOrZeroCents, 2},
                    ErringCase{ExerciseKind::FiveOrZeroCents, 3}, ErringCase{ExerciseKind::FiveOrZeroCents, 4},
                    ErringCase{ExerciseKind::FiveOrZeroCents, 5}, ErringCase{ExerciseKind::FiveOrZeroCents, 6}));

class LearnerWhoNeverErrs : public testing::TestWithParam<int> {};

// Each kind's share in 1,000 exercises lies within three standard errors of its share in the
// plain stream (a two-sided test at about 0.3 % per kind, with the seed fixed).
TEST_P(LearnerWhoNeverErrs, GetsKindsSpreadLikeThePlainStream)
{
    const int bound = quobel::kLevels.at(static_cast<std::size_t>(GetParam() - 1)).bound;
    const auto plain = plainShares(bound);
    constexpr int kExercises = 1000;
    std::vector<CheckRecord> record;
    std::array<int, quobel::kExerciseKinds> counts{};
    Random trainer(42u);
    PracticeChooser chooser(777u + static_cast<std::uint32_t>(bound));
    for (int i = 0; i < kExercises; ++i) {
        // The mode is on but the record never holds a mistake. What is tested is that following
        // the learner does not bend the mix by itself.
        const PracticeExercise ex = chooser.next(trainer, bound, record, kHardOnes);
        expectTrainersArithmetic(ex.exercise, bound);
        for (ExerciseKind k : quobel::kAllExerciseKinds)
            counts[quobel::indexOf(k)] += ex.kinds.has(k) ? 1 : 0;
        record.push_back(checkOf(ex, true));
    }
    double largest = 0;
    for (ExerciseKind k : quobel::kAllExerciseKinds) {
        const double p = plain[quobel::indexOf(k)];
        const double share = static_cast<double>(counts[quobel::indexOf(k)]) / kExercises;
        // For p = 0.2 this is sqrt(0.16 / 1000), about 0.0126, so shares from about 0.162 to 0.238
        // pass. The floor of 1e-6 prevents a division by zero when a kind has share 0 or 1. At
        // share 0 the error becomes about 0.00003, so no occurrence passes and a single one, a
        // share of 0.001, fails.
        const double standardError = std::sqrt(std::max(p * (1 - p), 1e-6) / kExercises);
        const double z = (share - p) / standardError;
        largest = std::max(largest, std::fabs(z));
        EXPECT_LT(std::fabs(z), 3.0) << quobel::kindText(k) << ": plain " << p << ", chosen " << share;
    }
    RecordProperty("largest_z", std::to_string(largest));
    // Without mistakes there is nothing to announce, and the text must then be empty rather than
    // name some kind.
    EXPECT_EQ(quobel::practisingText(quobel::standingOf(record)), "");
}

// Range leaves out its end, so this runs levels 1 to 6.
INSTANTIATE_TEST_SUITE_P(Levels, LearnerWhoNeverErrs, testing::Range(1, 7));

// A learner who errs on changes over a full euro: nearly all of those also take a 2-piece,
// which must not count as hard for that.
TEST(Standing, DoesNotBlameAKindThatMerelyComesWithTheHardOne)
{
    std::vector<CheckRecord> record;
    Random random(31u);
    // The exercises come from the plain generator, not the chooser, so kinds appear together as
    // often as they naturally do.
    for (int i = 0; i < 300; ++i) {
        const quobel::Exercise ex = quobel::generateExercise(random, 100);
        const auto due = quobel::toCents(ex.Rechnungsbetrag);
        const auto given = quobel::toCents(ex.KundeGibtBetrag);
        record.push_back(checkOf(due, given, !quobel::kindsOf(due, given).has(ExerciseKind::CrossesEuro)));
    }
    const quobel::LearnerStanding standing = quobel::standingOf(record);
    EXPECT_GT(quobel::needOf(standing.of(ExerciseKind::CrossesEuro)), 0.0);
    // Checks the premise: mistakes really were counted against the 2-pieces. Without it, the zero
    // need asserted below could hold simply because that kind never met a mistake.
    EXPECT_GT(standing.of(ExerciseKind::TwoPieces).recentMistakes, 0);
    for (ExerciseKind k : quobel::kAllExerciseKinds)
        if (k != ExerciseKind::CrossesEuro) {
            EXPECT_EQ(quobel::needOf(standing.of(k)), 0.0) << quobel::kindText(k);
        }
}

// 9,80 € paid with 10,50 €: over a full euro, with a 20 Cent piece and 0 cents.
constexpr quobel::Cents kDue = 980;
constexpr quobel::Cents kGiven = 1050;
// 12,37 € paid with 15 €: none of those but the 2-pieces.
constexpr quobel::Cents kOtherDue = 1237;
constexpr quobel::Cents kOtherGiven = 1500;

TEST(Standing, MastersAKindAfterFourRightInARowWithTheFewestPieces)
{
    std::vector<CheckRecord> record{checkOf(kDue, kGiven, false)};
    // After the opening mistake these bring the streak to three, one short of mastery, so the kind
    // is still needed.
    for (int i = 0; i < 3; ++i)
        record.push_back(checkOf(kDue, kGiven, true));
    EXPECT_FALSE(quobel::standingOf(record).of(ExerciseKind::CrossesEuro).mastered());
    EXPECT_GT(quobel::needOf(quobel::standingOf(record).of(ExerciseKind::CrossesEuro)), 0.0);

    // Right, but with 7 × 10 Cent: neither ends the streak nor adds to it.
    CheckRecord many = checkOf(kDue, kGiven, true);
    // Row 3 is the 10 Cent piece, and seven of them make the same 70 cents. The verdict and the
    // sum in hand therefore stay right, and only the number of pieces differs from the fewest.
    many.pieces = quobel::Pieces{};
    many.pieces.count[3] = 7;
    record.push_back(many);
    EXPECT_FALSE(quobel::standingOf(record).of(ExerciseKind::CrossesEuro).mastered());

    // The fourth right answer with the fewest pieces. Had the seven coins ended the streak, it
    // would stand at 1 here and the kind would not be mastered.
    record.push_back(checkOf(kDue, kGiven, true));
    const quobel::LearnerStanding standing = quobel::standingOf(record);
    EXPECT_TRUE(standing.of(ExerciseKind::CrossesEuro).mastered());
    EXPECT_EQ(quobel::needOf(standing.of(ExerciseKind::CrossesEuro)), 0.0);
    // This one exercise has three kinds and all share its history, so all three are mastered
    // together. They are listed in the order of the kinds, joined by a comma and a final "und".
    EXPECT_EQ(quobel::masteredText(standing),
              "Das kannst du schon: Rückgeld über einen vollen Euro, Rückgeld mit 2 Cent, 20 Cent, 2 €, 20 € oder "
              "200 € und Preise, die auf 5 oder 0 Cent enden");

    // One mistake and it is practised again.
    record.push_back(checkOf(kDue, kGiven, false));
    EXPECT_FALSE(quobel::standingOf(record).of(ExerciseKind::CrossesEuro).mastered());
}

TEST(Standing, CountsAFurtherCheckOfAJudgedExerciseOnce)
{
    std::vector<CheckRecord> record;
    for (int i = 0; i < 4; ++i) {
        record.push_back(checkOf(kDue, kGiven, false));
        CheckRecord again = checkOf(kDue, kGiven, true);
        // Marks a second check of the same exercise. If it counted, there would be eight checks
        // instead of four, and the last right one would leave a streak of 1 instead of 0.
        again.repeat = true;
        record.push_back(again);
    }
    const quobel::KindStanding s = quobel::standingOf(record).of(ExerciseKind::CrossesEuro);
    EXPECT_EQ(s.recentChecks, 4);
    EXPECT_EQ(s.recentMistakes, 4);
    EXPECT_EQ(s.rightInARow, 0);
}

struct RepetitionCase {
    int rightInARow;
    int interval;  // exercises without the kind after which it comes back
};

class MasteredKind : public testing::TestWithParam<RepetitionCase> {};

TEST_P(MasteredKind, ComesBackAfterGrowingIntervals)
{
    const RepetitionCase& c = GetParam();
    std::vector<CheckRecord> record;
    for (int i = 0; i < c.rightInARow; ++i)
        record.push_back(checkOf(kDue, kGiven, true));
    // Stops one exercise short of the interval: after a streak of four, seven exercises without
    // the kind must still leave its need at 0, and the eighth, added below, must raise it.
    for (int i = 0; i < c.interval - 1; ++i)
        record.push_back(checkOf(kOtherDue, kOtherGiven, true));
    EXPECT_EQ(quobel::needOf(quobel::standingOf(record).of(ExerciseKind::CrossesEuro)), 0.0);
    record.push_back(checkOf(kOtherDue, kOtherGiven, true));
    const quobel::LearnerStanding standing = quobel::standingOf(record);
    // Coming back for repetition does not undo mastery: the kind is mastered and needed at the
    // same time.
    EXPECT_TRUE(standing.of(ExerciseKind::CrossesEuro).mastered());
    EXPECT_GT(quobel::needOf(standing.of(ExerciseKind::CrossesEuro)), 0.0);
    // Prices ending in 5 or 0 cents occur in the same records and have rested just as long, so
    // this also fixes which of two equally due kinds is named.
    EXPECT_EQ(quobel::focusOf(standing), ExerciseKind::CrossesEuro);
}

// The interval is 8 after four right answers and doubles with each further one: 16 after five, 32
// after six, 128 after eight. The case of 20 shows that it grows no further.
INSTANTIATE_TEST_SUITE_P(Intervals, MasteredKind,
                         testing::Values(RepetitionCase{4, 8}, RepetitionCase{5, 16}, RepetitionCase{6, 32},
                                         RepetitionCase{8, 128}, RepetitionCase{20, 128}));

TEST(Standing, ReadsOnlyTheLatestThousandExercises)
{
    std::vector<CheckRecord> record;
    for (int i = 0; i < 50; ++i)
        record.push_back(checkOf(kDue, kGiven, false));
    // Exactly as many newer exercises as are read back, which pushes out even the latest of the
    // fifty mistakes.
    for (int i = 0; i < quobel::kLookBack; ++i)
        record.push_back(checkOf(kOtherDue, kOtherGiven, true));
    const quobel::KindStanding s = quobel::standingOf(record).of(ExerciseKind::CrossesEuro);
    // A value of -1 says that the kind does not occur in the records read, and such a kind has no
    // need, however often it went wrong before.
    EXPECT_EQ(s.sinceLast, -1);
    EXPECT_EQ(quobel::needOf(s), 0.0);
}

TEST(LatestMistakes, AreTheDiagnosesOfThatKindNewestFirst)
{
    CheckRecord short20 = checkOf(kDue, kGiven, true);
    // The check starts out as a right one, so all four fields have to be changed to agree: a
    // single 50 Cent piece in hand, 50 of 70 cents, 20 too few.
    short20.pieces = quobel::fewestPieces(50);
    short20.inHand = 50;
    short20.verdict = quobel::Verdict::TooLittle;
    short20.difference = 20;
    // Oldest first. Only the first two count: the third is wrong but does not go over a full euro,
    // and the fourth does but is right.
    const std::vector<CheckRecord> record{checkOf(kDue, kGiven, false), short20, checkOf(kOtherDue, kOtherGiven, false),
                                          checkOf(kDue, kGiven, true)};
    const auto mistakes = quobel::latestMistakes(record, ExerciseKind::CrossesEuro, 5);
    ASSERT_EQ(mistakes.size(), 2u);
    EXPECT_EQ(mistakes[0].verdict, quobel::Verdict::TooLittle);
    EXPECT_EQ(quobel::diagnosisLines(mistakes[0]),
              (std::vector<std::string>{"Falsch: 0,20 € zu wenig.", "So wird es richtig: Lege 1 × 20 Cent dazu."}));
    EXPECT_EQ(mistakes[1].verdict, quobel::Verdict::TooMuch);
    // The last argument is an upper limit: 5 returned the two there are, and 1 cuts the list
    // short.
    EXPECT_EQ(quobel::latestMistakes(record, ExerciseKind::CrossesEuro, 1).size(), 1u);
}

} // namespace
