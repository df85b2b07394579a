#pragma once
// CPUID, RDTSC and the performance counter of the real processor, and the operating system's
// processor-relationship records.
#include <mutex>

#include "platform/processor.h"

namespace platform::win32 {

class Win32Processor : public IProcessor {
  public:
    bool CpuidSupported() override;
    void Pin(std::uint32_t cpuIndex) override;
    void Unpin() override;
    CpuidRegs Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override;
    std::uint64_t PerformanceFrequency() override;
    std::uint64_t PerformanceCounter() override;
    std::uint64_t TimeStamp() override;
    void SetTimeCritical(bool on) override;
    std::optional<std::vector<std::uint8_t>> LogicalProcessorInformationEx() override;
    std::optional<std::vector<std::uint8_t>> LogicalProcessorInformation() override;
    bool NativeArm64() override;

  private:
    // The affinity mask belongs to the whole process: one pin at a time, whichever object asks.
    static std::recursive_mutex& PinLock();
    std::uintptr_t savedMask_ = 0;
    bool changed_ = false;
    int savedPriority_ = 0;
};

}  // namespace platform::win32
