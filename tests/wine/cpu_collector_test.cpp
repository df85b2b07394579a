// The processor collector and its Win32 processor interface against the real processor under Wine.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <algorithm>
#include <fstream>

#include "inventory/cpu.h"
#include "platform/capture/processor_capture.h"
#include "platform/fake/fake_platform.h"
#include "platform/win32/win32_processor.h"

namespace {

// The processors this process may run on, one bit each: bit 0 is processor 0. Pinning shows here
// because it narrows the mask of the whole process, not just of one thread.
DWORD_PTR ProcessMask() {
    DWORD_PTR process = 0, system = 0;
    ::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system);
    return process;
}

TEST(WineCpu, PinsOneProcessorAndRestoresTheMask) {
    platform::win32::Win32Processor processor;
    // Unpin must bring back exactly this mask, which need not cover all processors if the process
    // was started with fewer.
    const DWORD_PTR before = ProcessMask();
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    // With 8 processors the last index is 7 and the mask expected after pinning is 1 << 7, or 128.
    const std::uint32_t last = info.dwNumberOfProcessors - 1;
    processor.Pin(last);
    if (last < 32) {
        EXPECT_EQ(ProcessMask(), DWORD_PTR{1} << last);
    }
    processor.Unpin();
    EXPECT_EQ(ProcessMask(), before);
    // An index beyond the processors pins processor 0.
    processor.Pin(31);
    // With 32 or more processors, 31 is a real index and the fallback to processor 0 does not
    // apply.
    if (info.dwNumberOfProcessors <= 31) {
        EXPECT_EQ(ProcessMask(), DWORD_PTR{1});
    }
    processor.Unpin();
    EXPECT_EQ(ProcessMask(), before);
}

TEST(WineCpu, CollectorReportsTheHostProcessor) {
    platform::win32::Win32Processor processor;
    // Everything below is read through CPUID, so the test stops here without it.
    ASSERT_TRUE(processor.CpuidSupported());
    platform::fake::FakePlatform none;  // registry, environment and network for the base class
    platform::Platform p = none.Get();
    p.processor = &processor;
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    // The collector gets its system facts from the fake, so the real ones are copied in; otherwise
    // they would not fit the real processor.
    none.os.systemInfo.numberOfProcessors = info.dwNumberOfProcessors;
    none.os.systemInfo.processorArchitecture = info.wProcessorArchitecture;
    none.os.systemInfo.processorRevision = info.wProcessorRevision;
    inventory::TOrdex_CPU cpu(nullptr, p);
    const DWORD_PTR before = ProcessMask();
    cpu.RefreshData(inventory::kAllScanObjects);
    // Scanning may pin the process to single processors and has to undo that before it returns.
    EXPECT_EQ(ProcessMask(), before);
    EXPECT_TRUE(cpu.DataAvailable());
    EXPECT_NE(cpu.Vendor(), inventory::cpu::cvNone);
    EXPECT_FALSE(cpu.CPUName().empty());
    EXPECT_GT(cpu.Frequency(), 0u);
    EXPECT_EQ(cpu.ThreadCount(), info.dwNumberOfProcessors);
    EXPECT_GE(cpu.CoreCount(), 1u);
    EXPECT_LE(cpu.CoreCount(), cpu.ThreadCount());
    // SSE2 belongs to the x86-64 baseline, so every processor that runs 64-bit code reports it.
    EXPECT_TRUE(cpu.Features().Standard.GetFeatureByName("SSE2").Value);
}

// Writes the real processor's capture to disk, loads it into a fake and compares the two, so that
// captured machines can stand in for real ones in other tests.
TEST(WineCpu, CaptureReadsBackAsTheSameProcessor) {
    platform::win32::Win32Processor processor;
    SYSTEM_INFO info{};
    ::GetNativeSystemInfo(&info);
    const auto files = platform::capture::CaptureProcessor(processor, info.dwNumberOfProcessors);
    const auto dir = std::filesystem::temp_directory_path() / "quillon-cpu-capture";
    // Files left by a run that stopped early would otherwise be loaded along with the new ones.
    std::filesystem::remove_all(dir);
    for (const auto& [name, bytes] : files) {
        std::filesystem::create_directories((dir / name).parent_path());
        // Binary mode keeps line feeds from growing into two bytes on Windows, and the unnamed
        // stream closes at once, so the file is complete before it is loaded.
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    platform::fake::FakeProcessor loaded;
    ASSERT_TRUE(platform::capture::LoadCapturedProcessor(loaded, dir.string()));
    // At most 32 processors are captured: 8 give 8, 64 give 32.
    EXPECT_EQ(loaded.dump.processors.size(), std::min<DWORD>(info.dwNumberOfProcessors, 32));
    EXPECT_TRUE(loaded.relationshipsEx.has_value());
    const auto live = processor.Cpuid(1, 0);
    // Only EAX of leaf 1 is compared. It holds family, model and stepping, while EBX carries the
    // APIC ID, which depends on the processor the thread happens to run on.
    EXPECT_EQ(loaded.dump.processors[0].Get(1).eax, live.eax);
    std::filesystem::remove_all(dir);
}

}  // namespace
