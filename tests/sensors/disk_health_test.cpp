/*
 * Drives DiskInfoWrapper against a fake DiskInfo.dll whose exports are plain functions in the test
 * itself. Those functions share the global `g`: a test puts drives, a handle or a count into it,
 * runs a query, then reads back the call log and the arguments left there. The wrapper reaches
 * them through a FakeModuleLoader, which also counts loads, so the fixture can check after each of
 * its tests that the library was freed. The later tests take exports away, or the whole library,
 * and expect a failed result with unknown values.
 */
#include "sensors/disk_health.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sensors/disk_info_record.h"
#include "platform/fake/fake_modules.h"

namespace sensors {
namespace {

using platform::fake::FakeLibrary;
using platform::fake::FakeModuleLoader;
using Exports = std::map<std::string, void*>;

template <typename Fn>
void* ExportOf(Fn* fn) {
    // The export table holds untyped pointers, so a function pointer needs reinterpret_cast here;
    // no implicit or static conversion exists between the two.
    return reinterpret_cast<void*>(fn);
}

// One drive as the fake library reports it: the fields it writes into the record and its answer.
struct FakeDrive {
    // Pairs of byte offset and value. An offset that is not listed is not written, so the record
    // keeps the zero the caller put there.
    std::vector<std::pair<std::size_t, std::int32_t>> fields;
    // Returned by GetDiskInfo; 0 stands for a refused record even when the fields were filled in.
    std::int32_t answer = 1;
};

// Has to be global because the exports carry no context pointer of the test. SetUp assigns a fresh
// one, so nothing leaks from one test into the next.
struct LibraryState {
    // A marker that is compared but not dereferenced; a test sets it to null to make creation
    // fail.
    void* handle = reinterpret_cast<void*>(std::uintptr_t{0x5000});
    std::vector<FakeDrive> drives;
    std::int32_t count = -2;  // -2: the number of drives
    std::vector<std::string> calls;
    std::vector<std::int32_t> initArgs;
    // Sticky: the exports only OR into it, so one wrong handle anywhere in a test is still visible
    // in TearDown.
    bool foreignHandle = false;
} g;

void* CreateAtaSmart() {
    g.calls.push_back("Create");
    return g.handle;
}
void InitAtaSmart(void* h, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                  std::int32_t f) {
    g.calls.push_back("Init");
    g.foreignHandle |= h != g.handle;
    g.initArgs = {a, b, c, d, e, f};
}
std::int32_t GetDiskCount(void* h) {
    g.calls.push_back("Count");
    g.foreignHandle |= h != g.handle;
    return g.count == -2 ? static_cast<std::int32_t>(g.drives.size()) : g.count;
}
// Checks the buffer before filling it, then plays the drive at `index`. The position in the list
// and the drive number inside the record are separate things, and the wrapper has to match on the
// latter.
std::int32_t GetDiskInfo(void* h, std::int32_t index, void* record) {
    g.calls.push_back("Info" + std::to_string(index));
    g.foreignHandle |= h != g.handle;
    auto* bytes = static_cast<std::uint8_t*>(record);
    for (std::size_t i = 0; i < diskinfo::kRecordSize; ++i) {
        if (bytes[i] != 0) {
            ADD_FAILURE() << "record not zero-filled at byte " << i;
            // One failure per record is enough; without the break a dirty buffer would report each
            // of its bytes.
            break;
        }
    }
    // The mark also exposes a buffer that is reused without clearing: the next call would find
    // 0xAB in its last byte.
    bytes[diskinfo::kRecordSize - 1] = 0xAB;  // the whole record is ours to write
    // at() throws for an index outside the list, so a query that reads beyond the drives fails the
    // test instead of reading stray memory.
    const FakeDrive& drive = g.drives.at(static_cast<std::size_t>(index));
    for (const auto& [offset, value] : drive.fields) {
        std::memcpy(bytes + offset, &value, sizeof value);
    }
    return drive.answer;
}
void DestroyAtaSmart(void* h) {
    g.calls.push_back("Destroy");
    g.foreignHandle |= h != g.handle;
}

Exports AllExports() {
    return {{"CreateAtaSmart", ExportOf(&CreateAtaSmart)},
            {"InitAtaSmart", ExportOf(&InitAtaSmart)},
            {"GetDiskCount", ExportOf(&GetDiskCount)},
            {"GetDiskInfo", ExportOf(&GetDiskInfo)},
            {"DestroyAtaSmart", ExportOf(&DestroyAtaSmart)}};
}

// A drive whose six figures are all different, so a swapped field shows.
FakeDrive Drive(std::int32_t number, std::int32_t base) {
    using namespace diskinfo;
    return FakeDrive{{{kOffsetDriveNumber, number},
                      {kOffsetPowerOnHours, base + 1},
                      {kOffsetPowerOnHours2, base + 2},
                      {kOffsetTemperature, base + 3},
                      {kOffsetWrittenGB, base + 4},
                      {kOffsetReadGB, base + 5},
                      {kOffsetRemainingLife, base + 6}}};
}

class DiskHealthTest : public ::testing::Test {
  protected:
    // Resets `g` before anything can call an export, then registers the library under its full
    // path in the program folder.
    void SetUp() override {
        g = LibraryState{};
        // Only in the program folder: a load by full path of the bare name would not find it.
        library = loader.AddLibrary(loader.programFolder + "DiskInfo.dll", AllExports());
    }
    void TearDown() override {
        EXPECT_EQ(library->Loaded(), 0) << "the library must be freed after every query";
        EXPECT_FALSE(g.foreignHandle);
    }
    // Must stay ahead of `wrapper`, which is constructed from it: members are built in declaration
    // order and destroyed in reverse.
    FakeModuleLoader loader;
    std::shared_ptr<FakeLibrary> library;
    DiskInfoWrapper wrapper{loader};
};

TEST_F(DiskHealthTest, MatchingDriveGivesItsSixValues) {
    // Number 3 comes first, so the query must read and reject record 0 before it accepts record 1.
    // Base 200 then gives 201 to 206.
    g.drives = {Drive(3, 100), Drive(1, 200)};

    const DiskHealthResult result = wrapper.QueryDiskHealth(1);

    EXPECT_TRUE(result.Success);
    EXPECT_EQ(result.Values.PowerOnHours, 201);
    EXPECT_EQ(result.Values.PowerOnHours2, 202);
    EXPECT_EQ(result.Values.Temperature, 203);
    EXPECT_EQ(result.Values.WrittenGB, 204);
    EXPECT_EQ(result.Values.ReadGB, 205);
    EXPECT_EQ(result.Values.RemainingLife, 206);
    EXPECT_EQ(loader.requests, std::vector<std::string>{"DiskInfo.dll"});
    EXPECT_EQ(g.initArgs, (std::vector<std::int32_t>{-1, -1, -1, -1, -1, 0}));
    EXPECT_EQ(g.calls, (std::vector<std::string>{"Create", "Init", "Count", "Info0", "Info1", "Destroy"}));
}

TEST_F(DiskHealthTest, StopsAtTheFirstMatch) {
    // Both drives carry number 0. Temperature 13 is 10 + 3 from the first, and the log has no
    // Info1.
    g.drives = {Drive(0, 10), Drive(0, 20)};
    const DiskHealthResult result = wrapper.QueryDiskHealth(0);
    EXPECT_TRUE(result.Success);
    EXPECT_EQ(result.Values.Temperature, 13);
    EXPECT_EQ(g.calls, (std::vector<std::string>{"Create", "Init", "Count", "Info0", "Destroy"}));
}

TEST_F(DiskHealthTest, ValuesAreCopiedRawIncludingNegativesAndZeros) {
    using namespace diskinfo;
    g.drives = {FakeDrive{{{kOffsetDriveNumber, 2}, {kOffsetTemperature, -5}, {kOffsetPowerOnHours, -1}}}};
    const DiskHealthResult result = wrapper.QueryDiskHealth(2);
    ASSERT_TRUE(result.Success);
    // A raw -1 equals the value used for unknown, so a caller can tell the two apart only by
    // Success.
    EXPECT_EQ(result.Values, (DiskHealth{-5, 0, -1, 0, 0, 0}));
}

TEST_F(DiskHealthTest, NoMatchingDriveFailsWithUnknownValues) {
    struct Case {
        const char* name;
        std::vector<FakeDrive> drives;
        std::int32_t count;
    };
    FakeDrive refused = Drive(4, 0);
    refused.answer = 0;  // the number matches, but the library reported failure
    const std::vector<Case> cases = {
        {"other drives", {Drive(0, 0), Drive(1, 0)}, -2},
        {"no drives", {}, -2},
        {"negative count", {Drive(4, 0)}, -7},
        {"record refused", {refused}, -2},
    };
    for (const Case& c : cases) {
        g.drives = c.drives;
        g.count = c.count;
        // SetUp runs once for the whole loop. Without clearing, the Destroy of the previous case
        // could satisfy the check below.
        g.calls.clear();
        const DiskHealthResult result = wrapper.QueryDiskHealth(4);
        EXPECT_FALSE(result.Success) << c.name;
        EXPECT_EQ(result.Values, DiskHealth{}) << c.name;
        EXPECT_EQ(g.calls.back(), "Destroy") << c.name;
        EXPECT_EQ(library->Loaded(), 0) << c.name;
    }
    // Pins the default that the comparisons in the loop rely on: unknown is -1 in each field, not
    // 0.
    EXPECT_EQ(DiskHealth{}, (DiskHealth{-1, -1, -1, -1, -1, -1}));
}

TEST_F(DiskHealthTest, EachRecordStartsZeroed) {
    // The second drive writes only its number; nothing of the first may show through.
    using namespace diskinfo;
    // A buffer carried over from the first drive would show 503 as the temperature instead of 0.
    g.drives = {Drive(0, 500), FakeDrive{{{kOffsetDriveNumber, 1}}}};
    const DiskHealthResult result = wrapper.QueryDiskHealth(1);
    ASSERT_TRUE(result.Success);
    EXPECT_EQ(result.Values, (DiskHealth{0, 0, 0, 0, 0, 0}));
}

TEST_F(DiskHealthTest, ZeroHandleFreesTheLibraryAndFails) {
    g.handle = nullptr;
    g.drives = {Drive(0, 0)};
    const DiskHealthResult result = wrapper.QueryDiskHealth(0);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Values, DiskHealth{});
    // With no handle there is nothing to initialise or destroy, so Create is the only call;
    // TearDown still checks that the library was freed.
    EXPECT_EQ(g.calls, std::vector<std::string>{"Create"});
}

TEST_F(DiskHealthTest, EachQueryIsItsOwnSession) {
    g.drives = {Drive(0, 0)};
    EXPECT_TRUE(wrapper.QueryDiskHealth(0).Success);
    EXPECT_TRUE(wrapper.QueryDiskHealth(0).Success);
    EXPECT_EQ(library->loads, 2);
    EXPECT_FALSE(wrapper.IsLoaded());
}

// The parameter is the name of the one export left out.
class DiskHealthMissingExport : public DiskHealthTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DiskHealthMissingExport, LibraryIsFreedAndQueryFails) {
    Exports exports = AllExports();
    exports.erase(GetParam());
    // Uses its own loader, because the fixture's library has the full set of exports.
    FakeModuleLoader incomplete;
    const auto incompleteLibrary = incomplete.AddLibrary("DiskInfo.dll", exports);
    DiskInfoWrapper local(incomplete);
    g.drives = {Drive(0, 0)};

    EXPECT_FALSE(local.LoadDiskHealthLibrary());
    EXPECT_EQ(incompleteLibrary->Loaded(), 0);
    const DiskHealthResult result = local.QueryDiskHealth(0);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Values, DiskHealth{});
    EXPECT_EQ(incompleteLibrary->Loaded(), 0);
    // No export may run until the whole set has resolved; otherwise a session could be created
    // that cannot be closed.
    EXPECT_TRUE(g.calls.empty());
}

// The names must match the keys in AllExports: erasing an unknown key removes nothing, and the
// load would then succeed.
INSTANTIATE_TEST_SUITE_P(EachExport, DiskHealthMissingExport,
                         ::testing::Values("CreateAtaSmart", "InitAtaSmart", "GetDiskCount", "GetDiskInfo",
                                           "DestroyAtaSmart"));

TEST(DiskHealthLibraryAbsent, QueryFails) {
    FakeModuleLoader empty;
    DiskInfoWrapper wrapper(empty);
    const DiskHealthResult result = wrapper.QueryDiskHealth(0);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Values, DiskHealth{});
    EXPECT_EQ(empty.requests, std::vector<std::string>{"DiskInfo.dll"});
}

}  // namespace
}  // namespace sensors
