#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace core {

namespace {

// Digits of |value| rounded to `decimals`, halves to even as everywhere in the program.
std::string Digits(double value, int decimals) {
    if (!std::isfinite(value)) {
        return "0";
    }
    decimals = std::clamp(decimals, 0, 9);
    const double scale = std::pow(10.0, decimals);
    double scaled = std::nearbyint(std::fabs(value) * scale);
    if (scaled > 1e18) {
        scaled = 1e18;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.0f", scaled);
    std::string digits = buffer;
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    }
    return digits;
}

std::string Group(const std::string& digits, bool negative, const TNumberSeparators& s) {
    const std::size_t point = std::min(digits.find('.'), digits.size());
    std::string whole = digits.substr(0, point);
    std::string out;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) {
            out += s.thousands;
        }
        out += whole[i];
    }
    if (point < digits.size()) {
        out += s.decimal + digits.substr(point + 1);
    }
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    return negative && !zero ? "-" + out : out;
}

}  // namespace

std::string FormatFixed(double value, int decimals, const TNumberSeparators& separators) {
    return Group(Digits(value, decimals), value < 0, separators);
}

std::string FormatUpTo(double value, int maxDecimals, const TNumberSeparators& separators) {
    std::string digits = Digits(value, maxDecimals);
    if (digits.find('.') != std::string::npos) {
        while (digits.back() == '0') {
            digits.pop_back();
        }
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    return Group(digits, value < 0, separators);
}

}  // namespace core
