#pragma once
// One measuring pass of the processor-load sampler as a function of what was read from the system:
// per-processor times, cycle counters, the process list with cycle times, power and memory figures.
// The worker (sys_proc_mon.h) gathers the readings and keeps the state between passes.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/system_performance.h"
#include "sensors/sample.h"

namespace sensors {

struct TCPURecord {
    std::uint32_t Number = 0;
    double Usage = 0;  // percent, not clamped
    std::uint32_t CurrentClock = 0;
    std::uint32_t CurrentClockNominal = 0;
    std::uint32_t MaxClock = 0;
};

struct TSystemSnapshot {
    bool ACPower = false;
    std::uint8_t BatteryRemaining = 0;
    std::uint32_t BatterySecondsRemaining = 0;
    std::uint32_t BatteryStatus = 0;
    std::uint32_t MemoryLoad = 0;
    std::uint64_t FreeMemory = 0;
    std::uint64_t FreePageFile = 0;
    std::uint64_t LimitCommitCharge = 0;
    std::uint64_t CommitCharge = 0;
    std::uint32_t CPUMaxSpeed = 0;
    std::uint32_t CPUSpeed = 0;
    double CPUUsage = 0;
    double CPUTemp = 0;
    std::uint32_t ProcessCount = 0;
    std::uint32_t ThreadCount = 0;
    std::uint32_t HandleCount = 0;
};

// One process the sampler has seen: a process id and creation time identify it (ids are reused).
struct TProcessCycleRecord {
    std::uint32_t pid = 0;
    std::int64_t createTime = 0;
    TSample cycle;
    std::unique_ptr<platform::IProcessCycleHandle> handle;
    bool present = false;
};

// Everything one pass reads from the system; absent readings are calls that failed or are missing.
struct TSysProcMonReadings {
    std::optional<platform::PowerStatusReading> power;
    std::optional<std::vector<std::uint64_t>> cycles;
    std::optional<std::vector<std::uint64_t>> idleCycles;
    // The second per-processor time query of the pass, for the total time.
    std::optional<std::vector<platform::ProcessorTimes>> totalTimes;
    std::optional<std::vector<platform::ProcessorPowerReading>> powerInfo;
    std::optional<std::vector<std::uint8_t>> distribution;
    bool wideDistributionStates = true;
    std::optional<std::vector<platform::ProcessCycleEntry>> processes;
    std::optional<platform::MemoryStatusReading> memory;
    std::optional<platform::PerformanceInformationReading> performance;
};

struct TSysProcMonState {
    explicit TSysProcMonState(std::uint32_t cpuCount);

    std::uint32_t cpuCount = 0;
    bool performanceMeasuring = true;
    std::vector<TSample> cpuIdle, cpuKernel, cpuUser;
    std::vector<TCPURecord> cpuData;
    TSample ticks, cpuCycle, cpuIdleCycle, cpuTotalTime, cpuUsage, memory, handleCount, threadCount;
    TSample cpuCurClock, cpuMaxClock, cpuTemp;
    std::optional<std::vector<std::uint8_t>> curDistribution, prevDistribution;
    platform::PowerStatusReading power;
    std::unordered_map<std::uint32_t, TProcessCycleRecord> processes;
    // Total cycle count of the last pass (0 before the first accounting).
    std::uint64_t lastTotalCycles = 0;
};

// Step of the worker loop before the pass: the per-processor idle, kernel (without idle) and user
// times; without the per-processor reading the system-wide times are split evenly.
void UpdateProcessorTimes(TSysProcMonState& state,
                          const std::optional<std::vector<platform::ProcessorTimes>>& perProcessor,
                          const std::optional<platform::ProcessorTimes>& systemWide);

// The refresh pass. `opener` opens cycle-time query handles for new processes (and reads the cycle
// time of processes the snapshot gives none for); it may be null.
void RunRefreshPass(TSysProcMonState& state, const TSysProcMonReadings& readings,
                    platform::ISystemPerformance* opener);

// The total cycle count of the interval from the process snapshot, marking the table entries of
// processes still running and dropping the others (their final cycles counted through their handle).
std::uint64_t AccountProcessCycles(TSysProcMonState& state,
                                   std::vector<platform::ProcessCycleEntry>& snapshot,
                                   platform::ISystemPerformance* opener);

// The loads from the samples: cycle mode when the system gives cycle counters, else time mode.
void ComputeLoads(TSysProcMonState& state, std::uint64_t totalCycles);

}  // namespace sensors
