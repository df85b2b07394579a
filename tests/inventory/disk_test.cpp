// The logical-volume collector on a fake machine: a fixed system drive, a card reader and an optical
// drive without media, a mapped network share without a label of its own, and a substituted drive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/disk.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;
using platform::fake::FakeVolume;

constexpr std::uint32_t kNtfsFlags = 0x03E706FF;  // what an NTFS system volume of Windows 10 reports

// The figures agree with each other: a cluster is 8 * 512 = 4096 bytes, so 1,000,000 free clusters
// make 4,096,000,000 bytes and 30,000,000 clusters make 122,880,000,000. The first space figure is
// smaller than the total free space, which lets a test tell which of the two FreeSpace returns.
FakeVolume SystemVolume() {
    FakeVolume v;
    v.driveType = platform::kDriveFixed;
    v.clusters = platform::ClusterFigures{8, 512, 1'000'000, 30'000'000};
    v.space = platform::FreeSpaceFigures{4'000'000'000, 122'880'000'000, 4'096'000'000};
    v.information = platform::VolumeInformation{"System", 0x1A2B3C4D, 255, kNtfsFlags, "NTFS"};
    return v;
}

// Puts a TOrdex_Disk on top of a fake machine. The constructor body fills the machine after the
// collector has been built, so the collector has to look at the machine when it is asked, not when
// it is created.
class DiskTest : public ::testing::Test {
  protected:
    DiskTest() {
        machine.environment.windowsDirectory = "C:\\Windows";
        machine.os.systemDirectory = "C:\\Windows\\system32";
        // Added in lower case, while the tests expect "C" in the drive list and "C:" as the drive.
        machine.volumes.Add("c:\\", SystemVolume());
        machine.volumes.Add("D:\\", platform::fake::EmptyDrive(platform::kDriveRemovable));
        machine.volumes.Add("E:\\", platform::fake::EmptyDrive(platform::kDriveCdrom));
        FakeVolume share;
        share.driveType = platform::kDriveRemote;
        // Here too a cluster is 4096 bytes: 500 free clusters are 2,048,000 bytes and 1000 in all
        // are 4,096,000.
        share.clusters = platform::ClusterFigures{8, 512, 500, 1000};
        share.space = platform::FreeSpaceFigures{2'048'000, 4'096'000, 2'048'000};
        share.information = platform::VolumeInformation{"", 0x00C0FFEE, 255, 0x2F, "NTFS"};
        share.universalName = "\\\\nas\\media\\";
        machine.volumes.Add("Z:\\", share);
        // A substituted drive answers with the volume it points into and is no network drive.
        machine.volumes.Add("S:\\", SystemVolume());
        machine.registry.Set(platform::RegRoot::CurrentUser, std::string(kMountPointsKey) + "\\##nas#media",
                             "_LabelFromReg", platform::MakeString("Media share"));
    }

    // Tests that look at one drive only can leave this out, since SetDrive describes a drive
    // without an earlier refresh.
    TOrdex_Disk& Refreshed() {
        disk.RefreshData(kAllScanObjects);
        return disk;
    }

    // Must stay declared before disk, whose initializer calls machine.Get().
    platform::fake::FakePlatform machine;
    TOrdex_Disk disk{nullptr, machine.Get()};
};

// The letters are expected in the order the volumes were added, S after Z, so sorting them would
// break this test. No SetDrive is needed: the refresh itself selects and describes the system
// drive.
TEST_F(DiskTest, RefreshListsTheDrivesAndDescribesTheSystemDrive) {
    Refreshed();
    EXPECT_EQ(disk.AvailableDisks(), "CDEZS");
    EXPECT_EQ(disk.SystemDisk(), "C:");
    EXPECT_EQ(disk.Drive(), "C:");
    EXPECT_EQ(disk.VolumeLabel(), "System");
    EXPECT_TRUE(disk.DataAvailable());
}

TEST_F(DiskTest, NoDrivesLeavesTheDataUnavailable) {
    machine.volumes.drives.clear();
    Refreshed();
    EXPECT_EQ(disk.AvailableDisks(), "");
    EXPECT_FALSE(disk.DataAvailable());
}

// What the collector should report after SetDrive(drive). For a drive that is not on the network,
// uncPath is simply its root, such as "D:\".
struct DriveCase {
    const char* drive;
    TMediaType type;
    bool mediaPresent;
    std::int64_t capacity, freeSpace;
    std::uint32_t totalClusters;
    const char* fileSystem;
    const char* label;
    const char* serial;
    const char* uncPath;
};

// One collector goes through all the cases, so values left over from the drive before would show:
// D: follows the filled C: and must come out with zeros and empty texts. Q: was never added and
// gives dtNotExists, which differs from a known drive without media.
TEST_F(DiskTest, DescribesEachKindOfDrive) {
    const DriveCase cases[] = {
        {"C:", dtFixed, true, 122'880'000'000, 4'000'000'000, 30'000'000, "NTFS", "System", "1A2B-3C4D",
         "C:\\"},
        {"D:", dtRemovable, false, 0, 0, 0, "", "", "", "D:\\"},
        {"E:", dtCDROM, false, 0, 0, 0, "", "", "", "E:\\"},
        // The share has no label: Explorer's per-user record of the mount point gives it.
        {"Z:", dtRemote, true, 4'096'000, 2'048'000, 1000, "NTFS", "Media share", "00C0-FFEE",
         "\\\\nas\\media\\"},
        {"S:", dtFixed, true, 122'880'000'000, 4'000'000'000, 30'000'000, "NTFS", "System", "1A2B-3C4D",
         "S:\\"},
        {"Q:", dtNotExists, false, 0, 0, 0, "", "", "", "Q:\\"},
    };
    Refreshed();
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.drive);
        disk.SetDrive(c.drive);
        EXPECT_EQ(disk.Drive(), c.drive);
        EXPECT_EQ(disk.MediaType(), c.type);
        EXPECT_EQ(disk.MediaPresent(), c.mediaPresent);
        EXPECT_EQ(disk.Capacity(), c.capacity);
        EXPECT_EQ(disk.FreeSpace(), c.freeSpace);
        EXPECT_EQ(disk.TotalClusters(), c.totalClusters);
        EXPECT_EQ(disk.FileSystem(), c.fileSystem);
        EXPECT_EQ(disk.VolumeLabel(), c.label);
        EXPECT_EQ(disk.SerialNumber(), c.serial);
        EXPECT_EQ(disk.UNCPath(), c.uncPath);
        if (!c.mediaPresent) {
            EXPECT_EQ(disk.FileFlags(), TFileFlags{});
            EXPECT_EQ(disk.Serial(), 0u);
            EXPECT_EQ(disk.BytesPerSector(), 0u);
        }
    }
}

