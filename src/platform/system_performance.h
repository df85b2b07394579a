#pragma once
// What the processor-load sampler reads of the system: per-processor times and cycle counters, the
// process list with cycle times, power, memory and performance figures. Shaped after the native
// system information calls; every reading is nullopt where the system lacks the call or it fails.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// Processor times in 100-ns units; kernel time includes idle time, as the system reports it.
struct ProcessorTimes {
    std::uint64_t idle = 0;
    std::uint64_t kernel = 0;
    std::uint64_t user = 0;
};

// One entry of the process snapshot. Systems before Windows 7 carry no cycle time in it.
struct ProcessCycleEntry {
    std::uint32_t pid = 0;
    std::int64_t createTime = 0;  // FILETIME units
    std::uint64_t cycleTime = 0;
    bool hasCycleTime = true;
};

struct PowerStatusReading {
    std::uint8_t acLineStatus = 0;
    std::uint8_t batteryFlag = 0;
    std::uint8_t batteryLifePercent = 0;
    std::uint32_t batteryLifeTime = 0;  // seconds
};

struct MemoryStatusReading {
    std::uint32_t memoryLoad = 0;  // percent
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availPageFile = 0;
};

struct PerformanceInformationReading {
    std::uint64_t commitTotalPages = 0;
    std::uint64_t commitLimitPages = 0;
    std::uint64_t pageSize = 0;
    std::uint32_t handleCount = 0;
    std::uint32_t processCount = 0;
    std::uint32_t threadCount = 0;
};

// One processor's entry of the processor power information (MHz).
struct ProcessorPowerReading {
    std::uint32_t number = 0;
    std::uint32_t maxMhz = 0;
    std::uint32_t currentMhz = 0;
    std::uint32_t mhzLimit = 0;
};

// An open query handle to one process; its cycle time can still be read after the process ended.
class IProcessCycleHandle {
  public:
    virtual ~IProcessCycleHandle() = default;
    virtual std::optional<std::uint64_t> CycleTime() = 0;
};

class ISystemPerformance {
  public:
    virtual ~ISystemPerformance() = default;

    // Logical processors of every processor group.
    virtual std::uint32_t LogicalProcessorCount() = 0;
    virtual std::uint32_t CurrentProcessId() = 0;
    // Id of the calling thread, as the system's thread lists name it.
    virtual std::uint32_t CurrentThreadId() = 0;
    // Milliseconds since boot.
    virtual std::uint64_t TickCount() = 0;
    // One entry per logical processor, all groups in order; nullopt when the query fails.
    virtual std::optional<std::vector<ProcessorTimes>> ProcessorPerformance(std::uint32_t count) = 0;
    // System-wide times (the fallback when the per-processor query fails).
    virtual std::optional<ProcessorTimes> SystemTimes() = 0;
    // Per-processor cycle and idle-cycle counters; a processor the system does not deliver reads 0.
    virtual std::optional<std::vector<std::uint64_t>> ProcessorCycleTimes(std::uint32_t count) = 0;
    virtual std::optional<std::vector<std::uint64_t>> ProcessorIdleCycleTimes(std::uint32_t count) = 0;
    // The running processes; nullopt when the snapshot could not be taken.
    virtual std::optional<std::vector<ProcessCycleEntry>> ProcessSnapshot() = 0;
    // A cycle-time query handle, nullptr when the process cannot be opened.
    virtual std::unique_ptr<IProcessCycleHandle> OpenProcessCycleQuery(std::uint32_t pid) = 0;
    virtual std::optional<PowerStatusReading> PowerStatus() = 0;
    virtual std::optional<MemoryStatusReading> MemoryStatus() = 0;
    virtual std::optional<PerformanceInformationReading> PerformanceInformation() = 0;
    virtual std::optional<std::vector<ProcessorPowerReading>> ProcessorPowerInformation(
        std::uint32_t count) = 0;
    // The raw processor performance-state distribution; nullopt when unavailable.
    virtual std::optional<std::vector<std::uint8_t>> PerformanceDistribution() = 0;
    // The distribution's state entries are 16 bytes wide (Windows 8.1 on) instead of 8.
    virtual bool WideDistributionStates() = 0;
};

}  // namespace platform
