#pragma once
// The processor-load readings of the real system: native system information (all processor groups),
// power, memory and performance information. Functions missing on older Windows are found at run
// time; their readings are then absent.
#include <mutex>
#include <vector>

#include "platform/system_performance.h"

namespace platform::win32 {

class Win32SystemPerformance : public ISystemPerformance {
  public:
    Win32SystemPerformance();

    std::uint32_t LogicalProcessorCount() override;
    std::uint32_t CurrentThreadId() override;
    std::uint32_t CurrentProcessId() override;
    std::uint64_t TickCount() override;
    std::optional<std::vector<ProcessorTimes>> ProcessorPerformance(std::uint32_t count) override;
    std::optional<ProcessorTimes> SystemTimes() override;
    std::optional<std::vector<std::uint64_t>> ProcessorCycleTimes(std::uint32_t count) override;
    std::optional<std::vector<std::uint64_t>> ProcessorIdleCycleTimes(std::uint32_t count) override;
    std::optional<std::vector<ProcessCycleEntry>> ProcessSnapshot() override;
    std::unique_ptr<IProcessCycleHandle> OpenProcessCycleQuery(std::uint32_t pid) override;
    std::optional<PowerStatusReading> PowerStatus() override;
    std::optional<MemoryStatusReading> MemoryStatus() override;
    std::optional<PerformanceInformationReading> PerformanceInformation() override;
    std::optional<std::vector<ProcessorPowerReading>> ProcessorPowerInformation(std::uint32_t count) override;
    std::optional<std::vector<std::uint8_t>> PerformanceDistribution() override;
    bool WideDistributionStates() override;

  private:
    // One information class for every processor group, concatenated in group order.
    std::optional<std::vector<std::uint8_t>> PerProcessor(std::uint32_t infoClass, std::size_t entrySize,
                                                          std::uint32_t count);

    // The process snapshot buffer lives from pass to pass and only grows.
    std::mutex snapshotLock_;
    std::vector<std::uint8_t> snapshot_;
    bool windows7_ = false;
    bool windows81_ = false;
};

}  // namespace platform::win32
