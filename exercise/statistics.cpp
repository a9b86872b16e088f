/*
 * Builds the German statistics sentence from the three counters and prepares text for the help
 * panel. The window code trims the displayed line with trimBlanks before helpPanelLine sets its
 * own indent in front, so the padding added by statisticsLine does not pile up there.
 */
#include "exercise/statistics.h"

namespace quobel {

namespace {

constexpr std::string_view kBothPrefix = "   Du hast ";
constexpr std::string_view kOnePrefix = "                     Du hast ";
constexpr std::string_view kHelpPanelPrefix = "     ";

} // namespace

std::optional<StatisticsLine> statisticsLine(int anzahlUebungen, int anzahlZuViel, int anzahlZuWenig)
{
    if (anzahlUebungen <= 0)
        return std::nullopt;
    const std::string n = std::to_string(anzahlUebungen);
    const std::string tooMuch = std::to_string(anzahlZuViel) + " mal ZU VIEL";
    const std::string tooLittle = std::to_string(anzahlZuWenig) + " mal ZU WENIG";
    // The error lines say "Übungen" even for a single exercise.
    const std::string head = n + " Übungen gemacht. Dabei ";
    constexpr std::string_view tail = " dem Kunden gegeben!";

    // Both counters are tested together first, since either single-error branch below would drop
    // the other count: 7, 2 and 1 give "2 mal ZU VIEL und 1 mal ZU WENIG".
    if (anzahlZuViel > 0 && anzahlZuWenig > 0)
        return StatisticsLine{std::string(kBothPrefix) + head + tooMuch + " und " + tooLittle + std::string(tail),
                              StatisticsColour::Red};
    if (anzahlZuViel > 0)
        return StatisticsLine{std::string(kOnePrefix) + head + tooMuch + std::string(tail), StatisticsColour::Red};
    if (anzahlZuWenig > 0)
        return StatisticsLine{std::string(kOnePrefix) + head + tooLittle + std::string(tail), StatisticsColour::Red};
    const char* noun = anzahlUebungen == 1 ? " Übung gemacht." : " Übungen gemacht.";
    return StatisticsLine{" Du hast " + n + noun, StatisticsColour::Black};
}

std::string trimBlanks(std::string_view text)
{
    // Without the cast, the UTF-8 bytes of a letter such as "Ü" would be negative where char is
    // signed, and would be trimmed as blanks.
    const auto isBlank = [](char ch) { return static_cast<unsigned char>(ch) < 33; };
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string helpPanelLine(std::string_view line)
{
    return std::string(kHelpPanelPrefix) + std::string(line);
}

} // namespace quobel
