#pragma once
// The statistics line at the bottom of the main window, and its copy in the help panel.

#include <optional>
#include <string>
#include <string_view>

namespace quobel {

enum class StatisticsColour { Black, Red };

struct StatisticsLine {
    std::string text;  // UTF-8
    StatisticsColour colour;
};

// The line for the counters, or nothing before the first counted exercise (the memo is then
// left as it is). Red from the first error on.
std::optional<StatisticsLine> statisticsLine(int anzahlUebungen, int anzahlZuViel, int anzahlZuWenig);

// The text without its leading and trailing blanks and control characters (codes below 33).
std::string trimBlanks(std::string_view text);

// How the statistics line appears in the help panel: five blanks, then the line.
std::string helpPanelLine(std::string_view line);

} // namespace quobel
