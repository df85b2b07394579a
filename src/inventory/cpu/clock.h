#pragma once
// The processor clock: time-stamp counter ticks over performance-counter time, in MHz.
#include <cstdint>

namespace platform {
class IProcessor;
}

namespace inventory::cpu {

// Moves a measured MHz figure to the nearer of the usual steps within its hundred
// (0, 20, 33, 50, 60, 66, 80, 90, 100, 133); the upper one on a tie.
std::uint32_t NormaliseFrequency(std::uint32_t mhz);

// MHz from the summed time-stamp ticks and microseconds of all passes, rounded with carries from the
// first two decimals.
std::uint32_t FrequencyFromTotals(std::uint64_t timeStampTicks, double microseconds);

// Runs the timed passes through the processor interface (pinned by the caller); 0 without a
// performance counter. At least three passes of 1000 counter ticks, at most 20.
std::uint32_t MeasureFrequency(platform::IProcessor& processor);

}  // namespace inventory::cpu
