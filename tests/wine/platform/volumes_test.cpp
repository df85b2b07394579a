// The drive letters on a real (or Wine) system: the system drive is a fixed NTFS-like volume with
// space, a letter that does not exist answers as such, and the collector agrees with the calls.
#include <windows.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "core/text.h"
#include "inventory/disk.h"
#include "platform/win32/make_platform.h"
#include "platform/win32/win32_volumes.h"

namespace platform::win32 {
namespace {

// Puts the same volume queries to a drive that exists and to a letter that does not, then runs the
// disk collector over the platform and compares its view of the system drive. The tests share no
// state and change nothing on the drives. They need the system drive to be C:, and the second
// needs one unused letter between E and Y.
TEST(Win32Volumes, SystemDriveIsAFixedVolumeWithSpace) {
    Win32Volumes volumes;
    const auto roots = volumes.LogicalDriveStrings();
    ASSERT_NE(std::find(roots.begin(), roots.end(), "C:\\"), roots.end());
    EXPECT_EQ(volumes.DriveType("C:\\"), kDriveFixed);
    const auto space = volumes.DiskFreeSpaceEx("C:\\");
    ASSERT_TRUE(space);
    EXPECT_GT(space->totalBytes, 0u);
    // The free space is what the calling user may use, which a quota can reduce, so it is bounded
    // by the total and not compared with a fixed figure.
    EXPECT_LE(space->freeBytesAvailable, space->totalBytes);
    const auto clusters = volumes.DiskFreeSpace("C:\\");
    ASSERT_TRUE(clusters);
    EXPECT_GT(clusters->bytesPerSector, 0u);
    const auto info = volumes.VolumeInformationOf("C:\\");
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->fileSystem.empty());
    EXPECT_FALSE(volumes.UniversalName("C:\\"));  // a local drive has no share
}

TEST(Win32Volumes, ALetterWithoutADriveFailsEveryQuery) {
    Win32Volumes volumes;
    const auto roots = volumes.LogicalDriveStrings();
    std::string missing;
    // Goes down from Y to E and stops at the first letter not in the list; with Y in use, X is
    // tried next.
    for (char letter = 'Y'; letter > 'D' && missing.empty(); --letter) {
        const std::string root{letter, ':', '\\'};
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) {
            missing = root;
        }
    }
    ASSERT_FALSE(missing.empty());
    EXPECT_EQ(volumes.DriveType(missing), kDriveNoRootDir);
    EXPECT_FALSE(volumes.DiskFreeSpaceEx(missing));
    EXPECT_FALSE(volumes.VolumeInformationOf(missing));
}

TEST(Win32Volumes, CollectorDescribesTheSystemDrive) {
    // Declared before the collector, which is given a pointer from it, so it is destroyed after
    // it.
    const auto owner = MakeWin32Platform();
    inventory::TOrdex_Disk disk(nullptr, owner->Get());
    disk.RefreshData(inventory::kAllScanObjects);
    EXPECT_NE(disk.AvailableDisks().find('C'), std::string::npos);
    // The list holds bare letters, while SystemDisk and Drive include the colon.
    EXPECT_EQ(disk.AvailableDisks().find(':'), std::string::npos);
    EXPECT_EQ(disk.SystemDisk(), "C:");
    EXPECT_EQ(core::UpperCase(disk.Drive()), "C:");
    EXPECT_EQ(disk.MediaType(), inventory::dtFixed);
    EXPECT_TRUE(disk.MediaPresent());
    EXPECT_GT(disk.Capacity(), 0);
    EXPECT_EQ(disk.SerialNumber().size(), 9u);
}

}  // namespace
}  // namespace platform::win32
