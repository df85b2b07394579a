#include "core/numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(Numbers, RoundsHalvesToEven) {
    const struct {
        double in;
        long long out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2}, {2.5001, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(core::RoundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(Numbers, FormatByteSizeBoundaries) {
    const struct {
        unsigned long long in;
        const char* out;
    } cases[] = {
        {0, "0 B"},           {1, "1 B"},
        {1024, "1024 B"},  // "more than 1024" is needed for KB
        {1025, "1 KB"},       {(1ull << 20) - 1, "1024 KB"},
        {1ull << 20, "1 MB"}, {(5ull << 20) / 2, "2 MB"},  // two and a half MB round to even
        {1ull << 30, "1 GB"}, {500107862016ull, "466 GB"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(core::FormatByteSize(c.in), c.out) << c.in;
    }
}

}  // namespace
