/*
 * Keeps running statistics: Update maintains the latest value, its change, extremes and sums, and
 * the readers average or round them. ResetAccumulator clears just the sums, so the next delta
 * still has its predecessor.
 */
#include "sensors/sample.h"

#include <cmath>

#include "core/numbers.h"

namespace sensors {

void TSample::Update(double x) {
    const double d = x - Value;
    AccumulatedDelta += d;
    if (d > MaxDelta) {
        MaxDelta = d;
    }
    if (d < MinDelta) {
        MinDelta = d;
    }
    Delta = d;
    Value = x;
    AccumulatedValue += x;
    ++AccumulatedCount;
    // Extremes start at 0, so samples 5 and then 3 leave Min at 0.
    if (x > Max) {
        Max = x;
    }
    if (x < Min) {
        Min = x;
    }
}

void TSample::ResetAccumulator() {
    AccumulatedValue = 0;
    AccumulatedDelta = 0;
    AccumulatedCount = 0;
}

double TSample::Average() const {
    return AccumulatedCount == 0 ? 0.0 : AccumulatedValue / AccumulatedCount;
}

std::int64_t TSample::RoundedValue() const {
    return core::RoundHalfEven(Value);
}

std::int64_t TSample::RoundedDelta() const {
    return core::RoundHalfEven(Delta);
}

std::uint64_t TSample::RoundedCount() const {
    // The negated test also turns NaN into 0.
    if (!(Value > 0)) {
        return 0;
    }
    // Cycle counters pass 2^63; a double holds them to 53 bits, which is what the sample keeps.
    if (Value >= 18446744073709551616.0) {
        return UINT64_MAX;
    }
    return static_cast<std::uint64_t>(std::nearbyint(Value));
}

}  // namespace sensors
