#pragma once
// A player of whole exercises on the main window, with real mouse input: it reads the amounts
// off the two large labels, takes the pieces of the change from the tray and carries them
// into the hand, now and then takes a wrong piece and removes it again with the right button
// or drags a piece about in the hand, and answers the check's message box. It keeps its own
// account of what it did, so that the window's totals and counters can be held against it.
// Shared by the soak test and the memory benchmark.

#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>
#include <random>

class ImageControl;
class QWidget;
class TMainForm;

namespace quobel::soak {

// What the player has done so far.
struct Tally {
    int exercises = 0;     // exercises played to a counted result
    int right = 0;
    int tooMuch = 0;
    int tooLittle = 0;
    int declined = 0;      // right changes first answered with "Nein"
    int drops = 0;         // pieces carried from the tray and dropped into the hand
    int shortCarries = 0;  // of these, released near the tray because the way to the hand was covered
    int removals = 0;      // pictures taken out of the hand with the right button
    int drags = 0;         // pictures dragged about in the hand
    int handChecks = 0;    // times the hand total was held against the pictures
};

class ExercisePlayer {
public:
    ExercisePlayer(TMainForm& form, std::uint32_t seed);

    // Plays the exercise on the screen up to its answered check and the start of the next
    // one. Returns nothing when everything matched, else what did not; the window may then
    // be in any state.
    std::optional<QString> playOne();

    const Tally& tally() const { return tally_; }

private:
    int below(int n);
    QPoint global(QPoint clientPos) const;

    // The direct child of the window that is front-most at a client point, or nullptr.
    QWidget* frontChildAt(QPoint clientPos) const;
    // A client point where `widget` is front-most, trying its middle first.
    std::optional<QPoint> visiblePointOf(QWidget* widget);
    // True when the carried piece, lying under the pointer at every point of the way, is
    // never hidden behind something that would take the moves from it.
    bool carryWayIsClear(QPoint from, QPoint to, int steps) const;

    std::optional<QString> carryToHand(std::size_t row, ImageControl** dropped);
    std::optional<QString> takeWrongPieceAndRemoveIt();
    std::optional<QString> dragInHand();
    std::optional<QString> checkHand(const char* after);
    std::optional<QString> giveChange(long long due);
    std::optional<QString> checkCounters();

    TMainForm& f_;
    std::mt19937 random_;
    Tally tally_;
    long long inHand_ = 0;  // cents the player has put into the hand and not taken out
};

// Whole cents of an amount as the labels show it ("  66,80 €  "), or nothing.
std::optional<long long> centsOfCaption(const QString& caption);
// The text form of a whole number of cents: comma, no trailing zeros ("4,35", "0,5", "3").
QString amountText(long long cents);
// The statistics line for these counts, as the line at the bottom of the window reads.
QString statisticsLine(int exercises, int tooMuch, int tooLittle);

} // namespace quobel::soak
