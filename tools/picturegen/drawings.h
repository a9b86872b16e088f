#pragma once
// The program's pictures, each drawn at its own pixel size.

#include <QImage>
#include <QList>
#include <QRgb>

namespace quobel::picturegen {

// A coin's common side on pure white; `cents` is its value (100 and 200 for the euro coins).
QImage drawCoin(int cents, int width, int height);

// A banknote standing on its short edge, filling the picture.
QImage drawNote(int euros, int width, int height);

QImage drawHand(int width, int height);
QImage drawBar(int width, int height);
QImage drawLogo(int width, int height);

enum class Glyph { Beenden, Neu, Einstellung, Web, Hilfe, Pruefen };

// The colour around each glyph; the button leaves it out, as it is the lower-left pixel's.
// It is close to a light button face, so that the smoothed edges blend into the button.
inline constexpr QRgb kGlyphBackground = 0xfff0f0f0;

QImage drawGlyph(Glyph glyph, int width, int height);

// The program's icon with transparency. At 32 pixels it is drawn without smoothing and
// uses only the colours of iconPalette(); larger sizes are drawn smooth.
QImage drawIcon(int size);
QList<QRgb> iconPalette();

} // namespace quobel::picturegen
