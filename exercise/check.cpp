#include "exercise/check.h"
#include "exercise/amount.h"

#include <cmath>

namespace quobel {

bool isRightChange(double inHand, double due, double given)
{
    const long double x = (static_cast<long double>(inHand) + due) - given;
    return RundeAuf(2, x) == 0.0L;
}

std::optional<WrongChange> wrongChange(double inHand, double due, double given)
{
    // Both sides are taken to cents first, so that the error of many additions in the
    // hand never decides a verdict.
    const long double change = static_cast<long double>(given) - due;
    const long double a = RundeAuf(2, inHand);
    const long double d = RundeAuf(2, change);
    if (!(a > d) && !(a < d))
        return std::nullopt;

    const auto e = static_cast<double>(static_cast<long double>(inHand) - change);
    const auto s = static_cast<double>(RundeAuf(2, e));
    if (a > d)
        return WrongChange{Verdict::TooMuch, s, "Rückgeld ist FALSCH! " + Betragstext(s) + " € zu viel!"};
    // Too little: the message gives the amount missing, without a minus sign.
    const double missing = std::fabs(s);
    return WrongChange{Verdict::TooLittle, missing,
                       "Rückgeld ist FALSCH! " + Betragstext(missing) + " € zu wenig!"};
}

} // namespace quobel
