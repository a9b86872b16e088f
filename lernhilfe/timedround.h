#pragma once
// Timed rounds for trainees: ten exercises against the clock, the time each took and the share
// answered right, summed up when the round is over. The window measures; this keeps and sums.

#include <cstdint>
#include <string>
#include <vector>

namespace quobel {

inline constexpr int kRoundExercises = 10;

struct TimedAnswer {
    std::int64_t milliseconds = 0;  // from the exercise on the screen to its first check
    bool right = false;
};

struct RoundSummary {
    int exercises = 0;
    int right = 0;
    double shareRight = 0;          // 0 to 1; 0 for an empty round
    std::int64_t totalMs = 0;
    std::int64_t medianMs = 0;      // the mean of the two middle times for an even count
    std::int64_t slowestMs = 0;
    std::int64_t fastestMs = 0;
};

class TimedRound {
public:
    // Takes the answer of one exercise; a round takes ten and no more. A time below zero (a
    // clock set back during the exercise) counts as zero.
    bool add(TimedAnswer answer);
    bool complete() const { return static_cast<int>(answers_.size()) >= kRoundExercises; }
    const std::vector<TimedAnswer>& answers() const { return answers_; }
    RoundSummary summary() const;

private:
    std::vector<TimedAnswer> answers_;
};

RoundSummary summarize(const std::vector<TimedAnswer>& answers);

// "10 Aufgaben in 1:32 Minuten, 8 richtig (80 %), im Schnitt 9,2 Sekunden je Aufgabe."
std::string summaryText(const RoundSummary& summary);
// Each exercise's time, in order: "Sekunden je Aufgabe: 4,2 · 6,1 (falsch) · 3,0"; "" for none.
std::string answerTimesText(const std::vector<TimedAnswer>& answers);

} // namespace quobel
