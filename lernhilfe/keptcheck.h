#pragma once
// One kept check of the change, as the record, the journal and the store keep it, and its row
// in the learner's record, without widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/exercisekinds.h"

namespace quobel {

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
