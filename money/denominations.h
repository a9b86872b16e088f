#pragma once
// The fifteen pieces of the tray, their values and tags, and the names of the pictures that
// lie in the hand. The tag inside a hand picture's name is what a removal reads the value
// back from.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quobel {

struct Geldstueck {
    // The tray picture's control name; the window finds the control by its row.
    std::string_view Bild;
    // The number nearest the decimal value, in extended precision.
    long double Wert;
    bool Schein;
    std::string_view Kennung;
};

// In the order the handlers and removals walk them.
inline constexpr std::array<Geldstueck, 15> Geldstuecke{{
    {"Cent1", 0.01L, false, "_1C"},
    {"Cent2", 0.02L, false, "_2C"},
    {"Cent5", 0.05L, false, "_5C"},
    {"Cent10", 0.10L, false, "_10C"},
    {"Cent20", 0.20L, false, "_20C"},
    {"Cent50", 0.50L, false, "_50C"},
    {"Euro1", 1.0L, false, "_1E"},
    {"Euro2", 2.0L, false, "_2E"},
    {"Euro5", 5.0L, true, "_5E"},
    {"Euro10", 10.0L, true, "_10E"},
    {"Euro20", 20.0L, true, "_20E"},
    {"Euro50", 50.0L, true, "_50E"},
    {"Euro100", 100.0L, true, "_100E"},
    {"Euro200", 200.0L, true, "_200E"},
    {"Euro500", 500.0L, true, "_500E"},
}};

// The row whose tray picture has this control name.
std::optional<std::size_t> rowOfTrayPicture(std::string_view bild);

// The hand total after one more piece: formed in extended precision, stored as a double,
// never rounded to cents.
double addPiece(double betragInHand, long double wert);

// The row of the piece that a hand picture's name ("img3_20C") or a tag ("_20C") names: the
// row whose tag, without its "_", begins what follows the first "_" (the whole name when it
// has none). The tags are chosen so that at most one row fits. Nothing for a name without a
// known tag. The one reading of a piece from a name, for removals and for additions alike.
std::optional<std::size_t> rowOfName(std::string_view name);

// The hand total after taking out the picture of this name: the value of its row (rowOfName)
// is subtracted in extended precision and stored as a double; a name without a known tag
// leaves it as it is. Not rounded here.
double subtractPieceNamed(double betragInHand, std::string_view name);

// The value that a hand picture's name carries, or nothing for a name without a known tag.
std::optional<long double> valueOfName(std::string_view name);

// Naming of the hand pictures: "img", a number that runs on for the whole run, the tag.
struct HandPictureName {
    int BildNummer;
    std::string BildName;
};
// The name of the next hand picture, from the present BildNummer and BildName.
HandPictureName nextHandPictureName(int bildNummer, std::string_view bildName, std::string_view geldKennung);

} // namespace quobel
