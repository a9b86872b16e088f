/*
 * Gathers the timed answers of one round and turns them into figures and German sentences.
 * TimedRound only stores answers until the round is full; summarize works on a plain list, so
 * other lists of answers can be summed up the same way, and summaryText words its result. Times
 * stay whole milliseconds until they are written out, so rounding never adds up across exercises.
 */
#include "lernhilfe/timedround.h"

#include <algorithm>
#include <cmath>

namespace quobel {

namespace {

// "9,2": tenths of a second with a decimal comma, rounded half up.
std::string secondsText(std::int64_t ms)
{
    // Adding 50 before the whole-number division rounds: 9150 ms gives 92 tenths, "9,2", while
    // 9149 ms gives 91, "9,1".
    const std::int64_t tenths = (ms + 50) / 100;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10);
}

// "1:32 Minuten" from a minute on, else "48,3 Sekunden".
std::string durationText(std::int64_t ms)
{
    if (ms < 60000)
        return secondsText(ms) + " Sekunden";
    // Rounding to whole seconds comes before the split, so the seconds never read 60: 119600 ms
    // becomes 120 s, "2:00".
    const std::int64_t seconds = (ms + 500) / 1000;
    const std::int64_t rest = seconds % 60;
    return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest) + " Minuten";
}

} // namespace

bool TimedRound::add(TimedAnswer answer)
{
    // A full round stays as it is; false tells the caller that the answer was not counted.
    if (complete())
        return false;
    answer.milliseconds = std::max<std::int64_t>(answer.milliseconds, 0);
    answers_.push_back(answer);
    return true;
}

RoundSummary TimedRound::summary() const
{
    return summarize(answers_);
}

RoundSummary summarize(const std::vector<TimedAnswer>& answers)
{
    RoundSummary s;
    s.exercises = static_cast<int>(answers.size());
    // Leaves every figure at zero; the median, front() and the share below all need at least one
    // time.
    if (answers.empty())
        return s;
    std::vector<std::int64_t> times;
    for (const TimedAnswer& a : answers) {
        const std::int64_t ms = std::max<std::int64_t>(a.milliseconds, 0);
        times.push_back(ms);
        s.totalMs += ms;
        if (a.right)
            ++s.right;
    }
    std::sort(times.begin(), times.end());
    const std::size_t n = times.size();
    // Needs the sorted times: 3000, 4200, 6100 and 9000 give (4200 + 6100) / 2 = 5150. The
    // division drops half a millisecond.
    s.medianMs = n % 2 == 1 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    s.fastestMs = times.front();
    s.slowestMs = times.back();
    s.shareRight = static_cast<double>(s.right) / static_cast<double>(s.exercises);
    return s;
}

std::string summaryText(const RoundSummary& s)
{
    // Also keeps the average below from dividing by zero.
    if (s.exercises == 0)
        return "Noch keine Aufgabe in dieser Runde.";
    // Rounded to the nearest whole percent: 2 right of 3 gives 67.
    const auto percent = static_cast<long>(std::lround(100.0 * s.shareRight));
    const std::string tasks = s.exercises == 1 ? "1 Aufgabe" : std::to_string(s.exercises) + " Aufgaben";
    return tasks + " in " + durationText(s.totalMs) + ", " + std::to_string(s.right) + " richtig ("
           + std::to_string(percent) + " %), im Schnitt " + secondsText(s.totalMs / s.exercises)
           + " Sekunden je Aufgabe.";
}

std::string answerTimesText(const std::vector<TimedAnswer>& answers)
{
    std::string text;
    for (const TimedAnswer& a : answers) {
        text += text.empty() ? "Sekunden je Aufgabe: " : " · ";
        text += secondsText(std::max<std::int64_t>(a.milliseconds, 0));
        if (!a.right)
            text += " (falsch)";
    }
    return text;
}

} // namespace quobel
