// The processor collector over a fake machine: CPUID from a real register dump, the operating
// system's relationship records, registry overrides and WMI sockets.
#include <gtest/gtest.h>

#include <fstream>

#include "inventory/cpu.h"
#include "inventory/cpu/reference_dump.h"
#include "inventory/cpu/relationship_buffers.h"
#include "platform/fake/fake_platform.h"

namespace inventory {
namespace {

using platform::RegRoot;

constexpr std::string_view kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";

// A file that cannot be opened gives an empty text and no error here; the test then fails later,
// on its expectations.
platform::CpuidDump LoadDump(const std::string& relative) {
    std::ifstream in(cpu_test::CpuidFixtureRoot() / "libcpuid" / relative, std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    return platform::ParseCpuidDump(text);
}

class CpuCollectorTest : public ::testing::Test {
  protected:
    // The processor count comes from the dump so that the system and CPUID agree. The revision
    // holds the model in the high byte and the stepping in the low one: 0x9702 is model 151,
    // stepping 2.
    void UseDump(const std::string& relative, std::uint16_t revision) {
        machine.processor.dump = LoadDump(relative);
        machine.os.systemInfo.numberOfProcessors =
            static_cast<std::uint32_t>(machine.processor.dump.processors.size());
        machine.os.systemInfo.processorRevision = revision;
        machine.os.systemInfo.processorArchitecture = 9;
    }
    // The machine must be set up before this call, which reads everything at once. The reference
    // is valid until the next call replaces the collector.
    TOrdex_CPU& Refresh() {
        cpu = std::make_unique<TOrdex_CPU>(nullptr, machine.Get());
        cpu->RefreshData(kAllScanObjects);
        return *cpu;
    }

    // Declared before the collector, so it is destroyed after it; the collector is built on what
    // Get() returns.
    platform::fake::FakePlatform machine;
    std::unique_ptr<TOrdex_CPU> cpu;
};

TEST_F(CpuCollectorTest, HybridProcessorFromCpuidAndTheOperatingSystem) {
    UseDump("intel/x86-64/golden-cove/12th-gen-intel-core-i9-12900k.test", 0x9702);
    cpu_test::RelationshipBuffer b;
    for (int i = 0; i < 8; ++i) {
        // Eight cores with two threads each: the mask 3 moves up by two bits per core and fills
        // bits 0 to 15. Each has its own 1280 KB second-level cache.
        b.Core(std::uint64_t{3} << (2 * i), 1).Cache(1, 2, 48, 12).Cache(1, 1, 32).Cache(2, 0, 1280, 10);
    }
    for (int i = 0; i < 8; ++i) {
        // Eight cores with one thread each on bits 16 to 23. The second argument, 0 instead of 1,
        // sets them apart from the first eight.
        b.Core(std::uint64_t{1} << (16 + i), 0).Cache(1, 2, 32).Cache(1, 1, 64);
    }
    // These cores have no second-level cache of their own in the records, only two for the whole
    // group. The package mask has 24 bits, one for each of the 8 * 2 + 8 threads.
    b.Cache(2, 0, 2048, 16).Cache(2, 0, 2048, 16).Cache(3, 0, 30720, 12).Package(0xFFFFFF);
    machine.processor.relationshipsEx = b.Bytes();
    machine.wmi.Add("root\\CIMV2", "Win32_Processor", {{"SocketDesignation", "LGA1700"}, {"CPUStatus", "1"}});
    // Feeds the clock measurement: 320 here leads to the 3200 expected of Frequency().
    machine.processor.timeStampPerCounterTick = 320;
    const auto& c = Refresh();

    EXPECT_TRUE(c.DataAvailable());
    EXPECT_EQ(c.Vendor(), cpu::cvIntel);
    EXPECT_EQ(c.VendorShortName(), "Intel");
    EXPECT_EQ(c.Family(), 6u);
    EXPECT_EQ(c.Model(), 151u);
    EXPECT_EQ(c.Stepping(), 2u);
    EXPECT_EQ(c.CPUName(), "12th Gen Core i9-12900K");
    EXPECT_EQ(c.CodeName(), "Alder Lake-S Golden Cove + Gracemont");
    EXPECT_EQ(c.Technology(), "10 nm");
    EXPECT_EQ(c.Frequency(), 3200u);
    EXPECT_TRUE(c.Hybrid());
    EXPECT_EQ(c.CoreCount(), 16u);
    EXPECT_EQ(c.ThreadCount(), 24u);
    EXPECT_EQ(c.EfficiencyCoreCount(), 8u);
    EXPECT_EQ(c.CPUPhysicalCount(), 1u);
    EXPECT_EQ(c.SocketDesignation(), "LGA1700");
    // The operating system's caches replace those of CPUID: 16 L1 code caches, 8 + 2 L2 caches.
    const auto s = cpu::CacheSummary(c.Cache());
    EXPECT_EQ(s[0], 16u);
    EXPECT_EQ(s[2], 10u);
    // Entries 0 and 2 are counts, while entry 5 is a size, the 30720 given to the third-level
    // record.
    EXPECT_EQ(s[5], 30720u);
    EXPECT_EQ(c.Features().Instructions,
              "MMX, SSE, SSE2, SSE3, SSSE3, SSE4.1, SSE4.2, x86-64, VT-x, AES, AVX, AVX2, FMA3, SHA");
    EXPECT_TRUE(c.Features().Extended.GetFeatureByName("avx-vnni").Value);
    EXPECT_FALSE(c.Features().Extended.GetFeatureByName("AVX512F").Value);
    // Every CPUID query and the clock ran pinned to the chosen processor.
    ASSERT_FALSE(machine.processor.pins.empty());
    for (auto index : machine.processor.pins) {
        EXPECT_EQ(index, 0u);
    }
    // Back at zero: each pin was released again, so the thread is not left tied to one processor.
    EXPECT_EQ(machine.processor.pinDepth, 0);
}

TEST_F(CpuCollectorTest, FailedWmiQueryKeepsThePackagesOfTheOperatingSystem) {
    UseDump("intel/x86-64/haswell/intel-core-i7-4770-cpu.test", 0x3C03);
    cpu_test::RelationshipBuffer b;
    // The i7-4770 has four cores, but these records list two with two threads each. The counts
    // expected below therefore show that the records win over CPUID.
    b.Core(0x3).Core(0xC).Package(0xF);
    machine.processor.relationshipsEx = b.Bytes();
    machine.wmi.available = false;
    const auto& c = Refresh();
    EXPECT_EQ(c.CPUPhysicalCount(), 1u);
    // One package record stands in for the sockets that WMI could not list; only the designation
    // stays empty, because the records have no text for it.
    EXPECT_EQ(c.SocketCount(), 1u);
    EXPECT_EQ(c.CoreCount(), 2u);
    EXPECT_EQ(c.ThreadCount(), 4u);
    EXPECT_EQ(c.LogicalPerCore(), 2u);
    EXPECT_EQ(c.SocketDesignation(), "");
}

TEST_F(CpuCollectorTest, CpuidCachesStayWhenTheSystemListsNone) {
    UseDump("intel/x86-64/haswell/intel-core-i7-4770-cpu.test", 0x3C03);
    cpu_test::RelationshipBuffer b;
    // Cores and a package but no cache record. An empty list must not wipe the caches found
    // through CPUID, while a list with caches replaces them, as in the hybrid test.
    b.Core(0x3).Core(0xC).Core(0x30).Core(0xC0).Package(0xFF);
    machine.processor.relationshipsEx = b.Bytes();
    const auto& c = Refresh();
    EXPECT_EQ(c.Cache().Level1.Data.Size, 32u);
    EXPECT_EQ(c.Cache().Level2.Size, 256u);
    EXPECT_EQ(c.Cache().Level3.Size, 8192u);
    EXPECT_EQ(c.Cache().Level3.SharedWays, 1u);
    EXPECT_EQ(c.CoreCount(), 4u);
}

TEST_F(CpuCollectorTest, SharedWaysArePerPackage) {
    UseDump("intel/x86-64/haswell/intel-core-i7-4770-cpu.test", 0x3C03);
    cpu_test::RelationshipBuffer b;
    // Two packages with one core and one third-level cache each. Two caches over two packages give
    // 1; a total for the machine would give 2.
    b.Core(0x1).Core(0x2).Cache(3, 0, 8192, 16).Cache(3, 0, 8192, 16).Package(0x1).Package(0x2);
    machine.processor.relationshipsEx = b.Bytes();
    // With WMI off, the package count of 2 can only come from the records.
    machine.wmi.available = false;
    const auto& c = Refresh();
    EXPECT_EQ(c.CPUPhysicalCount(), 2u);
    EXPECT_EQ(c.Cache().Level3.SharedWays, 1u);
    EXPECT_EQ(c.CorePerPackage(), 1u);
}

TEST_F(CpuCollectorTest, AmdWithEmptyBrandTextNamedFromTheOlderTables) {
    UseDump("amd/k6/amd-k6-2-chomper.test", 0x080C);
    // The K6-2 reports its brand text; wipe the brand leaves to get the blank case.
    for (auto leaf : {0x80000002u, 0x80000003u, 0x80000004u}) {
        machine.processor.dump.processors[0].Set(leaf, 0, {});
    }
    const auto& c = Refresh();
    EXPECT_EQ(c.Vendor(), cpu::cvAmd);
    // No registry value is set in this test, so nothing fills the blank; the next test adds them.
    EXPECT_EQ(c.MarketingName(), "");
    EXPECT_EQ(c.CPUName(), "K6-2");
}

TEST_F(CpuCollectorTest, RegistryFillsWhatCpuidLeavesOpen) {
    UseDump("amd/k6/amd-k6-2-chomper.test", 0x080C);
    for (auto leaf : {0x80000002u, 0x80000003u, 0x80000004u}) {
        machine.processor.dump.processors[0].Set(leaf, 0, {});
    }
    machine.registry.Set(RegRoot::LocalMachine, kProcessorKey, "ProcessorNameString",
                         platform::MakeString("AMD-K6(tm) 3D processor"));
    machine.registry.Set(RegRoot::LocalMachine, kProcessorKey, "Identifier",
                         platform::MakeString("x86 Family 5 Model 8 Stepping 12"));
    // Of the eight bytes only 2C and 01 are not zero, and the revision text lists just those two
    // in hexadecimal: "2C, 01".
    machine.registry.Set(RegRoot::LocalMachine, kProcessorKey, "Update Revision",
                         platform::MakeBinary({0, 0, 0, 0, 0x2C, 0, 0, 0x01}));
    const auto& c = Refresh();
    EXPECT_EQ(c.MarketingName(), "AMD-K6(tm) 3D processor");
    // The short name drops AMD, (tm) and processor from the registry text. The hyphen after AMD
    // stays.
    EXPECT_EQ(c.CPUName(), "-K6 3D");
    EXPECT_EQ(c.GenericName(), "x86 Family 5 Model 8 Stepping 12");
    EXPECT_EQ(c.MicroCodeRevision(), "2C, 01");
}

TEST_F(CpuCollectorTest, WithoutCpuidOnlyTheOperatingSystemCounts) {
    // No dump is loaded either, so vendor and clock keep their empty values, cvNone and 0.
    machine.processor.cpuidSupported = false;
    machine.os.systemInfo.numberOfProcessors = 4;
    cpu_test::RelationshipBuffer b;
    // Each mask has two bits, which gives two cores and four threads, in line with the four
    // processors reported above.
    b.Core(0x3).Core(0xC).Package(0xF);
    machine.processor.relationshipsEx = b.Bytes();
    const auto& c = Refresh();
    EXPECT_FALSE(c.CPUIDSupported());
    EXPECT_EQ(c.Vendor(), cpu::cvNone);
    EXPECT_EQ(c.Frequency(), 0u);
    EXPECT_EQ(c.CoreCount(), 2u);
    EXPECT_EQ(c.ThreadCount(), 4u);
}

TEST_F(CpuCollectorTest, PinsTheChosenProcessorOrProcessorZero) {
    UseDump("intel/x86-64/haswell/intel-core-i7-4770-cpu.test", 0x3C03);
    cpu = std::make_unique<TOrdex_CPU>(nullptr, machine.Get());
    // The index must be set before the refresh. Refresh() builds a new collector and reads at
    // once, so it cannot be used here.
    cpu->SetCPUIndex(3);
    cpu->RefreshData(kAllScanObjects);
    EXPECT_EQ(machine.processor.pins.front(), 3u);
    EXPECT_EQ(cpu->APICID(), 3u);  // the fourth logical processor of the dump, not the first
}

TEST(CpuThermalZone, LastQualifyingZoneWins) {
    platform::fake::FakeWmi wmi;
    const char* cls = "Win32_PerfFormattedData_Counters_ThermalZoneInformation";
    // The reading is in tenths of a kelvin: 3232 is 323.2 K, less 273.15 gives 50.05.
    wmi.Add("root\\CIMV2", cls, {{"Name", "\\_TZ.THM0"}, {"HighPrecisionTemperature", "3232"}});  // 50 C
    wmi.Add("root\\CIMV2", cls,
            {{"Name", "\\_TZ.GFXZ"}, {"HighPrecisionTemperature", "3332"}});  // not a processor zone
    wmi.Add("root\\CIMV2", cls,
            {{"Name", "\\_TZ.CPUZ"}, {"HighPrecisionTemperature", "3000"}});  // 26.85 C: too cold
    // The two later zones are passed over, one for its name and one for its value, so the first
    // stays the last that qualifies. At 60.05 the GFXZ zone would otherwise have won.
    EXPECT_NEAR(GetThermalZoneCPUTemperature(&wmi), 50.05, 1e-9);
    wmi.available = false;
    // A failed query gives exactly 0, which the caller has to read as no temperature.
    EXPECT_EQ(GetThermalZoneCPUTemperature(&wmi), 0.0);
}

}  // namespace
}  // namespace inventory
