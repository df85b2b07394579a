#pragma once
// Numbers as the user reads them: fixed decimals or "#,##0.###"-style masks, with the separators of
// the user's locale given by the caller. Never exponent form.
#include <string>

namespace core {

struct TNumberSeparators {
    std::string decimal = ".";
    std::string thousands = ",";
};

// Exactly `decimals` decimals (0 to 9), thousands grouped by three: 12345.678, 1 -> "12,345.7".
std::string FormatFixed(double value, int decimals, const TNumberSeparators& separators);
// At most `maxDecimals` decimals, trailing zeros dropped, no separator when nothing follows it.
std::string FormatUpTo(double value, int maxDecimals, const TNumberSeparators& separators);

}  // namespace core
