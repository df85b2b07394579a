// The memory collector over the seam, the RAM page's memory figures and the captured form memory.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "inventory/memory.h"
#include "inventory/memory_figures.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/memory_capture.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;

// The free figures are different fractions of their totals, a half and a quarter, so a collector
// that swaps two fields cannot pass by accident.
platform::MemoryStatusFigures Status(std::uint64_t totalPhys, std::uint64_t totalPageFile) {
    platform::MemoryStatusFigures s;
    s.memoryLoad = 41;
    s.totalPhys = totalPhys;
    s.availPhys = totalPhys / 2;
    s.totalPageFile = totalPageFile;
    s.availPageFile = totalPageFile / 4;
    s.totalVirtual = 0x7FFFFFFE0000;
    s.availVirtual = 0x7FFF00000000;
    return s;
}

// The system counts these figures in pages, and the last field is the page size. A limit of 200
// pages of 4096 bytes is 819200 bytes. The counts all differ, so each getter is tied to its own
// field.
TEST(MemoryCollector, PerformanceCountsAreMultipliedByTheirPageSize) {
    platform::fake::FakePlatform machine;
    machine.memory.performance = platform::PerformanceFigures{100, 200, 30, 4, 5, 4096};
    TOrdex_Memory memory(nullptr, machine.Get());
    memory.RefreshData(kAllScanObjects);
    EXPECT_EQ(memory.CurrentCommitCharge(), 100u * 4096);
    EXPECT_EQ(memory.LimitCommitCharge(), 200u * 4096);
    EXPECT_EQ(memory.SystemCache(), 30u * 4096);
    EXPECT_EQ(memory.PagedPool(), 4u * 4096);
    EXPECT_EQ(memory.NonPagedPool(), 5u * 4096);
    // One answered call is enough: the status and address space figures are not available on this
    // machine.
    EXPECT_TRUE(memory.DataAvailable());
}

// The older call reports 4294967295, the largest 32-bit number, while the newer one reports 32
// GiB, so the total tells which of the two was used.
TEST(MemoryCollector, StatusExWinsOverTheOlderCallWhichIsTheFallback) {
    platform::fake::FakePlatform machine;
    machine.memory.statusEx = Status(34359738368ull, 40000000000ull);
    machine.memory.statusLegacy = Status(4294967295ull, 4294967295ull);
    TOrdex_Memory memory(nullptr, machine.Get());
    memory.RefreshData(kAllScanObjects);
    EXPECT_EQ(memory.PhysicalTotal(), 34359738368ull);
    EXPECT_EQ(memory.PhysicalFree(), 17179869184ull);
    EXPECT_EQ(memory.PageFileTotal(), 40000000000ull);
    EXPECT_EQ(memory.PageFileFree(), 10000000000ull);
    EXPECT_EQ(memory.VirtualTotal(), 0x7FFFFFFE0000ull);
    EXPECT_EQ(memory.VirtualFree(), 0x7FFF00000000ull);
    EXPECT_EQ(memory.MemoryLoad(), 41u);

    // With the newer answer gone, the same collector must turn to the older one at its next
    // refresh and not keep the 32 GiB.
    machine.memory.statusEx.reset();
    memory.RefreshData(kAllScanObjects);
    EXPECT_EQ(memory.PhysicalTotal(), 4294967295ull);
}

TEST(MemoryCollector, AddressSpaceFromTheNativeSystemInformation) {
    platform::fake::FakePlatform machine;
    // The fields are page size, allocation granularity, and the lowest and highest application
    // address.
    machine.memory.addressSpace = platform::AddressSpaceFigures{4096, 65536, 0x10000, 0x7FFFFFFEFFFF};
    TOrdex_Memory memory(nullptr, machine.Get());
    memory.RefreshData(kAllScanObjects);
    EXPECT_EQ(memory.PageSize(), 4096u);
    EXPECT_EQ(memory.AllocGranularity(), 65536u);
    EXPECT_EQ(memory.MinAppAddress(), 0x10000u);
    EXPECT_EQ(memory.MaxAppAddress(), 0x7FFFFFFEFFFFu);
}

