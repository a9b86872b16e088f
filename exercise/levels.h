#pragma once
// The six levels: which radio button stands for each, its caption, the bound of the
// amount due and the window title.

#include <array>
#include <string_view>

namespace quobel {

inline constexpr std::string_view kProgramCaption = "Quobel V.1.51 - Wechselgeld Rückgabe üben";

struct Level {
    int number;                   // 1 to 6
    std::string_view radioButton; // object name of the radio button in the settings dialog
    std::string_view caption;     // the radio button's caption
    int bound;                    // amounts due are drawn below this many euros
    std::string_view title;       // window title while the level is in force
};

inline constexpr std::array<Level, 6> kLevels{{
    {1, "bis10", "Beträge bis 10 €", 10, "Quobel V.1.51 - Wechselgeld Rückgabe üben Level1 = bis 10 €"},
    {2, "bis50", "Beträge bis 50 €", 50, "Quobel V.1.51 - Wechselgeld Rückgabe üben Level2 = bis 50 €"},
    {3, "bis100", "Beträge bis 100 €", 100, "Quobel V.1.51 - Wechselgeld Rückgabe üben Level3 = bis 100 €"},
    {4, "bis200", "Beträge bis 200 €", 200, "Quobel V.1.51 - Wechselgeld Rückgabe üben Level4 = bis 200 €"},
    {5, "bis500", "Beträge bis 500 €", 500, "Quobel V.1.51 - Wechselgeld Rückgabe üben Level5 = bis 500 €"},
    {6, "bis1000", "Beträge bis 1000 €", 1000, "Quobel V.1.51 - Wechselgeld Rückgabe üben Level6 = bis 1000 €"},
}};

} // namespace quobel