// Serial is the raw number behind the "1A2B-3C4D" text.
TEST_F(DiskTest, ClusterFiguresAndSerialOfTheSystemDrive) {
    Refreshed();
    EXPECT_EQ(disk.SectorsPerCluster(), 8u);
    EXPECT_EQ(disk.BytesPerSector(), 512u);
    EXPECT_EQ(disk.FreeClusters(), 1'000'000u);
    EXPECT_EQ(disk.Serial(), 0x1A2B3C4Du);
}

// With _LabelFromReg gone, the lookup falls through to _LabelFromDesktopINI under the same key.
// The registry is changed before SetDrive, which reads the label.
TEST_F(DiskTest, ShareLabelFromDesktopIniWhenExplorerHasNoneOfItsOwn) {
    const std::string key = std::string(kMountPointsKey) + "\\##nas#media";
    machine.registry.DeleteValue(platform::RegRoot::CurrentUser, key, "_LabelFromReg");
    machine.registry.Set(platform::RegRoot::CurrentUser, key, "_LabelFromDesktopINI",
                         platform::MakeString("Films"));
    disk.SetDrive("Z:");
    EXPECT_EQ(disk.VolumeLabel(), "Films");
}

// The fixture's "Media share" record is still in the registry, so this holds the order of
// precedence: the volume's own label comes first and the registry is used when that label is
// empty.
TEST_F(DiskTest, AShareWithALabelOfItsOwnKeepsIt) {
    FakeVolume& share = machine.volumes.Add("Z:\\");
    share.driveType = platform::kDriveRemote;
    share.space = platform::FreeSpaceFigures{1, 2, 1};
    share.information = platform::VolumeInformation{"Archive", 1, 255, 0, "NTFS"};
    share.universalName = "\\\\nas\\media\\";
    disk.SetDrive("Z:");
    EXPECT_EQ(disk.VolumeLabel(), "Archive");
}

