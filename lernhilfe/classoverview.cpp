#include "lernhilfe/classoverview.h"

#include <algorithm>
#include <map>

namespace quobel {

int percentRoundedHalfUp(int part, int whole)
{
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
    std::stable_sort(ordered.begin(), ordered.end(), [](const DatedCheck& a, const DatedCheck& b) {
        return a.day != b.day ? a.day < b.day : a.record.secondsOfDay < b.record.secondsOfDay;
    });
    std::vector<DatedCheck> exercises;
    for (const DatedCheck& c : ordered) {
        if (c.record.repeat && !exercises.empty()) {
            DatedCheck& last = exercises.back();
            if (last.record.due == c.record.due && last.record.given == c.record.given
                && last.record.level == c.record.level) {
                last = c;
                continue;
            }
        }
        exercises.push_back(c);
    }
    return exercises;
}

} // namespace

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
        if (r.level >= 1 && r.level <= static_cast<int>(s.levels.size())) {
            LevelShare& level = s.levels[static_cast<std::size_t>(r.level - 1)];
            ++level.checks;
            level.right += right;
        }
        s.tooMuch += r.verdict == Verdict::TooMuch;
        s.tooLittle += r.verdict == Verdict::TooLittle;
        if (!right) {
            const Pieces fewest = fewestPieces(r.given - r.due);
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
    return s;
}

std::string levelSharesText(const LearnerSummary& summary)
{
    std::string text;
    for (std::size_t i = 0; i < summary.levels.size(); ++i) {
        const LevelShare& level = summary.levels[i];
        if (level.checks == 0)
            continue;
        if (!text.empty())
            text += "  ";
        const int percent = percentRoundedHalfUp(level.right, level.checks);
        text += std::to_string(i + 1) + ": " + std::to_string(percent) + " %";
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
