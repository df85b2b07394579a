// The drive letters of a captured machine: what a run asked is written to volumes.txt and served
// back alike; a hand-written file with mistakes still loads the rest.
#include <gtest/gtest.h>

#include <fstream>

#include "inventory/disk.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/volumes_capture.h"
#include "platform/fake/fake_platform.h"
#include "temp_folder.h"

namespace {

using namespace platform;
using platform::capture::testing::TempFolder;
using platform::fake::FakeVolume;
using platform::fake::FakeVolumes;

// Puts each of the five per-drive questions to both sides through the interface, so failed answers
// are compared as well as good ones. The trace adds the drive root to a failure message, since
// callers run this in a loop.
void ExpectSameAnswers(const IVolumes& a, const IVolumes& b, const std::string& root) {
    SCOPED_TRACE(root);
    EXPECT_EQ(a.DriveType(root), b.DriveType(root));
    EXPECT_EQ(a.DiskFreeSpace(root), b.DiskFreeSpace(root));
    EXPECT_EQ(a.DiskFreeSpaceEx(root), b.DiskFreeSpaceEx(root));
    EXPECT_EQ(a.VolumeInformationOf(root), b.VolumeInformationOf(root));
    EXPECT_EQ(a.UniversalName(root), b.UniversalName(root));
}

TEST(CapturedVolumes, ServesBackWhatTheCollectorAsked) {
    FakeVolumes real;
    FakeVolume system;
    // The figures agree with the space below: 8 * 512 * 1000 = 4096000 and 8 * 512 * 2000 =
    // 8192000. The third space figure, 4100000, differs from the first, so mixing up those two
    // fields would make the comparison fail.
    system.clusters = ClusterFigures{8, 512, 1000, 2000};
    system.space = FreeSpaceFigures{4096000, 8192000, 4100000};
    // A label with an equals sign, a backslash and a line break survives the text form.
    system.information = VolumeInformation{"a=b\\c\nd", 0xDEADBEEF, 255, 0x03E706FF, "NTFS"};
    real.Add("C:\\", system);
    real.Add("E:\\", platform::fake::EmptyDrive(platform::kDriveCdrom));
    FakeVolume share;
    share.driveType = kDriveRemote;
    share.space = FreeSpaceFigures{1, 2, 1};
    share.information = VolumeInformation{"", 7, 255, 0x2F, "NTFS"};
    share.universalName = "\\\\nas\\media\\";
    real.Add("Z:\\", share);

    capture::RecordingVolumes recording(real);
    fake::FakePlatform asked;
    Platform p = asked.Get();
    // Only the volumes go through the recorder; the other services stay those of the fake
    // platform. This has to be set before the disk object is built from p, or its questions would
    // bypass the recorder.
    p.volumes = &recording;
    inventory::TOrdex_Disk disk(nullptr, p);
    disk.RefreshData(inventory::kAllScanObjects);
    for (const char letter : disk.AvailableDisks()) {
        // Selecting each listed drive makes the real collector ask its questions, so the recording
        // holds what production code needs rather than a list of calls kept by this test.
        disk.SelectDrive(letter);
    }
    disk.SetDrive("Q:");  // not in the list: kept as a drive that does not exist

    TempFolder folder;
    ASSERT_TRUE(recording.WriteTo(folder.Path()));
    FakeVolumes replay;
    capture::LoadCapturedVolumes(replay, folder.Path());
    EXPECT_EQ(replay.LogicalDriveStrings(), (std::vector<std::string>{"C:\\", "E:\\", "Z:\\"}));
    for (const char* root : {"C:\\", "E:\\", "Z:\\", "Q:\\"}) {
        ExpectSameAnswers(real, replay, root);
    }
}

// Free space can move while a run is collecting. Keeping the first answer gives the replay one
// steady set of figures, whichever query came later.
TEST(CapturedVolumes, TheFirstAnswerIsKeptWhenFreeSpaceChangesBetweenQueries) {
    FakeVolumes real;
    real.Add("C:\\").space = FreeSpaceFigures{10, 20, 10};
    capture::RecordingVolumes recording(real);
    recording.DiskFreeSpaceEx("C:\\");  // the description
    // Changes the volume behind the recorder's back: entry 0 is the C: drive added above, and its
    // free space drops from 10 to 9.
    real.drives[0].second.space = FreeSpaceFigures{9, 20, 9};
    // The lower-case root has to land on the record already made for "C:\". The new answer 9, 20,
    // 9 is then dropped and the replay gives 10, 20, 10.
    recording.DiskFreeSpaceEx("c:\\");  // the media check a moment later
    TempFolder folder;
    ASSERT_TRUE(recording.WriteTo(folder.Path()));
    FakeVolumes replay;
    capture::LoadCapturedVolumes(replay, folder.Path());
    EXPECT_EQ(replay.DiskFreeSpaceEx("C:\\"), (FreeSpaceFigures{10, 20, 10}));
}

TEST(CapturedVolumes, AMachineFolderWithoutTheFileHasNoDrives) {
    TempFolder folder;
    fake::FakePlatform machine;
    // A missing volumes file is no load error: the call still returns true and leaves the drive
    // list empty.
    ASSERT_TRUE(capture::LoadCapturedMachine(machine, folder.Path().string()));
    EXPECT_TRUE(machine.volumes.LogicalDriveStrings().empty());
}

// Blocks are separated by blank lines and each needs a valid Drive line. A bad line costs only its
// own value, while a block without a usable drive letter is dropped whole.
TEST(CapturedVolumes, HandWrittenFileSkipsWhatDoesNotRead) {
    const std::string text =
        "Drive=C:\n"
        "Type=3\n"
        "Clusters=8 512 1000\n"  // one number short: the call failed
        "Space=10 20 15\n"
        "FileSystem=NTFS\n"
        "Serial=zz\n"  // not hexadecimal: stays 0
        "Colour=blue\n"
        "\n"
        "Type=2\n"  // no drive letter: skipped
        "\n"
        "Drive=CD\n"  // not a drive letter: skipped
        "\n"
        "Drive=d:\n"
        "Type=5\n"
        "\n"
        "Drive=R:\n"
        "Listed=0\n"
        "Type=6\n";
    FakeVolumes volumes;
    capture::ParseVolumes(text, volumes);
    // "d:" comes back as "D:\", so letters are normalised. R: is absent because of Listed=0, but
    // it still answers the type query at the end.
    EXPECT_EQ(volumes.LogicalDriveStrings(), (std::vector<std::string>{"C:\\", "D:\\"}));
    EXPECT_EQ(volumes.DriveType("C:\\"), kDriveFixed);
    // Clusters needs four numbers and got three, so this query has no value, while the Space line
    // after it is still read.
    EXPECT_FALSE(volumes.DiskFreeSpace("C:\\"));
    EXPECT_EQ(volumes.DiskFreeSpaceEx("C:\\"), (FreeSpaceFigures{10, 20, 15}));
    ASSERT_TRUE(volumes.VolumeInformationOf("C:\\"));
    EXPECT_EQ(volumes.VolumeInformationOf("C:\\")->fileSystem, "NTFS");
    // The FileSystem line alone is enough for volume information to exist; the unreadable serial
    // leaves its field at 0 instead of discarding the rest.
    EXPECT_EQ(volumes.VolumeInformationOf("C:\\")->serial, 0u);
    EXPECT_EQ(volumes.DriveType("D:\\"), kDriveCdrom);
    // D: has only a type and no information line, so the query has no value rather than an empty
    // record.
    EXPECT_FALSE(volumes.VolumeInformationOf("D:\\"));
    EXPECT_EQ(volumes.DriveType("R:\\"), kDriveRamDisk);
}

}  // namespace
