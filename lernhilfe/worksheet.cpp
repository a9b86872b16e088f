/*
 * Makes the exercises of a worksheet in whole cents and words their levels and the counting-up for
 * print.
 */
#include "lernhilfe/worksheet.h"

#include "exercise/generator.h"
#include "exercise/random.h"

#include <algorithm>
#include <cstdio>

namespace quobel {

std::vector<WorksheetExercise> worksheetExercises(std::uint32_t seed, int bound, int count)
{
    std::vector<WorksheetExercise> exercises;
    // Seeded afresh on each call, so the same seed, bound and count give the same exercises again.
    Random random(seed);
    for (int i = 0; i < count; ++i) {
        const Exercise ex = generateExercise(random, bound);
        WorksheetExercise w;
        w.due = toCents(ex.Rechnungsbetrag);
        w.given = toCents(ex.KundeGibtBetrag);
        // Subtracted in cents, after the conversion, so the change always matches the two amounts
        // exactly.
        w.change = w.given - w.due;
        w.pieces = fewestPieces(w.change);
        exercises.push_back(w);
    }
    return exercises;
}

std::vector<int> levelsOf(const std::vector<WorksheetExercise>& exercises)
{
    std::vector<int> levels;
    for (const WorksheetExercise& w : exercises)
        if (w.level > 0)
            levels.push_back(w.level);
    // unique only drops equal neighbours, so the sort must come first: 3, 2, 3 becomes 2, 3.
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return levels;
}

std::string levelsText(const std::vector<int>& levels)
{
    if (levels.empty())
        return "ohne Level";
    std::string text = "Level " + std::to_string(levels.front());
    // The last level is joined with "und", the others with a comma: 1, 2, 4 gives "Level 1, 2 und
    // 4".
    for (std::size_t i = 1; i < levels.size(); ++i)
        text += (i + 1 == levels.size() ? " und " : ", ") + std::to_string(levels[i]);
    return text;
}

std::string countingUpText(Cents due, Cents given)
{
    std::string text = centsText(due);
    for (const CountingStep& step : countingUp(due, given))
        text += " → " + centsText(step.reached);
    return text;
}

} // namespace quobel
