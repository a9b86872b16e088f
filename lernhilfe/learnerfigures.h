#pragma once
// The figures of the teacher's overview for one learner, from their kept checks, without
// widgets: days practised, exercises, the share right per level, too much and too little,
// the denominations most often wrong, and the share right day by day.

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "lernhilfe/exercisekinds.h"
#include "lernhilfe/timedround.h"
#include "lernhilfe/worksheet.h"

namespace quobel {

// `part` of `whole` in whole percent, rounded half up; `whole` is more than 0.
int percentRoundedHalfUp(int part, int whole);

struct DatedCheck {
    int day = 0;  // the learner's local day, as a running day number
    CheckRecord record;
};

struct LevelShare {
    int checks = 0;
    int right = 0;
};

struct DayShare {
    int day = 0;
    int checks = 0;
    int right = 0;
};

struct LearnerSummary {
    int days = 0;
    int exercises = 0;
    std::array<LevelShare, 6> levels{};
    int tooMuch = 0;
    int tooLittle = 0;
    // Rows of the denomination table, most often wrong first (at most three): in a wrong
    // hand, each kind of which it held another count than the fewest pieces for the change.
    std::vector<std::size_t> mostOftenWrong;
    std::vector<DayShare> progress;  // by day, oldest first
    // The share right in each kind of exercise (an exercise counts in each of its kinds).
    std::array<LevelShare, kExerciseKinds> kinds{};
    // What the learner practises and has mastered, in the words the aid says them to the child.
    std::string practising;
    std::string mastered;
    // The timed rounds of ten that were finished, oldest first.
    std::vector<RoundSummary> rounds;
};

// The checks in any order. Each exercise counts once, with the result of its last check, as
// the trainer's statistics line counts it: a repeat (CheckRecord::repeat) replaces the check
// before it of the same amounts.
LearnerSummary summarize(const std::vector<DatedCheck>& checks);

// The timed rounds of ten finished among these checks, in the order they were made, oldest
// first: the first check of each exercise of a round counts, a repeat does not.
std::vector<std::vector<TimedAnswer>> finishedRoundAnswers(const std::vector<CheckRecord>& inOrder);
std::vector<RoundSummary> finishedRounds(const std::vector<CheckRecord>& inOrder);

// The checks of every level together, and how many of them were right.
LevelShare allLevels(const LearnerSummary& summary);

// "1: 80 %  2: 50 %", levels without checks left out; "–" without any.
std::string levelSharesText(const LearnerSummary& summary);
// "Rückgeld über einen vollen Euro: 40 % (5)", one line per kind met, the weakest first; "–"
// without any.
std::string kindSharesText(const LearnerSummary& summary);
// The latest finished round, as summaryText says it, and how many there were; "–" without any.
std::string roundsText(const LearnerSummary& summary);

// "20 Cent, 2 €"; "–" without any.
std::string mostOftenWrongText(const LearnerSummary& summary);

} // namespace quobel
