/*
 * Measures the processor clock by counting time-stamp ticks against the performance counter, and
 * rounds MHz figures. MeasureFrequency repeats short timed passes until three successive estimates
 * agree or the pass limit is reached, then hands the sums of all passes to FrequencyFromTotals.
 * Ticks per microsecond are MHz, so no further scaling is needed. NormaliseFrequency stands apart
 * and snaps a figure to a customary step.
 */
#include "inventory/cpu/clock.h"

#include <array>
#include <cmath>

#include "core/numbers.h"
#include "platform/processor.h"

namespace inventory::cpu {
namespace {

constexpr int kMaxPasses = 20;
constexpr std::uint64_t kStartTicks = 50;
constexpr std::uint64_t kPassTicks = 1000;

std::uint64_t RoundedQuotient(double numerator, double denominator) {
    return static_cast<std::uint64_t>(std::nearbyint(numerator / denominator));
}

}  // namespace

std::uint32_t NormaliseFrequency(std::uint32_t mhz) {
    static constexpr std::array<std::uint32_t, 10> kSteps = {0, 20, 33, 50, 60, 66, 80, 90, 100, 133};
    // Only the part within the hundred is moved. For 2394 the remainder 94 lies between 90 and 100
    // and is nearer to 90, giving 2390; 2395 is a tie and becomes 2400.
    const std::uint32_t r = mhz % 100;
    for (std::size_t i = 1; i < kSteps.size(); ++i) {
        if (kSteps[i] > r) {
            const std::uint32_t lower = kSteps[i - 1];
            const std::uint32_t upper = kSteps[i];
            const std::uint32_t base = mhz - r;
            return (r - lower < upper - r) ? base + lower : base + upper;
        }
    }
    return mhz;
}

std::uint32_t FrequencyFromTotals(std::uint64_t timeStampTicks, double microseconds) {
    // Guards the divisions below; no elapsed time gives 0 rather than a conversion from infinity.
    if (microseconds <= 0) {
        return 0;
    }
    const double t = static_cast<double>(timeStampTicks);
    const double u = microseconds;
    std::uint64_t f = RoundedQuotient(t, u);
    std::uint64_t t10 = RoundedQuotient(10 * t, u);
    const std::uint64_t t100 = RoundedQuotient(100 * t, u);
    if (t100 > 10 * t10 + 5) {
        ++t10;
    }
    if (t10 > 10 * f + 5) {
        ++f;
    }
    return static_cast<std::uint32_t>(f);
}

std::uint32_t MeasureFrequency(platform::IProcessor& processor) {
    const std::uint64_t counterFrequency = processor.PerformanceFrequency();
    if (counterFrequency == 0) {
        return 0;
    }
    std::uint64_t totalTicks = 0;
    double totalMicroseconds = 0;
    std::array<std::uint64_t, 3> last{};
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        // Constructed anew in each pass, so the scope ends between passes instead of spanning the
        // whole measurement.
        platform::TimeCriticalScope critical(processor);
        // Spin until the counter has moved a little so the pass starts on a fresh tick.
        const std::uint64_t origin = processor.PerformanceCounter();
        std::uint64_t startCounter = origin, startStamp = processor.TimeStamp();
        while (startCounter - origin < kStartTicks) {
            startCounter = processor.PerformanceCounter();
            // The stamp is read right after the counter each time, so both start values belong to
            // nearly the same moment; the end values are paired likewise.
            startStamp = processor.TimeStamp();
        }
        std::uint64_t endCounter = startCounter, endStamp = startStamp;
        while (endCounter - startCounter < kPassTicks) {
            endCounter = processor.PerformanceCounter();
            endStamp = processor.TimeStamp();
        }
        // At a counter frequency of 10 MHz, 1000 counter ticks are 100 microseconds; 300000 stamp
        // ticks in that time make 3000 MHz.
        const double microseconds = static_cast<double>(endCounter - startCounter) * 1000000.0 /
                                    static_cast<double>(counterFrequency);
        const std::uint64_t ticks = endStamp - startStamp;
        totalTicks += ticks;
        totalMicroseconds += microseconds;
        last[0] = last[1];
        last[1] = last[2];
        last[2] = RoundedQuotient(static_cast<double>(ticks), microseconds);
        // Before the third pass some entries of last are still the initial zeros.
        if (pass >= 2) {
            const std::uint64_t sum = last[0] + last[1] + last[2];
            bool steady = true;
            for (auto estimate : last) {
                // Comparing three times the estimate with the sum avoids dividing: each must lie
                // within 1 MHz of the mean. 2999, 3000 and 3001 pass with a largest difference of
                // 3, while 3000, 3000 and 3002 fail with 4. The larger operand comes first because
                // the values are unsigned.
                const std::uint64_t three = estimate * 3;
                if ((three > sum ? three - sum : sum - three) > 3) {
                    steady = false;
                }
            }
            if (steady) {
                break;
            }
        }
    }
    return FrequencyFromTotals(totalTicks, totalMicroseconds);
}

}  // namespace inventory::cpu