// Figures are not kept when a call stops answering. This differs from the Secure Boot state of the
// BIOS collector, which survives a refresh that finds nothing.
TEST(MemoryCollector, FiguresOfCallsThatBecameUnavailableGoBackToZero) {
    platform::fake::FakePlatform machine;
    machine.memory.performance = platform::PerformanceFigures{100, 200, 30, 4, 5, 4096};
    machine.memory.statusEx = Status(8ull << 30, 9ull << 30);
    machine.memory.addressSpace = platform::AddressSpaceFigures{4096, 65536, 0x10000, 0x7FFFFFFEFFFF};
    TOrdex_Memory memory(nullptr, machine.Get());
    memory.RefreshData(kAllScanObjects);
    // A default FakeMemoryStatus has none of the answers set, so all the calls become unavailable
    // at once.
    machine.memory = platform::fake::FakeMemoryStatus();
    memory.RefreshData(kAllScanObjects);
    EXPECT_EQ(memory.PhysicalTotal(), 0u);
    EXPECT_EQ(memory.LimitCommitCharge(), 0u);
    EXPECT_EQ(memory.PageSize(), 0u);
    // DataAvailable says that a refresh has run, not that it found any figures.
    EXPECT_TRUE(memory.DataAvailable());
}

// Size is in megabytes and SizeB is the same size in bytes. The value is widened to 64 bits before
// the shift, because 16384 MB shifted by 20 is 2^34 and would not fit 32 bits.
TSMBIOS_MemoryDevice Module(const char* bank, std::uint32_t sizeMb, const char* maker,
                            std::uint16_t maxSpeed) {
    TSMBIOS_MemoryDevice d;
    d.BankLocator = bank;
    d.Size = sizeMb;
    d.SizeB = std::uint64_t{sizeMb} << 20;
    d.Manufacturer = maker;
    d.MaxSpeed = maxSpeed;
    return d;
}

// The first argument is the sum over the modules and the second the total the system reports. A
// sum of 0 means that no module is known and selects the second.
TEST(MemoryFigures, CapacityComesFromTheModulesElseFromTheSystem) {
    // Two 16 GiB modules: 32 GB even though the system sees a little less.
    EXPECT_EQ(PhysicalCapacity(32ull << 30, 34242076672ull), 32ull << 30);
    EXPECT_EQ(PhysicalCapacity(0, 17041981440ull), 17041981440ull);
}

// A slot is empty when its size is 0, and it then gets no line. A speed of 0 does not drop the
// module and is printed as "0 MHz". Sizes are divided by 1024, so 16384 MB reads "16 GB", and each
// line, the last included, ends with a CR LF pair.
TEST(MemoryFigures, ModuleLinesLeaveOutEmptySlots) {
    const std::vector<TSMBIOS_MemoryDevice> devices = {
        Module("BANK 0", 16384, "Samsung", 3200), Module("BANK 1", 0, "", 0),  // empty slot
        Module("BANK 2", 16384, "Kingston", 0),                                // table before 2.3: no speed
    };
    EXPECT_EQ(MemoryModuleLines(devices),
              "BANK 0: 16 GB (Samsung, 3200 MHz)\r\nBANK 2: 16 GB (Kingston, 0 MHz)\r\n");
    EXPECT_EQ(MemoryModuleLines({}), "");
}

TEST(MemoryFigures, PageFiguresWithoutSmbiosFallBackToTheSystem) {
    platform::fake::FakePlatform machine;
    machine.memory.statusEx = Status(17041981440ull, 19000000000ull);
    TOrdex_Memory memory(nullptr, machine.Get());
    memory.RefreshData(kAllScanObjects);
    // This collector is never refreshed, so it knows no modules. That forces the fallback for the
    // capacity and leaves type and module list empty.
    TOrdex_SMBIOS smbios(nullptr, machine.Get());
    const TMemoryPageFigures f = MemoryPageFigures(smbios, memory);
    // 17041981440 bytes are 15.87 GiB and are rounded to 16.
    EXPECT_EQ(f.PhysicalCapacity, "16 GB");
    EXPECT_EQ(f.PhysicalType, "");
    EXPECT_EQ(f.Modules, "");
    // The virtual capacity comes from the page file total: 19000000000 bytes are 17.7 GiB, shown
    // as 18.
    EXPECT_EQ(f.VirtualCapacity, "18 GB");
}

