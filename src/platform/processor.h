#pragma once
// The processor itself: CPUID on a chosen logical processor, the time-stamp and performance counters
// for the clock measurement, and the operating system's raw processor-relationship records.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/cpuid_dump.h"

namespace platform {

class IProcessor {
  public:
    virtual ~IProcessor() = default;

    // Whether the CPUID instruction exists (bit 21 of the flags register can be toggled).
    virtual bool CpuidSupported() = 0;
    // Restricts the process to one logical processor until Unpin; only one pin at a time in the
    // whole process (a second caller waits). An index not below the processor count means processor
    // 0; an index of 32 or more, or a mask that already is that one processor, changes nothing.
    virtual void Pin(std::uint32_t cpuIndex) = 0;
    virtual void Unpin() = 0;
    // CPUID on the calling thread (which a pin keeps on the chosen processor).
    virtual CpuidRegs Cpuid(std::uint32_t leaf, std::uint32_t subleaf) = 0;

    virtual std::uint64_t PerformanceFrequency() = 0;  // 0: no performance counter
    virtual std::uint64_t PerformanceCounter() = 0;
    virtual std::uint64_t TimeStamp() = 0;  // RDTSC
    virtual void SetTimeCritical(bool on) = 0;

    // GetLogicalProcessorInformationEx(RelationAll) and GetLogicalProcessorInformation as raw buffers;
    // nullopt when the function is missing or fails.
    virtual std::optional<std::vector<std::uint8_t>> LogicalProcessorInformationEx() = 0;
    virtual std::optional<std::vector<std::uint8_t>> LogicalProcessorInformation() = 0;
    // The machine's native processor is ARM64 (x64 code runs emulated).
    virtual bool NativeArm64() = 0;
};

// Pins for the lifetime of the scope.
class PinnedScope {
  public:
    PinnedScope(IProcessor& p, std::uint32_t cpuIndex) : p_(p) { p_.Pin(cpuIndex); }
    ~PinnedScope() { p_.Unpin(); }
    PinnedScope(const PinnedScope&) = delete;
    PinnedScope& operator=(const PinnedScope&) = delete;

  private:
    IProcessor& p_;
};

class TimeCriticalScope {
  public:
    explicit TimeCriticalScope(IProcessor& p) : p_(p) { p_.SetTimeCritical(true); }
    ~TimeCriticalScope() { p_.SetTimeCritical(false); }
    TimeCriticalScope(const TimeCriticalScope&) = delete;
    TimeCriticalScope& operator=(const TimeCriticalScope&) = delete;

  private:
    IProcessor& p_;
};

}  // namespace platform
