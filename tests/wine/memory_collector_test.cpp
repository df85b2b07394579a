// The memory collector through the Win32 memory seam against Wine's own memory status: the figures
// must agree in unit (bytes, the performance counts multiplied by their page size) and in size.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include "inventory/memory.h"
#include "platform/fake/fake_platform.h"
#include "platform/win32/win32_memory_status.h"

namespace {

TEST(WineMemory, CollectorAgreesWithTheSystemsMemoryStatus) {
    platform::fake::FakePlatform machine;
    platform::win32::Win32MemoryStatus status;
    platform::Platform p = machine.Get();
    p.memory = &status;
    inventory::TOrdex_Memory memory(nullptr, p);
    memory.RefreshData(inventory::kAllScanObjects);

    MEMORYSTATUSEX ex{};
    ex.dwLength = sizeof ex;
    ASSERT_TRUE(GlobalMemoryStatusEx(&ex));
    PERFORMANCE_INFORMATION perf{};
    perf.cb = sizeof perf;
    ASSERT_TRUE(GetPerformanceInfo(&perf, sizeof perf));
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);

    // Totals do not move while the test runs.
    EXPECT_EQ(memory.PhysicalTotal(), ex.ullTotalPhys);
    EXPECT_EQ(memory.PageFileTotal(), ex.ullTotalPageFile);
    EXPECT_EQ(memory.VirtualTotal(), ex.ullTotalVirtual);
    EXPECT_EQ(memory.LimitCommitCharge(), static_cast<std::uint64_t>(perf.CommitLimit) * perf.PageSize);
    EXPECT_EQ(memory.PageSize(), info.dwPageSize);
    EXPECT_EQ(memory.AllocGranularity(), info.dwAllocationGranularity);
    EXPECT_EQ(memory.MaxAppAddress(), reinterpret_cast<std::uintptr_t>(info.lpMaximumApplicationAddress));
    EXPECT_EQ(memory.MinAppAddress(), reinterpret_cast<std::uintptr_t>(info.lpMinimumApplicationAddress));

    // What is in use moves between the two readings: only its unit and its bounds are fixed.
    EXPECT_GT(memory.PhysicalTotal(), 0u);
    EXPECT_LE(memory.PhysicalFree(), memory.PhysicalTotal());
    EXPECT_LE(memory.PageFileFree(), memory.PageFileTotal());
    EXPECT_EQ(memory.CurrentCommitCharge() % perf.PageSize, 0u);
    EXPECT_GT(memory.CurrentCommitCharge(), 0u);
    EXPECT_LE(memory.CurrentCommitCharge(), memory.LimitCommitCharge());
    EXPECT_LE(memory.MemoryLoad(), 100u);
}

// The older call reports the same totals in a 64-bit process (no 4 GB cap there).
TEST(WineMemory, OlderStatusCallGivesTheSameTotals) {
    platform::win32::Win32MemoryStatus status;
    const auto ex = status.MemoryStatusEx();
    const auto legacy = status.MemoryStatusLegacy();
    ASSERT_TRUE(ex);
    ASSERT_TRUE(legacy);
    EXPECT_EQ(legacy->totalPhys, ex->totalPhys);
    EXPECT_EQ(legacy->totalPageFile, ex->totalPageFile);
    EXPECT_EQ(legacy->totalVirtual, ex->totalVirtual);
}

}  // namespace
