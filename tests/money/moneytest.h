#pragma once
// Helpers of the money tests: the hand's pictures, and taking, carrying and dropping a piece
// with the mouse as a user does.

#include "app/quobelp.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QTimer>

namespace quobel::test {

// A double with all the digits that tell it from its neighbours; QCOMPARE on doubles is fuzzy.
QString exact(double x);

// The screen position of a point given relative to a widget's top-left corner.
QPoint at(const QWidget* widget, QPoint offset);

// Moves the pointer from `from` to `to` as a hand does, in steps of at most `step` pixels, so
// that a carried piece stays under the pointer all the way.
void movePath(QWidget* window, QPoint from, QPoint to, int step = 10);

// The pictures lying in the hand: visible picture controls named "img…", in stacking order.
QList<ImageControl*> handPictures(const TMainForm& form);
// Every picture control of the window that is not part of the layout, freed or not yet.
int extraPictureControls(const TMainForm& form);

// While it lives, every pause of the window's pause component ends at its first chance, as if
// its timer had fired: for tests that drop many pieces and do not look at the pauses.
class FastPauses {
public:
    explicit FastPauses(TMainForm& form);

private:
    QTimer timer_;
};

// Presses the tray picture at `offset` from its corner, carries the piece to `release` (a
// screen point) and lets go there. The drop has run, its pauses cut short, when this returns.
// Returns the hand picture made by the drop, or nullptr when nothing was dropped.
ImageControl* dropPiece(TMainForm& form, ImageControl* tray, QPoint offset, QPoint release);
// The same, released where the press was made, without any move.
ImageControl* clickPiece(TMainForm& form, ImageControl* tray, QPoint offset);

// The cents of the money in sight: the pictures in the hand and, while it is shown, the
// carried copy. Every piece is counted by the value its name or tag carries.
long long centsInSight(const TMainForm& form);

// The pictures in the hand that the learner can tell on the screen: lying wholly on the
// visible hand picture, with one value mark (a coin's middle half; the middle of a note's top
// band, or its bottom right corner) drawn on the screen as the piece's own picture shows it, pixel for
// pixel, in the window as it is painted now.
QList<ImageControl*> recognisablePictures(TMainForm& form);
// The cents of those pictures, and of the carried copy while it is shown.
long long centsRecognisable(TMainForm& form);
// A text naming what is wrong with the money in sight, or an empty text: the hand total
// against the pieces that can be told, and every hand picture lying wholly in the hand.
QString moneyFault(TMainForm& form);

// Where a piece of this size meant to lie at `wanted` comes to lie in an empty hand: the
// nearest place on the hand picture, inside the window, that neither the check button nor
// the statistics line covers.
QPoint nearestPlaceInEmptyHand(const TMainForm& form, QPoint wanted, QSize size);
// The hand total in cents (the total carries no more than cents' worth of error).
long long centsCounted();

// The main window's frame sizes as the drop rules use them.
int frameLeft(const TMainForm& form);  // R
int rowM(const TMainForm& form);       // M

} // namespace quobel::test
