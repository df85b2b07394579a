#pragma once
// A running statistic of one measured quantity: latest value and its change, extremes, and sums
// since the last accumulator reset.
#include <cstdint>

namespace sensors {

struct TSample {
    double Value = 0;
    double Delta = 0;
    double Max = 0;
    double Min = 0;
    double MaxDelta = 0;
    double MinDelta = 0;
    double AccumulatedValue = 0;
    double AccumulatedDelta = 0;
    std::uint32_t AccumulatedCount = 0;

    // The first update after a reset yields the whole value as its delta.
    void Update(double x);
    void Reset() { *this = TSample{}; }
    void ResetAccumulator();
    double Average() const;
    // Counters (ticks, cycles, MHz) read as whole numbers, halves to even.
    std::int64_t RoundedValue() const;
    std::int64_t RoundedDelta() const;
    std::uint64_t RoundedCount() const;  // Value as an unsigned counter (0 when negative)
};

}  // namespace sensors
