#pragma once
// Checking the change in the cashier's hand against the change due.

#include <optional>
#include <string>
#include <string_view>

namespace quobel {

inline constexpr std::string_view kRightChangeQuestion = "Sehr gut! das Rückgeld stimmt!  Eine neue Übung machen?";

// The verdict of a check, from the trainer's box to the learner's record.
enum class Verdict { Right, TooMuch, TooLittle };

struct WrongChange {
    Verdict kind;  // TooMuch or TooLittle
    double difference;    // whole cents between the hand and the change due, without sign
    std::string message;  // UTF-8
};

// The hand holds the change due, both taken to whole cents.
bool isRightChange(double inHand, double due, double given);

// Too much or too little change, with the message that says by how much; nothing when the
// hand, taken to whole cents, equals the change due.
std::optional<WrongChange> wrongChange(double inHand, double due, double given);

} // namespace quobel