// The answers are turned into text and read into an empty status. One field of each group is then
// compared, picked so that small and 64-bit numbers both make the trip.
TEST(MemoryCapture, WrittenAnswersReadBackTheSame) {
    platform::fake::FakeMemoryStatus live;
    live.performance = platform::PerformanceFigures{1, 2, 3, 4, 5, 4096};
    live.statusEx = Status(8ull << 30, 9ull << 30);
    live.addressSpace = platform::AddressSpaceFigures{4096, 65536, 0x10000, 0x7FFFFFFEFFFF};
    platform::fake::FakeMemoryStatus loaded;
    platform::capture::ApplyMemoryText(loaded, platform::capture::CaptureMemoryText(live));
    // The groups are optional and are dereferenced below, so the test has to stop here if one is
    // missing.
    ASSERT_TRUE(loaded.performance && loaded.statusEx && loaded.addressSpace);
    EXPECT_FALSE(loaded.statusLegacy);  // not captured: stays unavailable
    EXPECT_EQ(loaded.performance->commitLimit, 2u);
    EXPECT_EQ(loaded.statusEx->totalPageFile, 9ull << 30);
    EXPECT_EQ(loaded.addressSpace->maximumApplicationAddress, 0x7FFFFFFEFFFFu);
}

// A line that cannot be read is skipped without harming its neighbours, and both LF and CR LF end
// a line. One good line brings the whole statusEx group into being, with its other fields at 0.
// The line for the older status has an invalid number, so that group is not created at all.
TEST(MemoryCapture, ForgivesLinesItCannotRead) {
    platform::fake::FakeMemoryStatus loaded;
    platform::capture::ApplyMemoryText(
        loaded,
        "statusEx.totalPhys=123\r\nstatusEx.availPhys=x\nnonsense\n"
        "unknown.key=5\nstatus.memoryLoad=-1\nstatusEx.memoryLoad=4294967296\n");
    ASSERT_TRUE(loaded.statusEx);
    EXPECT_EQ(loaded.statusEx->totalPhys, 123u);
    EXPECT_EQ(loaded.statusEx->availPhys, 0u);
    EXPECT_EQ(loaded.statusEx->memoryLoad, 0u);  // does not fit 32 bits
    EXPECT_FALSE(loaded.statusLegacy);
    EXPECT_FALSE(loaded.performance);
}

TEST(MemoryCapture, ACapturedMachineFolderAnswersFromItsMemoryText) {
    const auto folder = std::filesystem::temp_directory_path() / "quillon-memory-capture-test";
    std::filesystem::create_directories(folder);
    // The stream is a temporary that ends with this statement, so the file is written and closed
    // before the folder is loaded.
    std::ofstream(folder / "memory.txt")
        << "statusEx.totalPhys=17041981440\nstatusEx.totalPageFile=19000000000\n";
    platform::fake::FakePlatform machine;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(machine, folder.string()));
    // Loading has copied the text into the fake machine, so the folder can go before the collector
    // asks for anything.
    std::filesystem::remove_all(folder);
    TOrdex_Memory memory(nullptr, machine.Get());
    memory.RefreshData(kAllScanObjects);
    EXPECT_EQ(memory.PhysicalTotal(), 17041981440ull);
    EXPECT_EQ(memory.PageFileTotal(), 19000000000ull);
    // The text has no performance lines, so that group stays unavailable and its figures are 0.
    EXPECT_EQ(memory.LimitCommitCharge(), 0u);
}

}  // namespace
