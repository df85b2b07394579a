#pragma once
// The processor clock of a pass: the power information's figures, refined by the hit counts of the
// processor performance states between the last two distributions.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/system_performance.h"
#include "sensors/sys_proc_mon_pass.h"

namespace sensors {

// Hit count and percent of nominal frequency of one performance state.
struct TPerfStateHits {
    std::uint64_t hits = 0;
    std::uint8_t percent = 0;
};

// The states of every processor of a performance distribution buffer (count, offsets, then per
// processor its number, state count and states of 8 or 16 bytes). Nullopt when any offset or
// state lies outside the buffer.
std::optional<std::vector<std::vector<TPerfStateHits>>> ParsePerformanceDistribution(
    std::span<const std::uint8_t> buffer, bool wideStates);

// Clock in MHz from two distributions and the per-processor maximum clocks; sets each record's
// CurrentClock where its hits say more. -1 when the distributions do not fit each other.
double DistributionClock(const std::vector<std::vector<TPerfStateHits>>& previous,
                         const std::vector<std::vector<TPerfStateHits>>& current, std::span<TCPURecord> cpus);

void UpdateProcessorClock(TSysProcMonState& state,
                          const std::optional<std::vector<platform::ProcessorPowerReading>>& powerInfo,
                          const std::optional<std::vector<std::uint8_t>>& distribution, bool wideStates);

}  // namespace sensors