TEST_F(DiskTest, MediaPresentIsAskedOnEveryRead) {
    disk.SetDrive("E:");
    EXPECT_FALSE(disk.MediaPresent());
    // Only the space figures are set, and they describe a full disc with no free byte. Having
    // figures at all is what counts as media, not having free space.
    machine.volumes.Add("E:\\", platform::fake::EmptyDrive(platform::kDriveCdrom)).space =
        platform::FreeSpaceFigures{0, 700'000'000, 0};
    EXPECT_TRUE(disk.MediaPresent());
    EXPECT_EQ(disk.Capacity(), 0);  // the description stays as it was until Drive is written again
}

// Z: is a good drive to clear because it fills all the fields checked here, with a network path
// and a label from the registry. The type goes back to dtUnknown, not to dtNotExists.
TEST_F(DiskTest, ClearEmptiesTheDescription) {
    disk.SetDrive("Z:");
    disk.Clear();
    EXPECT_EQ(disk.MediaType(), dtUnknown);
    EXPECT_EQ(disk.Capacity(), 0);
    EXPECT_EQ(disk.VolumeLabel(), "");
    EXPECT_EQ(disk.SerialNumber(), "");
    EXPECT_EQ(disk.UNCPath(), "");
    EXPECT_EQ(disk.FileFlags(), TFileFlags{});
}

// C: exists on the fake machine, so a type of dtUnknown shows that SetDrive did not look at it.
TEST_F(DiskTest, WithoutLiveDataNothingIsAsked) {
    disk.SetLiveData(false);
    disk.SetDrive("C:");
    EXPECT_EQ(disk.MediaType(), dtUnknown);
    EXPECT_EQ(disk.Capacity(), 0);
}

// The place counts from 1: E is the third letter of "CDEZS", which gives 3, and 0 means there is
// no optical drive.
TEST_F(DiskTest, GetCDGivesThePlaceOfTheFirstOpticalDrive) {
    Refreshed();
    EXPECT_EQ(disk.GetCD(), 3);
    // Index 2 is E:, the third volume the fixture added; changing the order there changes which
    // drive is removed here.
    machine.volumes.drives.erase(machine.volumes.drives.begin() + 2);
    Refreshed();
    EXPECT_EQ(disk.GetCD(), 0);
}

// A platform without a volume service must be tolerated, not dereferenced. The type is then
// dtUnknown, whereas a service that doesn't know the letter gives dtNotExists.
TEST(DiskWithoutVolumes, EveryDriveIsUnknown) {
    platform::fake::FakePlatform machine;
    platform::Platform p = machine.Get();
    p.volumes = nullptr;
    TOrdex_Disk disk(nullptr, p);
    disk.RefreshData(kAllScanObjects);
    EXPECT_EQ(disk.AvailableDisks(), "");
    EXPECT_EQ(disk.MediaType(), dtUnknown);
    EXPECT_FALSE(disk.MediaPresent());
    EXPECT_EQ(disk.GetCD(), 0);
}

// With the last argument true a remote drive still reports its type, but its size stays 0. With
// false the capacity is 2, the second of the three space figures.
TEST(DiskInfo, RemoteDrivesAreSkippedOnRequest) {
    platform::fake::FakeVolumes volumes;
    FakeVolume share;
    share.driveType = platform::kDriveRemote;
    share.space = platform::FreeSpaceFigures{1, 2, 1};
    volumes.Add("Z:\\", share);
    EXPECT_EQ(GetDiskInfo(&volumes, "Z:", true).Capacity, 0);
    EXPECT_EQ(GetDiskInfo(&volumes, "Z:", true).MediaType, dtRemote);
    EXPECT_EQ(GetDiskInfo(&volumes, "Z:", false).Capacity, 2);
}

