#pragma once
// What makes an exercise hard: its kinds, read from the amount due, the amount given and the
// fewest pieces of the change, each with a sentence a child understands; and what a check of
// one exercise tells about the learner's hand.

#include "lernhilfe/changearithmetic.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quobel {

enum class ExerciseKind : std::uint8_t {
    CrossesEuro,       // counting up passes a full euro on to cents given (9,80 € paid with 10,50 €)
    NoteAndCoins,      // the change takes at least one note and at least one coin
    TwoPieces,         // the change takes a 2 Cent, 20 Cent, 2 €, 20 € or 200 € piece
    SameCoinTwice,     // the fewest pieces of the change hold one coin twice (2 × 20 Cent)
    FiveOrZeroCents,   // the amount due ends in 5 or 0 cents
};
inline constexpr std::size_t kExerciseKinds = 5;
inline constexpr std::array<ExerciseKind, kExerciseKinds> kAllExerciseKinds{
    ExerciseKind::CrossesEuro, ExerciseKind::NoteAndCoins, ExerciseKind::TwoPieces,
    ExerciseKind::SameCoinTwice, ExerciseKind::FiveOrZeroCents};

// The kinds of one exercise; an exercise can be of several kinds or of none.
class KindSet {
public:
    constexpr KindSet() = default;
    constexpr KindSet(std::initializer_list<ExerciseKind> kinds)
    {
        for (ExerciseKind k : kinds)
            add(k);
    }

    constexpr void add(ExerciseKind k) { bits_ |= bit(k); }
    constexpr bool has(ExerciseKind k) const { return (bits_ & bit(k)) != 0; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr std::uint8_t bits() const { return bits_; }
    static constexpr KindSet fromBits(std::uint8_t bits)
    {
        KindSet s;
        s.bits_ = static_cast<std::uint8_t>(bits & ((1u << kExerciseKinds) - 1u));
        return s;
    }
    constexpr bool operator==(const KindSet&) const = default;

private:
    static constexpr std::uint8_t bit(ExerciseKind k) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(k)); }
    std::uint8_t bits_ = 0;
};

constexpr std::size_t indexOf(ExerciseKind k)
{
    return static_cast<std::size_t>(k);
}

// The kinds of an exercise with this amount due and amount given, in cents. No change (or a
// payment below the amount due) has no change kinds; the cents of the amount due still count.
KindSet kindsOf(Cents due, Cents given);

// "Rückgeld über einen vollen Euro"
std::string kindText(ExerciseKind kind);
// The short name kept with a record and in settings: "euro", "schein-muenze", …
std::string kindKey(ExerciseKind kind);
// The kind a key names; nothing for an unknown key.
std::optional<ExerciseKind> kindOfKey(std::string_view key);

// The kinds as their sentences, in the order of kAllExerciseKinds.
std::vector<std::string> kindTexts(KindSet kinds);

// The practice modes of the learning aid, chosen per learner.
struct PracticeModes {
    bool hardOnes = false;         // "Üben, was schwer ist"
    bool customerRoundsUp = false; // "Der Kunde rundet auf"
    bool any() const { return hardOnes || customerRoundsUp; }
    bool operator==(const PracticeModes&) const = default;
    // As kept with a check: 1 for the one, 2 for the other, 3 for both.
    int bits() const { return (hardOnes ? 1 : 0) | (customerRoundsUp ? 2 : 0); }
    static PracticeModes fromBits(int bits) { return {(bits & 1) != 0, (bits & 2) != 0}; }
};

// What the learner's hand showed at one check, beyond right and wrong.
enum class HandFinding {
    Fewest,       // right, with the fewest pieces
    MorePieces,   // right, with more pieces than needed
    TooMuch,      // wrong, too much in the hand
    TooLittle,    // wrong, too little in the hand
};
HandFinding handFinding(Verdict verdict, const Pieces& hand);

} // namespace quobel
