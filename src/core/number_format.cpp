/*
 * Turns a double into grouped decimal text in two stages. Split scales and rounds the absolute
 * value and cuts it into digit strings, then Group adds the sign and the caller's separators.
 * Because Split drops the sign, both public functions pass it to Group separately.
 */
#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace core {

namespace {

// Digits of |value| rounded to `decimals`, halves to even as everywhere in the program: the whole
// part, and the fraction of exactly `decimals` digits.
struct Digits {
    std::string whole;
    std::string fraction;
};

Digits Split(double value, int decimals) {
    Digits out;
    // NaN and infinities become a plain "0" with no fraction, whatever number of decimals was
    // asked for.
    if (!std::isfinite(value)) {
        out.whole.push_back('0');
        return out;
    }
    decimals = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, decimals);
    double scaled = std::nearbyint(std::fabs(value) * scale);
    // The cap keeps the printed text to at most 19 digits, well within the buffer.
    if (scaled > 1e18) {
        scaled = 1e18;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.0f", scaled);
    const std::string all = buffer;
    const auto d = static_cast<std::size_t>(decimals);
    // 12345.678 with 1 decimal is scaled and rounded to "123457", which splits into "12345" and
    // "7".
    if (all.size() > d) {
        out.whole.append(all, 0, all.size() - d);
        out.fraction.append(all, all.size() - d, d);
    } else {
        // Too few digits for a whole part: 0.05 with 2 decimals gives "5", so the fraction is
        // padded to "05" after a whole part of "0".
        out.whole.push_back('0');
        out.fraction.append(d - all.size(), '0');
        out.fraction.append(all);
    }
    return out;
}

std::string Group(const Digits& digits, bool negative, const TNumberSeparators& s) {
    // Tested on the rounded digits, so that -0.04 with 1 decimal reads "0.0" and not "-0.0".
    const bool zero = digits.whole.find_first_not_of('0') == std::string::npos &&
                      digits.fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (negative && !zero) {
        out.push_back('-');
    }
    const std::string& whole = digits.whole;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // Counts the digits still to come: in "12345" three remain at index 2, giving "12,345".
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            out.append(s.thousands);
        }
        out.push_back(whole[i]);
    }
    if (!digits.fraction.empty()) {
        out.append(s.decimal);
        out.append(digits.fraction);
    }
    return out;
}

}  // namespace

std::string FormatFixed(double value, int decimals, const TNumberSeparators& separators) {
    return Group(Split(value, decimals), value < 0, separators);
}

std::string FormatUpTo(double value, int maxDecimals, const TNumberSeparators& separators) {
    Digits digits = Split(value, maxDecimals);
    while (!digits.fraction.empty() && digits.fraction.back() == '0') {
        digits.fraction.pop_back();
    }
    return Group(digits, value < 0, separators);
}

}  // namespace core
