#pragma once
// A processor answering CPUID from a register dump (one block per logical processor), with counters
// that advance by a fixed ratio so a clock measurement gives a known figure.
#include <optional>
#include <vector>

#include "platform/cpuid_dump.h"
#include "platform/processor.h"

namespace platform::fake {

class FakeProcessor : public IProcessor {
  public:
    CpuidDump dump;
    bool cpuidSupported = true;
    std::uint64_t performanceFrequency = 10000000;  // 0: no performance counter
    std::uint64_t timeStampPerCounterTick = 360;    // 3600 MHz with a 10 MHz counter
    std::optional<std::vector<std::uint8_t>> relationshipsEx;
    std::optional<std::vector<std::uint8_t>> relationships;
    bool nativeArm64 = false;

    std::vector<std::uint32_t> pins;  // every Pin index, in order
    int pinDepth = 0;
    int timeCriticalDepth = 0;
    std::uint32_t pinned = 0;

    bool CpuidSupported() override { return cpuidSupported; }
    void Pin(std::uint32_t cpuIndex) override {
        pins.push_back(cpuIndex);
        pinned = cpuIndex < dump.processors.size() ? cpuIndex : 0;
        ++pinDepth;
    }
    void Unpin() override { --pinDepth; }
    CpuidRegs Cpuid(std::uint32_t leaf, std::uint32_t subleaf) override {
        if (pinned >= dump.processors.size()) {
            return {};
        }
        return dump.processors[pinned].Get(leaf, subleaf);
    }
    std::uint64_t PerformanceFrequency() override { return performanceFrequency; }
    std::uint64_t PerformanceCounter() override { return ++counter_; }
    std::uint64_t TimeStamp() override { return counter_ * timeStampPerCounterTick; }
    void SetTimeCritical(bool on) override { timeCriticalDepth += on ? 1 : -1; }
    std::optional<std::vector<std::uint8_t>> LogicalProcessorInformationEx() override {
        return relationshipsEx;
    }
    std::optional<std::vector<std::uint8_t>> LogicalProcessorInformation() override { return relationships; }
    bool NativeArm64() override { return nativeArm64; }

  private:
    std::uint64_t counter_ = 0;
};

}  // namespace platform::fake
