// The disk-health loader against real DLLs through the Win32 module loader.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/handles.h"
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

TEST(DiskHealthWine, StandInLibraryKnowsNoDrive) {
    RedirectingLoader loader(wine::ProgramBinFolder() + std::string(DiskInfoWrapper::kLibraryName));
    DiskInfoWrapper wrapper(loader);
    ASSERT_TRUE(wrapper.LoadDiskHealthLibrary());
    EXPECT_TRUE(IsLoaded(L"DiskInfo.dll"));
    wrapper.UnloadDiskHealthLibrary();
    EXPECT_FALSE(IsLoaded(L"DiskInfo.dll"));

    const DiskHealthResult result = wrapper.QueryDiskHealth(0);
    EXPECT_FALSE(result.Success);
    EXPECT_EQ(result.Values, DiskHealth{});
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
