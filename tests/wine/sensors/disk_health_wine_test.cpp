// The disk-health loader against real DLLs through the Win32 module loader.
#include <windows.h>

#include <gtest/gtest.h>

#include "inventory/storage.h"
#include "platform/win32/handles.h"
#include "platform/win32/make_platform.h"
#include "platform/win32/proc_address.h"
#include "sensors/disk_health.h"
#include "wine/sensors/library_paths.h"

namespace sensors {
namespace {

using wine::IsLoaded;
using wine::RedirectingLoader;
using wine::TestFolder;

TEST(DiskHealthWine, MatchingDriveGivesItsValuesAndTheLibraryIsFreed) {
    RedirectingLoader loader(TestFolder() + "diskinfo_two_drives.dll");
    DiskInfoWrapper wrapper(loader);

    const DiskHealthResult result = wrapper.QueryDiskHealth(2);

    EXPECT_TRUE(result.Success);
    EXPECT_EQ(result.Values, (DiskHealth{-1, 88, 0, 4321, 34, 12}));
    EXPECT_EQ(loader.names, std::vector<std::string>{"DiskInfo.dll"});
    EXPECT_FALSE(IsLoaded(L"diskinfo_two_drives.dll"));

    const DiskHealthResult first = wrapper.QueryDiskHealth(0);
    EXPECT_TRUE(first.Success);
    EXPECT_EQ(first.Values, (DiskHealth{31, 97, 1200, 0, 1500, 900}));
}

TEST(DiskHealthWine, UnknownDriveFailsWithUnknownValuesAndDestroysTheContext) {
    // Our own reference keeps the library's state readable after the wrapper has freed it.
    const std::wstring path = platform::win32::Widen(TestFolder() + "diskinfo_two_drives.dll");
    platform::win32::UniqueModule held(::LoadLibraryW(path.c_str()));
    ASSERT_TRUE(held);
    using CountFn = std::int32_t (*)();
    const auto openContexts = platform::win32::ProcAddress<CountFn>(held.Get(), "TestOpenContexts");
    ASSERT_NE(openContexts, nullptr);

    RedirectingLoader loader(TestFolder() + "diskinfo_two_drives.dll");
    DiskInfoWrapper wrapper(loader);
    const DiskHealthResult result = wrapper.QueryDiskHealth(5);

    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Values, (DiskHealth{-1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(openContexts(), 0);
    EXPECT_TRUE(wrapper.QueryDiskHealth(0).Success);
    EXPECT_EQ(openContexts(), 0);
}

// The program's own library beside the program: it reports exactly the fixed disks the storage
// collector finds in this process, each under its drive number, and nothing for another number.
TEST(DiskHealthWine, ProgramLibraryReportsTheCollectorsDisks) {
    RedirectingLoader loader(wine::ProgramBinFolder() + std::string(DiskInfoWrapper::kLibraryName));
    DiskInfoWrapper wrapper(loader);
    ASSERT_TRUE(wrapper.LoadDiskHealthLibrary());
    EXPECT_TRUE(IsLoaded(L"DiskInfo.dll"));
    wrapper.UnloadDiskHealthLibrary();
    EXPECT_FALSE(IsLoaded(L"DiskInfo.dll"));

    const auto owner = platform::win32::MakeWin32Platform();
    inventory::TOrdex_Storage storage(nullptr, owner->Get());
    storage.SetSendSmartEnable(false);
    storage.RefreshData(inventory::kAllScanObjects);
    std::vector<std::int32_t> disks;
    for (int i = 0; i < storage.PhysicalCount(); ++i) {
        const inventory::TDeviceInfo r = storage.GetPhysInfo(i);
        if (r.Kind == inventory::TDeviceInfoKind::dikPhysicalDrive && r.DeviceType == 7) {
            disks.push_back(static_cast<std::int32_t>(r.Device));
        }
    }
    for (const std::int32_t n : disks) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(wrapper.QueryDiskHealth(n).Success);
        EXPECT_FALSE(IsLoaded(L"DiskInfo.dll"));
    }
    const DiskHealthResult absent = wrapper.QueryDiskHealth(255);
    EXPECT_FALSE(absent.Success);
    EXPECT_EQ(absent.Values, DiskHealth{});
    EXPECT_FALSE(IsLoaded(L"DiskInfo.dll"));
}

TEST(DiskHealthWine, LibraryMissingFromTheProgramFolderFails) {
    // Nothing named DiskInfo.dll lies beside the test program or in System32.
    platform::win32::Win32ModuleLoader loader;
    DiskInfoWrapper wrapper(loader);
    EXPECT_FALSE(wrapper.QueryDiskHealth(0).Success);
}

}  // namespace
}  // namespace sensors
