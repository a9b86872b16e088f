#include "money/denominations.h"

namespace quobel {

namespace {

// What follows the first "_" of a name, or the whole name when it has none.
std::string_view afterFirstUnderscore(std::string_view name)
{
    const std::size_t underscore = name.find('_');
    return underscore == std::string_view::npos ? name : name.substr(underscore + 1);
}

std::string_view withoutUnderscore(std::string_view kennung)
{
    return kennung.substr(1);
}

} // namespace

std::optional<std::size_t> rowOfTrayPicture(std::string_view bild)
{
    for (std::size_t row = 0; row < Geldstuecke.size(); ++row)
        if (Geldstuecke[row].Bild == bild)
            return row;
    return std::nullopt;
}

double addPiece(double betragInHand, long double wert)
{
    return static_cast<double>(static_cast<long double>(betragInHand) + wert);
}

std::optional<std::size_t> rowOfName(std::string_view name)
{
    const std::string_view rest = afterFirstUnderscore(name);
    for (std::size_t row = 0; row < Geldstuecke.size(); ++row)
        if (rest.starts_with(withoutUnderscore(Geldstuecke[row].Kennung)))
            return row;
    return std::nullopt;
}

double subtractPieceNamed(double betragInHand, std::string_view name)
{
    if (const auto row = rowOfName(name))
        betragInHand = static_cast<double>(static_cast<long double>(betragInHand) - Geldstuecke[*row].Wert);
    return betragInHand;
}

std::optional<long double> valueOfName(std::string_view name)
{
    if (const auto row = rowOfName(name))
        return Geldstuecke[*row].Wert;
    return std::nullopt;
}

HandPictureName nextHandPictureName(int bildNummer, std::string_view bildName, std::string_view geldKennung)
{
    HandPictureName next{bildNummer, std::string(bildName)};
    const std::string t = "img" + std::to_string(bildNummer);
    // The first name of a run keeps number 0; from then on the last name begins with the
    // last number, so every further picture gets the next one.
    if (next.BildName.find(t) != std::string::npos)
        ++next.BildNummer;
    next.BildName = "img" + std::to_string(next.BildNummer) + std::string(geldKennung);
    return next;
}

} // namespace quobel
