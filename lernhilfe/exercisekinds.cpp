#include "lernhilfe/exercisekinds.h"

#include "money/denominations.h"

namespace quobel {

namespace {

// The pieces' values in cents, smallest first, worked out once: the chooser reads the kinds of
// thousands of checks for each exercise it makes.
const std::array<Cents, kDenominations>& rowCents()
{
    static const std::array<Cents, kDenominations> cents = [] {
        std::array<Cents, kDenominations> c{};
        for (std::size_t row = 0; row < kDenominations; ++row)
            c[row] = centsOfRow(row);
        return c;
    }();
    return cents;
}

// Whether a piece's value begins with the digit 2: 2 Cent, 20 Cent, 2 €, 20 €, 200 €. These are
// the pieces learners forget, as they count in fives and tens.
bool isTwoPiece(Cents value)
{
    while (value >= 10 && value % 10 == 0)
        value /= 10;
    return value == 2;
}

} // namespace

KindSet kindsOf(Cents due, Cents given)
{
    KindSet kinds;
    const Cents dueCents = ((due % 100) + 100) % 100;
    if (dueCents % 5 == 0)
        kinds.add(ExerciseKind::FiveOrZeroCents);
    const Cents change = given - due;
    if (change <= 0)
        return kinds;
    // Counting up goes over a full euro and on into cents when the customer hands cents, but
    // fewer than the bill's (9,80 € paid with 10,50 €). With whole euros given, the counting
    // only fills up to the next euro and goes on in euros, which learners find easy.
    if (const Cents givenCents = given % 100; givenCents != 0 && dueCents > givenCents)
        kinds.add(ExerciseKind::CrossesEuro);

    const auto& cents = rowCents();
    bool note = false;
    bool coin = false;
    Cents rest = change;
    for (std::size_t i = kDenominations; i-- > 0 && rest > 0;) {
        const Cents count = rest / cents[i];
        if (count == 0)
            continue;
        rest %= cents[i];
        if (Geldstuecke[i].Schein)
            note = true;
        else {
            coin = true;
            if (count >= 2)
                kinds.add(ExerciseKind::SameCoinTwice);
        }
        if (isTwoPiece(cents[i]))
            kinds.add(ExerciseKind::TwoPieces);
    }
    if (note && coin)
        kinds.add(ExerciseKind::NoteAndCoins);
    return kinds;
}

std::string kindText(ExerciseKind kind)
{
    switch (kind) {
    case ExerciseKind::CrossesEuro:
        return "Rückgeld über einen vollen Euro";
    case ExerciseKind::NoteAndCoins:
        return "Rückgeld mit Scheinen und Münzen";
    case ExerciseKind::TwoPieces:
        return "Rückgeld mit 2 Cent, 20 Cent, 2 €, 20 € oder 200 €";
    case ExerciseKind::SameCoinTwice:
        return "Rückgeld mit zweimal der gleichen Münze";
    case ExerciseKind::FiveOrZeroCents:
        return "Preise, die auf 5 oder 0 Cent enden";
    }
    return "";
}

std::string kindKey(ExerciseKind kind)
{
    switch (kind) {
    case ExerciseKind::CrossesEuro:
        return "euro";
    case ExerciseKind::NoteAndCoins:
        return "schein-muenze";
    case ExerciseKind::TwoPieces:
        return "zweier";
    case ExerciseKind::SameCoinTwice:
        return "muenze-doppelt";
    case ExerciseKind::FiveOrZeroCents:
        return "fuenf-null-cent";
    }
    return "";
}

std::optional<ExerciseKind> kindOfKey(std::string_view key)
{
    for (ExerciseKind k : kAllExerciseKinds)
        if (kindKey(k) == key)
            return k;
    return std::nullopt;
}

std::vector<std::string> kindTexts(KindSet kinds)
{
    std::vector<std::string> texts;
    for (ExerciseKind k : kAllExerciseKinds)
        if (kinds.has(k))
            texts.push_back(kindText(k));
    return texts;
}

HandFinding handFinding(Verdict verdict, const Pieces& hand)
{
    switch (verdict) {
    case Verdict::TooMuch:
        return HandFinding::TooMuch;
    case Verdict::TooLittle:
        return HandFinding::TooLittle;
    case Verdict::Right:
        break;
    }
    return hand.total() > fewestPieces(hand.value()).total() ? HandFinding::MorePieces : HandFinding::Fewest;
}

} // namespace quobel
