/*
 * Rounds doubles to whole numbers with ties to even, and uses that rounding to show byte counts in
 * a single unit.
 */
#include "core/numbers.h"

#include <cfenv>
#include <cmath>

namespace core {

std::int64_t RoundHalfEven(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    if (diff > 0.5) {
        result = floor + 1.0;
    } else if (diff == 0.5) {
        // Also holds below zero: -2.5 has floor -3, which is odd, so the result is -2.
        result = std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
    }
    return static_cast<std::int64_t>(result);
}

std::string FormatByteSize(std::uint64_t bytes) {
    constexpr std::uint64_t kKB = 1024;
    constexpr std::uint64_t kMB = kKB * 1024;
    constexpr std::uint64_t kGB = kMB * 1024;
    const auto scaled = [bytes](std::uint64_t unit) {
        return std::to_string(RoundHalfEven(static_cast<double>(bytes) / static_cast<double>(unit)));
    };
    if (bytes == 0) {
        return "0 B";
    }
    // The unit is chosen before rounding, so 1048575 bytes read "1024 KB", not "1 MB".
    if (bytes >= kGB) {
        return scaled(kGB) + " GB";
    }
    if (bytes >= kMB) {
        return scaled(kMB) + " MB";
    }
    // Strictly greater, unlike the tests above: exactly 1024 bytes read "1024 B".
    if (bytes > kKB) {
        return scaled(kKB) + " KB";
    }
    return std::to_string(bytes) + " B";
}

}  // namespace core
