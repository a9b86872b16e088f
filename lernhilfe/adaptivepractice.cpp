#include "lernhilfe/adaptivepractice.h"

#include <algorithm>

namespace quobel {

namespace {

// The latest exercises that tell how each kind goes now, and the fewest of a kind among them
// that say anything.
constexpr std::size_t kRecentExercises = 60;
constexpr int kFewestToJudge = 2;
// Right answers in a row beyond mastery stretch the interval of its repetition; more say
// nothing new, so the record is not read further for them.
constexpr int kLongestStreak = kMasteryStreak + 4;
// A mastered kind comes back after this many exercises without it, then after twice as many
// with each further right answer.
constexpr int kFirstRepetition = 8;
// With every recent check of a kind wrong and every other one right, a candidate of that kind
// weighs this much more than one of no kind needing practice.
constexpr double kMistakeNeed = 30.0;
constexpr double kRepetitionNeed = 2.0;
// Candidates drawn for one exercise: enough that a kind a tenth of the plain stream is nearly
// always among them.
constexpr int kCandidates = 32;

std::string joinedWithAnd(const std::vector<std::string>& parts)
{
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            text += i + 1 == parts.size() ? " und " : ", ";
        text += parts[i];
    }
    return text;
}

} // namespace

LearnerStanding standingOf(const std::vector<CheckRecord>& record)
{
    LearnerStanding standing;
    struct Recent {
        KindSet kinds;
        bool wrong;
    };
    std::array<Recent, kRecentExercises> recent{};
    std::size_t recentCount = 0;
    std::array<bool, kExerciseKinds> streakEnded{};
    int exercises = 0;
    for (auto r = record.rbegin(); r != record.rend() && exercises < kLookBack; ++r) {
        if (r->repeat)
            continue;
        const KindSet kinds = kindsOf(r->due, r->given);
        const bool wrong = r->verdict != Verdict::Right;
        if (recentCount < recent.size())
            recent[recentCount++] = {kinds, wrong};
        // Whether the hand held the fewest pieces is worked out only when a streak asks.
        std::optional<bool> fewest;
        bool open = recentCount < recent.size();
        for (ExerciseKind k : kAllExerciseKinds) {
            const std::size_t i = indexOf(k);
            KindStanding& s = standing.kinds[i];
            if (kinds.has(k)) {
                if (s.sinceLast < 0)
                    s.sinceLast = exercises;
                if (!streakEnded[i]) {
                    if (wrong) {
                        streakEnded[i] = true;
                    } else {
                        if (!fewest)
                            fewest = handFinding(r->verdict, r->pieces) == HandFinding::Fewest;
                        // A right answer with more pieces than needed neither ends the streak
                        // nor adds to it.
                        if (*fewest && ++s.rightInARow >= kLongestStreak)
                            streakEnded[i] = true;
                    }
                }
            }
            open = open || !streakEnded[i];
        }
        ++exercises;
        if (!open)
            break;
    }

    for (std::size_t n = 0; n < recentCount; ++n)
        for (ExerciseKind k : kAllExerciseKinds)
            if (recent[n].kinds.has(k)) {
                ++standing.kinds[indexOf(k)].recentChecks;
                standing.kinds[indexOf(k)].recentMistakes += recent[n].wrong ? 1 : 0;
            }

    // The kinds whose mistakes stand out, one after the other, each judged on the exercises
    // that none of the kinds taken before it explains.
    KindSet explained;
    for (std::size_t round = 0; round < kExerciseKinds; ++round) {
        std::optional<ExerciseKind> hardest;
        double most = 0;
        for (ExerciseKind k : kAllExerciseKinds) {
            if (explained.has(k))
                continue;
            int with = 0, withWrong = 0, without = 0, withoutWrong = 0;
            for (std::size_t n = 0; n < recentCount; ++n) {
                const Recent& e = recent[n];
                if ((e.kinds.bits() & explained.bits()) != 0)
                    continue;
                if (e.kinds.has(k)) {
                    ++with;
                    withWrong += e.wrong ? 1 : 0;
                } else {
                    ++without;
                    withoutWrong += e.wrong ? 1 : 0;
                }
            }
            if (with < kFewestToJudge)
                continue;
            const double lift = static_cast<double>(withWrong) / with
                                - (without == 0 ? 0.0 : static_cast<double>(withoutWrong) / without);
            if (lift > most) {
                most = lift;
                hardest = k;
            }
        }
        if (!hardest)
            break;
        standing.kinds[indexOf(*hardest)].mistakeLift = most;
        explained.add(*hardest);
    }
    return standing;
}

