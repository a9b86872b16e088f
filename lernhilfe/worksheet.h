#pragma once
// Exercises for a printed worksheet and the rows of the record of checks, without widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "lernhilfe/change.h"
#include "lernhilfe/exercisekinds.h"

namespace quobel {

struct WorksheetExercise {
    Cents due = 0;
    Cents given = 0;
    Cents change = 0;
    Pieces pieces;  // the fewest pieces for the change
    int level = 0;  // the level it belongs to; 0 when none was chosen
};

// `count` exercises of the level with this bound, made by the trainer's exercise generator
// from a random generator of their own with this seed. The trainer's generator is not
// touched, so its sequence of exercises stays as it is.
std::vector<WorksheetExercise> worksheetExercises(std::uint32_t seed, int bound, int count);

// The levels the exercises belong to, each once, lowest first; level 0 (none chosen) left out.
std::vector<int> levelsOf(const std::vector<WorksheetExercise>& exercises);
// "Level 2", "Level 2 und 3", "Level 1, 2 und 4"; "ohne Level" for none.
std::string levelsText(const std::vector<int>& levels);

// The counting-up of an exercise as one line: "9,78 € → 9,80 € → 10,00 €".
std::string countingUpText(Cents due, Cents given);

// One check of the change, as the record keeps it.
struct CheckRecord {
    int secondsOfDay = 0;  // local time of the check
    int level = 0;         // 1 to 6; 0 when none was chosen
    Cents due = 0;
    Cents given = 0;
    Cents inHand = 0;      // the hand total that was checked
    Pieces pieces;         // the pieces in the hand
    Verdict verdict = Verdict::Right;
    Cents difference = 0;  // without sign
    // A further check of an exercise already judged (the learner answered "Nein" and pressed
    // the check again): kept in the record, counted once in the figures.
    bool repeat = false;
    // The exercise's kinds, as they were when it was made; a check kept before they were
    // recorded gets them from its amounts when it is read.
    KindSet kinds;
    // How the exercise was made: plain, or by one or both of the practice modes.
    PracticeModes modes;
    // The timed round the check belongs to (an id unique on every computer); empty outside one.
    std::string round;
    // In a timed round: from the exercise on the screen to this check, in milliseconds; -1 outside one.
    std::int64_t answerMs = -1;
};

// "14:03:27"
std::string clockText(int secondsOfDay);

// The record's columns for one check: time, level, amount due, amount given, the pieces in the
// hand with their total, the verdict.
std::vector<std::string> recordRow(const CheckRecord& record);
inline constexpr int kRecordColumns = 6;
// The headings of those columns.
std::vector<std::string> recordHeadings();

} // namespace quobel
