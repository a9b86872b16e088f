/*
 * Works out a learner's figures from dated checks and puts them into words. summarize() sorts the
 * checks by day and time and fills a LearnerSummary from two views of them: one result per
 * exercise for the counts and shares, and the checks with their repeats for the standing and the
 * timed rounds. The text functions below read only that summary, and show a dash where there is
 * nothing to tell.
 */
#include "lernhilfe/learnerfigures.h"

#include "lernhilfe/adaptivepractice.h"

#include <algorithm>
#include <map>

namespace quobel {

int percentRoundedHalfUp(int part, int whole)
{
    // Whole numbers only: adding half the divisor before dividing rounds a half up, so 1 of 8
    // gives 208 / 16 = 13. `whole` must not be 0; callers leave out empty shares first.
    return (part * 200 + whole) / (whole * 2);
}

namespace {

// One result for each exercise, as the trainer's statistics line counts them: a repeat (a
// further check after a right one answered "Nein") takes the place of the check before it of
// the same exercise, since the trainer counts the check that ended it. A repeat whose first
// check is not among these counts as an exercise of its own.
std::vector<DatedCheck> onePerExercise(const std::vector<DatedCheck>& checks)
{
    std::vector<DatedCheck> ordered = checks;
    // Stable, so that checks of the same second keep the order they came in; the search for
    // repeats below looks only at the neighbour before.
    std::stable_sort(ordered.begin(), ordered.end(), [](const DatedCheck& a, const DatedCheck& b) {
        return a.day != b.day ? a.day < b.day : a.record.secondsOfDay < b.record.secondsOfDay;
    });
    std::vector<DatedCheck> exercises;
    for (const DatedCheck& c : ordered) {
        if (c.record.repeat && !exercises.empty()) {
            DatedCheck& last = exercises.back();
            if (last.record.due == c.record.due && last.record.given == c.record.given
                && last.record.level == c.record.level) {
                // The later check replaces the earlier one whole, its verdict and day included:
                // right, then a repeat with too much, counts as one wrong exercise. A second
                // repeat is then compared with the first, so a chain of them shrinks to its last.
                last = c;
                continue;
            }
        }
        exercises.push_back(c);
    }
    return exercises;
}

int percentOf(const LevelShare& share)
{
    return percentRoundedHalfUp(share.right, share.checks);
}

} // namespace

// Groups the checks by round id and gives back only rounds with the full kRoundExercises answers.
// Repeats are skipped here, so the first verdict on an exercise counts, unlike in
// onePerExercise().
std::vector<std::vector<TimedAnswer>> finishedRoundAnswers(const std::vector<CheckRecord>& inOrder)
{
    // The map sorts by id, which says nothing about time; this list keeps the rounds in the order
    // of their first answers.
    std::vector<std::string> order;
    std::map<std::string, std::vector<TimedAnswer>> answers;
    for (const CheckRecord& r : inOrder) {
        if (r.round.empty() || r.repeat)
            continue;
        auto& round = answers[r.round];
        if (round.empty())
            order.push_back(r.round);
        // Answers beyond the full number are dropped. A missing time (-1) counts as 0 ms.
        if (static_cast<int>(round.size()) < kRoundExercises)
            round.push_back({std::max<std::int64_t>(0, r.answerMs), r.verdict == Verdict::Right});
    }
    std::vector<std::vector<TimedAnswer>> rounds;
    for (const std::string& id : order)
        if (static_cast<int>(answers[id].size()) == kRoundExercises)
            rounds.push_back(std::move(answers[id]));
    return rounds;
}

std::vector<RoundSummary> finishedRounds(const std::vector<CheckRecord>& inOrder)
{
    std::vector<RoundSummary> rounds;
    for (const auto& answers : finishedRoundAnswers(inOrder))
        rounds.push_back(summarize(answers));
    return rounds;
}

LearnerSummary summarize(const std::vector<DatedCheck>& checks)
{
    LearnerSummary s;
    std::map<int, DayShare> days;
    std::array<int, kDenominations> wrongKinds{};
    for (const DatedCheck& c : onePerExercise(checks)) {
        const CheckRecord& r = c.record;
        const bool right = r.verdict == Verdict::Right;
        ++s.exercises;
        DayShare& day = days[c.day];
        day.day = c.day;
        ++day.checks;
        day.right += right;
        // An exercise can have several kinds and then counts under each, so the kinds' checks may
        // add up to more than `exercises`.
        for (ExerciseKind k : kAllExerciseKinds)
            if (r.kinds.has(k)) {
                ++s.kinds[indexOf(k)].checks;
                s.kinds[indexOf(k)].right += right;
            }
        // Level 0, none chosen, counts among the exercises but under no level.
        if (r.level >= 1 && r.level <= static_cast<int>(s.levels.size())) {
            LevelShare& level = s.levels[static_cast<std::size_t>(r.level - 1)];
            ++level.checks;
            level.right += right;
        }
        s.tooMuch += r.verdict == Verdict::TooMuch;
        s.tooLittle += r.verdict == Verdict::TooLittle;
        if (!right) {
            const Pieces fewest = fewestPieces(r.given - r.due);
            // Each denomination whose count differs from the fewest pieces for the right change
            // scores one per wrong exercise, however many pieces it is off and in whichever
            // direction.
            for (std::size_t row = 0; row < kDenominations; ++row)
                wrongKinds[row] += r.pieces.count[row] != fewest.count[row];
        }
    }
    s.days = static_cast<int>(days.size());
    for (const auto& [day, share] : days)
        s.progress.push_back(share);
    std::vector<std::size_t> rows;
    for (std::size_t row = 0; row < kDenominations; ++row)
        if (wrongKinds[row] > 0)
            rows.push_back(row);
    // Most often first; among equals the larger piece, which costs more when it is wrong.
    std::sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        return wrongKinds[a] != wrongKinds[b] ? wrongKinds[a] > wrongKinds[b] : a > b;
    });
    rows.resize(std::min<std::size_t>(rows.size(), 3));
    s.mostOftenWrong = rows;

    // Sorted again from all the checks, because the standing and the rounds take the repeats too
    // and sort them out for themselves.
    std::vector<DatedCheck> ordered = checks;
    std::stable_sort(ordered.begin(), ordered.end(), [](const DatedCheck& a, const DatedCheck& b) {
        return a.day != b.day ? a.day < b.day : a.record.secondsOfDay < b.record.secondsOfDay;
    });
    std::vector<CheckRecord> record;
    // Only the latest kLookBack checks go into the standing. The sizes are compared before
    // subtracting, since an unsigned difference would wrap round with fewer checks.
    const std::size_t from = ordered.size() > static_cast<std::size_t>(kLookBack) ? ordered.size() - kLookBack : 0;
    for (std::size_t i = from; i < ordered.size(); ++i)
        record.push_back(ordered[i].record);
    const LearnerStanding standing = standingOf(record);
    s.practising = practisingText(standing);
    s.mastered = masteredText(standing);
    std::vector<CheckRecord> all;
    for (const DatedCheck& c : ordered)
        all.push_back(c.record);
    s.rounds = finishedRounds(all);
    return s;
}