double needOf(const KindStanding& s)
{
    if (s.mastered()) {
        const int interval = kFirstRepetition << std::min(s.rightInARow - kMasteryStreak, 4);
        return s.sinceLast >= interval ? kRepetitionNeed : 0.0;
    }
    return kMistakeNeed * s.mistakeLift;
}

std::optional<ExerciseKind> focusOf(const LearnerStanding& standing)
{
    std::optional<ExerciseKind> focus;
    double most = 0;
    for (ExerciseKind k : kAllExerciseKinds)
        if (const double need = needOf(standing.of(k)); need > most) {
            most = need;
            focus = k;
        }
    return focus;
}

std::string practisingText(const LearnerStanding& standing)
{
    const auto focus = focusOf(standing);
    return focus ? "Heute üben wir: " + kindText(*focus) : std::string();
}

std::string masteredText(const LearnerStanding& standing)
{
    std::vector<std::string> kinds;
    for (ExerciseKind k : kAllExerciseKinds)
        if (standing.of(k).mastered())
            kinds.push_back(kindText(k));
    return kinds.empty() ? std::string() : "Das kannst du schon: " + joinedWithAnd(kinds);
}

std::vector<Diagnosis> latestMistakes(const std::vector<CheckRecord>& record, ExerciseKind kind, int count)
{
    std::vector<Diagnosis> mistakes;
    for (auto r = record.rbegin(); r != record.rend() && static_cast<int>(mistakes.size()) < count; ++r) {
        if (r->repeat || r->verdict == Verdict::Right || !kindsOf(r->due, r->given).has(kind))
            continue;
        mistakes.push_back(diagnose(r->pieces, r->verdict, r->difference, r->given - r->due));
    }
    return mistakes;
}

Exercise hardExercise(Random& random, int bound, const LearnerStanding& standing)
{
    std::array<double, kExerciseKinds> need{};
    bool anyNeed = false;
    for (ExerciseKind k : kAllExerciseKinds) {
        need[indexOf(k)] = needOf(standing.of(k));
        anyNeed = anyNeed || need[indexOf(k)] > 0;
    }
    // A learner for whom nothing stands out gets the plain stream.
    if (!anyNeed)
        return generateExercise(random, bound);

    std::array<Exercise, kCandidates> candidates;
    std::array<double, kCandidates> weights{};
    double total = 0;
    for (int i = 0; i < kCandidates; ++i) {
        const auto at = static_cast<std::size_t>(i);
        candidates[at] = generateExercise(random, bound);
        const KindSet kinds = kindsOf(toCents(candidates[at].Rechnungsbetrag), toCents(candidates[at].KundeGibtBetrag));
        double weight = 1.0;
        for (ExerciseKind k : kAllExerciseKinds)
            if (kinds.has(k))
                weight += need[indexOf(k)];
        weights[at] = weight;
        total += weight;
    }
    double pick = random.fraction() * total;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (pick < weights[i])
            return candidates[i];
        pick -= weights[i];
    }
    return candidates.back();
}

PracticeExercise PracticeChooser::next(Random& trainerRandom, int bound, const std::vector<CheckRecord>& record,
                                       PracticeModes modes)
{
    return next(trainerRandom, bound, modes.hardOnes ? standingOf(record) : LearnerStanding{}, modes);
}

PracticeExercise PracticeChooser::next(Random& trainerRandom, int bound, const LearnerStanding& standing,
                                       PracticeModes modes)
{
    PracticeExercise next;
    if (!modes.any())
        next.exercise = generateExercise(trainerRandom, bound);
    else
        next.exercise = modes.hardOnes ? hardExercise(random_, bound, standing) : generateExercise(random_, bound);
    Cents due = toCents(next.exercise.Rechnungsbetrag);
    Cents given = toCents(next.exercise.KundeGibtBetrag);
    if (modes.customerRoundsUp) {
        if (const auto rounded = roundUp(due, given, random_)) {
            next.exercise = withAmountGiven(next.exercise, rounded->given);
            next.rounded = rounded->promise;
            given = rounded->given;
        }
    }
    next.kinds = kindsOf(due, given);
    return next;
}

} // namespace quobel
