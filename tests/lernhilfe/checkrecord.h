// A check as the learner made it, for fixtures of known records: the hand from rows of the
// denomination table and their counts, the hand's value and its distance from the change.
#pragma once

#include "lernhilfe/worksheet.h"

#include <utility>
#include <vector>

namespace quobel::test {

inline CheckRecord checkRecord(int level, Cents due, Cents given, const std::vector<std::pair<std::size_t, int>>& hand,
                               Verdict verdict)
{
    CheckRecord r;
    r.level = level;
    r.due = due;
    r.given = given;
    for (const auto& [row, n] : hand)
        r.pieces.count[row] = n;
    r.inHand = r.pieces.value();
    r.verdict = verdict;
    const Cents change = given - due;
    r.difference = r.inHand > change ? r.inHand - change : change - r.inHand;
    return r;
}

} // namespace quobel::test
