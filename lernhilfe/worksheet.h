#pragma once
// Exercises for a printed worksheet, without widgets.

#include <cstdint>
#include <string>
#include <vector>

#include "lernhilfe/changearithmetic.h"
#include "lernhilfe/keptcheck.h"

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

} // namespace quobel