std::string kindSharesText(const LearnerSummary& summary)
{
    std::vector<ExerciseKind> met;
    for (ExerciseKind k : kAllExerciseKinds)
        if (summary.kinds[indexOf(k)].checks > 0)
            met.push_back(k);
    // Weakest kind first. Shares that round to the same percentage keep the order of
    // kAllExerciseKinds.
    std::stable_sort(met.begin(), met.end(), [&](ExerciseKind a, ExerciseKind b) {
        return percentOf(summary.kinds[indexOf(a)]) < percentOf(summary.kinds[indexOf(b)]);
    });
    std::string text;
    for (ExerciseKind k : met) {
        const LevelShare& share = summary.kinds[indexOf(k)];
        if (!text.empty())
            text += "\n";
        text += kindText(k) + ": " + std::to_string(percentOf(share)) + " % (" + std::to_string(share.checks) + ")";
    }
    return text.empty() ? "–" : text;
}

std::string roundsText(const LearnerSummary& summary)
{
    if (summary.rounds.empty())
        return "–";
    // The last entry is the finished round that began last.
    const std::string latest = summaryText(summary.rounds.back());
    return summary.rounds.size() == 1 ? "1 Runde: " + latest
                                      : std::to_string(summary.rounds.size()) + " Runden, zuletzt: " + latest;
}

// Adds up the levels only, so exercises without a level are missing from this total.
LevelShare allLevels(const LearnerSummary& summary)
{
    LevelShare all;
    for (const LevelShare& level : summary.levels) {
        all.checks += level.checks;
        all.right += level.right;
    }
    return all;
}

std::string levelSharesText(const LearnerSummary& summary)
{
    std::string text;
    for (std::size_t i = 0; i < summary.levels.size(); ++i) {
        const LevelShare& level = summary.levels[i];
        // An unpractised level is left out, which also keeps percentOf() from dividing by 0.
        if (level.checks == 0)
            continue;
        if (!text.empty())
            text += "  ";
        text += std::to_string(i + 1) + ": " + std::to_string(percentOf(level)) + " %";
    }
    return text.empty() ? "–" : text;
}

std::string mostOftenWrongText(const LearnerSummary& summary)
{
    std::string text;
    for (std::size_t row : summary.mostOftenWrong) {
        if (!text.empty())
            text += ", ";
        text += denominationText(row);
    }
    return text.empty() ? "–" : text;
}

} // namespace quobel