// Each bit is passed alone and compared with a set of one member, so a bit that added a second
// flag would fail as well. The second argument is 0 here to keep fsLongFileNames out.
TEST(DiskInfo, FileFlagsFollowTheVolumeFlags) {
    const struct {
        std::uint32_t bit;
        TFileFlag member;
    } cases[] = {
        {0x2, fsCaseIsPreserved},
        {0x1, fsCaseSensitive},
        {0x4, fsUnicodeStoredOnDisk},
        {0x8, fsPersistentAcls},
        {0x10, fsFileCompression},
        {0x8000, fsVolumeIsCompressed},
        {0x20000, fsEncryptedFileSystemSupport},
        {0x10000, fsObjectIDsSupport},
        {0x80, fsReparsePointsSupport},
        {0x40, fsSparseFilesSupport},
        {0x20, fsDiskQuotasSupport},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileFlagsFromVolume(c.bit, 0), TFileFlags{c.member}) << std::hex << c.bit;
    }
    // Bits of no member (read-only volume 0x80000, DAX 0x20000000) add nothing.
    EXPECT_EQ(FileFlagsFromVolume(0x20080000, 0), TFileFlags{});
    // Long names depend on the second argument being 255; 254 and 256 both give nothing, so a test
    // for "at least 255" would fail.
    EXPECT_EQ(FileFlagsFromVolume(0, 255), TFileFlags{fsLongFileNames});
    EXPECT_EQ(FileFlagsFromVolume(0, 254), TFileFlags{});
    EXPECT_EQ(FileFlagsFromVolume(0, 256), TFileFlags{});
}

// The text lists all twelve flags in a fixed order, with 1 for members of the set and 0 for the
// others, so absent flags are written too.
TEST(DiskInfo, FileFlagTexts) {
    const std::vector<std::string> expected = {
        "Case Is Preserved=1",      "Case Sensitive=0",
        "Unicode stored On Disk=1", "Persistent Acls=0",
        "File Compression=0",       "Volume Is Compressed=0",
        "Long Filenames=1",         "Encrypted File System Support=0",
        "Object IDs Support=0",     "Reparse Points Support=0",
        "Sparse Files Support=0",   "Disk Quotas Support=1",
    };
    EXPECT_EQ(GetFileFlagsStr(
                  TFileFlags{fsCaseIsPreserved, fsUnicodeStoredOnDisk, fsLongFileNames, fsDiskQuotasSupport}),
              expected);
}

// The index into expected is the drive type number itself, which ties the order of the texts to
// the values 0 to 6. Numbers past the end, from 7 on, fall back to dtUnknown.
TEST(DiskInfo, MediaTypeTexts) {
    const std::vector<std::string> expected = {"<unknown>", "<not exists>", "Removable", "Fixed",
                                               "Remote",    "CDROM",        "RAM"};
    for (std::uint32_t type = 0; type < expected.size(); ++type) {
        EXPECT_EQ(GetMediaTypeStr(MediaTypeFromDriveType(type)), expected[type]);
    }
    EXPECT_EQ(MediaTypeFromDriveType(7), dtUnknown);
    EXPECT_EQ(MediaTypeFromDriveType(0xFFFFFFFF), dtUnknown);
}

// High and low 16 bits, each padded to four upper-case hex digits: 0xABC has an empty high half
// and gives 0000-0ABC.
TEST(DiskInfo, SerialText) {
    EXPECT_EQ(VolumeSerialText(0x1A2B3C4D), "1A2B-3C4D");
    EXPECT_EQ(VolumeSerialText(0xABC), "0000-0ABC");
    EXPECT_EQ(VolumeSerialText(0xFFFFFFFF), "FFFF-FFFF");
}

}  // namespace
