#pragma once
// The processor seam on a Linux x86 host, so that the native build can describe the machine it runs
// on: CPUID through the compiler's <cpuid.h>, pinning through the scheduler's affinity mask, RDTSC and
// the monotonic clock for the clock measurement. Linux has no processor-relationship records of the
// Windows kind: those calls answer nullopt and the collector counts from CPUID's topology leaves.
#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#define QUILLON_LINUX_PROCESSOR 1

#include <sched.h>

#include <memory>

#include "platform/fake/fake_platform.h"
#include "platform/processor.h"

namespace platform::linux_host {

class LinuxProcessor : public IProcessor {
  public:
    bool CpuidSupported() override;
    void Pin(std::uint32_t cpuIndex) override;
    void Unpin() override;
    CpuidRegs Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override;
    // The monotonic clock in 100-ns ticks: the resolution the clock measurement is tuned for.
    std::uint64_t PerformanceFrequency() override;
    std::uint64_t PerformanceCounter() override;
    std::uint64_t TimeStamp() override;
    // An unprivileged process cannot raise its priority on Linux; the measurement runs as it is.
    void SetTimeCritical(bool) override {}
    std::optional<std::vector<std::uint8_t>> LogicalProcessorInformationEx() override { return std::nullopt; }
    std::optional<std::vector<std::uint8_t>> LogicalProcessorInformation() override { return std::nullopt; }
    bool NativeArm64() override { return false; }

  private:
    cpu_set_t saved_{};
    bool changed_ = false;
};

// This host as far as the processor collector asks: its processor, the number of online logical
// processors and the architecture; every other answer is empty (no registry, no WMI).
class LinuxHost {
  public:
    LinuxHost();
    LinuxHost(const LinuxHost&) = delete;
    LinuxHost& operator=(const LinuxHost&) = delete;
    Platform Get();

  private:
    std::unique_ptr<fake::FakePlatform> machine_;
    LinuxProcessor processor_;
};

}  // namespace platform::linux_host

#endif
