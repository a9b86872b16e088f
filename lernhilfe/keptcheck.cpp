/*
 * Turns one kept check into the texts of its row in the learner's record, with the headings to
 * match.
 */
#include "lernhilfe/keptcheck.h"

#include <cstdio>

namespace quobel {

std::string clockText(int secondsOfDay)
{
    // 50607 gives "14:03:27"; % 100 holds the hours to two digits.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", secondsOfDay / 3600 % 100, secondsOfDay / 60 % 60,
                  secondsOfDay % 60);
    return buffer;
}

std::vector<std::string> recordRow(const CheckRecord& r)
{
    const std::string pieces = r.pieces.empty() ? "nichts" : piecesText(r.pieces, CountStyle::Always);
    // The order must stay that of recordHeadings().
    return {clockText(r.secondsOfDay),
            r.level > 0 ? std::to_string(r.level) : "–",
            centsText(r.due),
            centsText(r.given),
            centsText(r.inHand) + ": " + pieces,
            verdictText(r.verdict, r.difference)};
}

std::vector<std::string> recordHeadings()
{
    return {"Zeit", "Level", "Kunde muss zahlen", "Kunde gibt", "In der Hand", "Ergebnis"};
}

} // namespace quobel
