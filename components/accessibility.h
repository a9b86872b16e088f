#pragma once
// What a screen reader learns about the window: an accessible interface for the picture
// controls (plain widgets to Qt), roles for widgets whose class says too little, and German
// names and descriptions for the pieces of money, derived from the denomination table.

#include <QAccessible>
#include <QString>

#include <string_view>

class ImageControl;
class QWidget;

namespace quobel {

struct Geldstueck;

// Registers the interface factory for picture controls and role-carrying widgets, and mends
// Qt's events on their way to a screen reader (components/accessibleevents.h). Calling it
// again does nothing more.
void installAccessibility();

// The role a screen reader is told for this widget in place of its class's own (a frame that
// serves as toolbar, a picture that works like a button). Needs installAccessibility().
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Sets the accessible name and description in one go.
void describe(QWidget* widget, const QString& name, const QString& description);

// The piece as a German speaker names it: "1-Cent-Münze", "2-Euro-Münze", "5-Euro-Schein".
QString pieceName(const Geldstueck& piece);

// The piece whose tag this is ("_50C"), or nullptr for a tag of no piece.
const Geldstueck* pieceOfKennung(std::string_view kennung);

// A tray picture: named after its piece, a row of Geldstuecke; pressed like a button, and
// described with the key that puts the piece into the hand.
void describeTrayPiece(ImageControl* picture, const Geldstueck& piece);
// The carried copy: named after the piece it carries; nullptr while it carries nothing.
void describeCarriedPiece(ImageControl* picture, const Geldstueck* piece);
// A picture lying in the hand, by the tag of its piece.
void describeHandPiece(ImageControl* picture, std::string_view kennung);

} // namespace quobel
