// The storage collector over fake and captured machines: which path each drive answers on, what it
// yields, and that nothing off the allow-list is ever sent.
#include <gtest/gtest.h>

#include "drives/drive_health_figures.h"
#include "inventory/disk_info.h"
#include "inventory/storage.h"
#include "inventory/storage/ata_blobs.h"
#include "inventory/storage/drive_answers.h"
#include "inventory/storage/health_verdict.h"
#include "inventory/storage/smart_attributes.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;
using namespace inventory::storage;
using storage_test::Bytes;

// The tests build a fake machine in memory or load a captured one, run the storage collector over
// it and compare the records it lists with known values. The order matters: devices, volumes and
// registry values go into machine first, then Refresh scans them, and only then does storage point
// to a collector that can be asked. Logical records point to their disk by PhysicalIndex, its
// position in the physical list. The last test puts recorders between machine and collector and
// replays their files. storage is declared after machine, so it is destroyed before it.
struct Collected {
    platform::fake::FakePlatform machine;
    std::unique_ptr<TOrdex_Storage> storage;

    void Refresh() {
        // A new collector on each call, so a second Refresh after a change to the machine keeps
        // nothing of the earlier scan.
        storage = std::make_unique<TOrdex_Storage>(nullptr, machine.Get());
        storage->RefreshData(kAllScanObjects);
    }
};

TEST(StorageCollector, CapturedMachineWithAtaAndNvmeDrive) {
    Collected c;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(c.machine, QUILLON_TEST_DATA "/machines/two-drives"));
    c.Refresh();
    ASSERT_EQ(c.storage->PhysicalCount(), 2);
    EXPECT_EQ(c.machine.devices.refused, 0);

    const TDeviceInfo ata = c.storage->GetPhysInfo(0);
    EXPECT_EQ(ata.Kind, TDeviceInfoKind::dikPhysicalDrive);
    EXPECT_EQ(ata.Model, "KINGSTON SA400S37240G");
    EXPECT_EQ(ata.SerialNumber, "50026B7782159949");
    EXPECT_EQ(ata.Revision, "SBFK71B1");
    EXPECT_EQ(ata.BusType, 11u);
    EXPECT_EQ(c.storage->GetBusTypeStr(ata.BusType, false), "SATA");
    EXPECT_TRUE(ata.SMARTSupport);
    EXPECT_TRUE(ata.SMARTActive);
    EXPECT_EQ(ata.NominalMediaRotationRate, 1);
    // Solid state as its disk interface shows it: no rotation, no seek penalty.
    EXPECT_TRUE(ata.SSD);
    EXPECT_EQ(ata.Number, 0u);
    EXPECT_EQ(ata.Layout.size(), 2u);
    // The drive-command path: no used percentage, no host counters.
    EXPECT_EQ(ata.UsedPercentage, -1);
    EXPECT_EQ(ata.TotalLBARead, 0u);
    // Hours and temperature from the attribute scan of the drive's own SMART block.
    for (const SmartAttribute& a : DecodeSmartAttributes(ata.SMART, ata.SMARTThresholds)) {
        if (a.Id == 9) {
            // Attribute 9 carries the hours; only the low 32 bits of the wider raw value are
            // taken.
            EXPECT_EQ(ata.PowerOnHours, a.RawValue() & 0xFFFFFFFFu);
        }
        if (a.Id == 194) {
            EXPECT_EQ(ata.Temperature, a.Raw[0]);
        }
    }
    // The loop checks nothing when attribute 9 is absent, so this line makes sure that hours were
    // read.
    EXPECT_GT(ata.PowerOnHours, 0u);
    EXPECT_NE(AssessHealth(ata).Verdict, THealthVerdict::hvUnknown);

    const TDeviceInfo nvme = c.storage->GetPhysInfo(1);
    EXPECT_EQ(nvme.Model, "SHPP41-2000GM");
    EXPECT_EQ(nvme.Revision, "51060A20");
    EXPECT_EQ(c.storage->GetBusTypeStr(nvme.BusType, false), "NVMe");
    EXPECT_EQ(nvme.Temperature, 57);
    EXPECT_EQ(nvme.PowerOnHours, 28414u);
    EXPECT_TRUE(nvme.HasNoSeekPenalty);
    EXPECT_TRUE(nvme.SSD);
    ASSERT_EQ(nvme.Layout.size(), 2u);
    EXPECT_EQ(nvme.Layout[1].Style, TPartStyle::psGPT);
    EXPECT_EQ(nvme.Layout[1].GPTType, "{EBD0A0A2-B9E5-4433-87C0-68B6B72699C7}");
    // The size comes from whole cylinders of 255 * 63 * 512 = 8225280 bytes: 243201 of them fit,
    // giving 2000396321280, and the rest of 2612736 bytes is dropped.
    EXPECT_EQ(nvme.Size, 2000398934016ull / (255 * 63 * 512) * (255 * 63 * 512));
    EXPECT_EQ(AssessHealth(nvme).Verdict, THealthVerdict::hvGood);
}

// Builds a 512-byte NVMe health log, its numbers little-endian. kelvin goes to bytes 1 and 2, so
// 318 (0x13E) is stored as 3E 01; everything not set stays zero, the critical warning in byte 0
// included.
Bytes HealthLog(std::uint16_t kelvin, std::uint8_t used) {
    Bytes log(512);
    log[1] = static_cast<std::uint8_t>(kelvin);
    log[2] = static_cast<std::uint8_t>(kelvin >> 8);
    log[3] = 100;
    log[4] = 10;
    log[5] = used;
    log[32] = 0x10;  // data units read
    log[48] = 0x20;  // data units written
    log[128] = 0x34;
    log[129] = 0x12;  // hours
    return log;
}

TEST(StorageCollector, NvmeHealthGivesCelsiusAndPercentageUsed) {
    Collected c;
    c.machine.devices.devices["\\\\.\\PhysicalDrive0"] = storage_test::Drive(
        {{"nvme-identify.bin", storage_test::ReadFile(storage_test::FixtureRoot() / "nvme/id_ctrl.bin")},
         {"nvme-health.bin", HealthLog(318, 3)}},
        "busType=17\ndeviceNumber=0\n");
    c.Refresh();
    ASSERT_EQ(c.storage->PhysicalCount(), 1);
    const TDeviceInfo r = c.storage->GetPhysInfo(0);
    // The log gives kelvin: 318 - 273 = 45.
    EXPECT_EQ(r.Temperature, 45);
    EXPECT_EQ(r.UsedPercentage, 3);
    EXPECT_EQ(r.PowerOnHours, 0x1234u);
    // The counts of the log are taken over as they are, not converted to sectors.
    EXPECT_EQ(r.TotalLBARead, 0x10u);
    EXPECT_EQ(r.TotalLBAWritten, 0x20u);
    // The two entries that keep the attribute form readable.
    const auto attributes = DecodeSmartAttributes(r.SMART, {});
    ASSERT_EQ(attributes.size(), 2u);
    EXPECT_EQ(attributes[0].Id, 194);
    // The entry in the SMART block keeps the kelvin figure, unlike Temperature, which is in
    // Celsius.
    EXPECT_EQ(attributes[0].RawValue(), 318u);
    EXPECT_EQ(attributes[1].Id, 9);
    EXPECT_EQ(attributes[1].RawValue(), 0x1234u);
}

TEST(StorageCollector, ScsiTranslationPathGivesHostCounters) {
    Collected c;
    platform::fake::FakeDeviceData drive;
    // Device type 7, disk number 2, partition 0, each as a 32-bit little-endian number.
    drive.answers["device-number"] = Bytes{7, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    drive.answers["scsi-ata-identify"] =
        storage_test::ScsiAnswer(storage_test::IdentifyWithModel("USB BRIDGED SSD"));
    // 0x123456789A needs five bytes; cut to 32 bits it would read 0x3456789A, so the check below
    // shows that the counter is kept whole.
    drive.answers["scsi-smart-read-data"] =
        storage_test::ScsiAnswer(storage_test::SmartBlock({{9, 500}, {241, 0x123456789A}, {242, 0xABCDEF}}));
    c.machine.devices.devices["\\\\.\\PhysicalDrive2"] = drive;
    c.Refresh();
    ASSERT_EQ(c.storage->PhysicalCount(), 1);
    const TDeviceInfo r = c.storage->GetPhysInfo(0);
    EXPECT_EQ(r.Model, "USB BRIDGED SSD");
    EXPECT_EQ(r.Device, 2u);
    EXPECT_EQ(r.TotalLBAWritten, 0x123456789Au);
    EXPECT_EQ(r.TotalLBARead, 0xABCDEFu);
    EXPECT_EQ(r.PowerOnHours, 500u);
    EXPECT_EQ(r.UsedPercentage, -1);
    EXPECT_EQ(c.machine.devices.refused, 0);
}

TEST(StorageCollector, DriveCommandPathLeavesHostCountersEmpty) {
    Collected c;
    // The block does hold 241 and 242 with 77 and 88, so the zeros below come from the path and
    // not from missing attributes.
    c.machine.devices.devices["\\\\.\\PhysicalDrive0"] =
        storage_test::Drive({{"identify.bin", storage_test::IdentifyWithModel("SATA DISK")},
                             {"smart.bin", storage_test::SmartBlock({{241, 77}, {242, 88}, {194, 35}})}},
                            "deviceNumber=0\nbusType=11\n");
    c.Refresh();
    ASSERT_EQ(c.storage->PhysicalCount(), 1);
    const TDeviceInfo r = c.storage->GetPhysInfo(0);
    EXPECT_EQ(r.Temperature, 35);
    EXPECT_EQ(r.TotalLBARead, 0u);
    EXPECT_EQ(r.TotalLBAWritten, 0u);
    EXPECT_EQ(r.UsedPercentage, -1);
}

TEST(StorageCollector, ModelWithControlCharacterLeavesDriveOut) {
    Collected c;
    // The escape ends at 01 because M is no hexadecimal digit, so the model holds one control
    // character between BAD and MODEL.
    c.machine.devices.devices["\\\\.\\PhysicalDrive0"] = storage_test::Drive(
        {{"identify.bin", storage_test::IdentifyWithModel("BAD\x01MODEL")}}, "deviceNumber=0\n");
    c.machine.devices.devices["\\\\.\\PhysicalDrive1"] = storage_test::Drive(
        {{"identify.bin", storage_test::IdentifyWithModel("GOOD MODEL")}}, "deviceNumber=1\n");
    c.Refresh();
    // The refused drive takes no place in the list: the good one, disk 1, moves up to index 0.
    ASSERT_EQ(c.storage->PhysicalCount(), 1);
    EXPECT_EQ(c.storage->GetPhysInfo(0).Model, "GOOD MODEL");
}

TEST(StorageCollector, LookupsOutsideTheListGiveZeroRecords) {
    Collected c;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(c.machine, QUILLON_TEST_DATA "/machines/two-drives"));
    c.Refresh();
    for (int index : {-1, c.storage->PhysicalCount()}) {
        const TDeviceInfo r = c.storage->GetPhysInfo(index);
        EXPECT_TRUE(r.Model.empty());
        // Zero is not the state of a fresh record, where an unset HaId is -1, so a caller has to
        // check the index instead of looking for -1 in the result.
        EXPECT_EQ(r.PhysicalIndex, 0);
        EXPECT_EQ(r.UsedPercentage, 0);
        EXPECT_EQ(r.HaId, 0);
    }
    EXPECT_EQ(c.storage->FindPhysical('Q'), -1);
    EXPECT_TRUE(c.storage->GetLogInfo(c.storage->LogicalCount()).Model.empty());
}

// The letters of each physical drive: by device number, and a substituted drive through the drive that
// holds its folder.
TEST(StorageCollector, LogicalDrivesLinkToTheirPhysicalDrives) {
    Collected c;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(c.machine, QUILLON_TEST_DATA "/machines/two-drives"));
    c.Refresh();
    ASSERT_EQ(c.storage->LogicalCount(), 3);
    EXPECT_EQ(c.machine.devices.refused, 0);

    // Lookup by letter ignores case: c finds the drive stored as C.
    const TDeviceInfo system = c.storage->GetLogInfoBySign('c');
    EXPECT_EQ(system.Kind, TDeviceInfoKind::dikLogicalDrive);
    EXPECT_EQ(system.Drive, 'C');
    // For a letter, Device holds the character code, 67 for C, where a physical drive has its disk
    // number.
    EXPECT_EQ(system.Device, static_cast<std::uint32_t>('C'));
    // Linked by its device number: the partition is not looked up then.
    EXPECT_EQ(system.PhysicalIndex, 1);
    EXPECT_EQ(system.LayoutIndex, -1);
    // The letter keeps the model it read itself; the merge doesn't replace it with the physical
    // record's SHPP41-2000GM.
    EXPECT_EQ(system.Model, "NVMe SHPP41-2000GM");
    EXPECT_EQ(system.VolumeLabel, "System");
    EXPECT_EQ(system.VolumeID, "\\\\?\\Volume{6f2c1a4e-0b7d-4c1e-9a55-3d2e8f1b7c20}");
    EXPECT_EQ(system.LogicalSerial, "5a1b2c3d");
    EXPECT_EQ(system.FileSystem, "NTFS");
    EXPECT_EQ(system.ClusterSize, 4096u);
    EXPECT_EQ(system.LogicalSize, 2000381091840u);
    EXPECT_EQ(system.DosDevice, "\\Device\\HarddiskVolume4");
    EXPECT_EQ(system.MediaType, static_cast<std::uint32_t>(dtFixed));
    ASSERT_EQ(system.DiskExtents.size(), 1u);
    EXPECT_EQ(system.DiskExtents[0].StartingOffset, 17825792);
    // Merged from its physical drive: the NVMe health figures.
    EXPECT_EQ(system.Temperature, 57);

    const TDeviceInfo data = c.storage->GetLogInfoBySign('D');
    EXPECT_EQ(data.PhysicalIndex, 0);
    EXPECT_EQ(data.Model, "KINGSTON SA400S37240G");
    EXPECT_EQ(data.VolumeLabel, "Data");

    // S: is C:\Projects substituted: opened as C:, so on the NVMe drive; no volume of its own.
    const TDeviceInfo substituted = c.storage->GetLogInfoBySign('S');
    EXPECT_EQ(substituted.DosDevice, "\\??\\C:\\Projects");
    EXPECT_EQ(substituted.PhysicalIndex, 1);
    EXPECT_TRUE(substituted.VolumeID.empty());
    EXPECT_EQ(c.storage->FindPhysical('s'), 1);

    // What the Drives page shows for each disk: the letters whose PhysicalIndex is the disk's index.
    std::string letters[2];
    for (int i = 0; i < c.storage->LogicalCount(); ++i) {
        const TDeviceInfo l = c.storage->GetLogInfo(i);
        // The index is used on the array in the next line, so an unlinked letter with -1 has to
        // end the test here.
        ASSERT_GE(l.PhysicalIndex, 0);
        letters[l.PhysicalIndex] += l.Drive;
    }
    EXPECT_EQ(letters[0], "D");
    EXPECT_EQ(letters[1], "CS");

    // Three letters but two volumes: S has none of its own.
    ASSERT_EQ(c.storage->VolumeTable().size(), 2u);
    EXPECT_EQ(c.storage->VolumeTable()[0].MountPath, "C:");
    EXPECT_EQ(c.storage->VolumeTable()[0].DeviceName, "\\Device\\HarddiskVolume4");
}

// A letter without a model from the storage stack takes the mounted-device text; one with neither is
// left out.
TEST(StorageCollector, LogicalDriveModelFromMountedDevicesElseLeftOut) {
    Collected c;
    // E and F are alike except for the registry value set below, so the missing F shows what that
    // value decides.
    c.machine.volumes.Add("E:\\", platform::fake::EmptyDrive(platform::kDriveRemovable));
    c.machine.volumes.Add("F:\\", platform::fake::EmptyDrive(platform::kDriveRemovable));
    // The text has eleven bytes, so it can't be taken for the twelve-byte MBR form of signature
    // and offset.
    c.machine.registry.Set(
        platform::RegRoot::LocalMachine, "SYSTEM\\MountedDevices", "\\DosDevices\\E:",
        {platform::RegType::Binary, Bytes{'C', 'A', 'R', 'D', ' ', 'R', 'E', 'A', 'D', 'E', 'R'}});
    c.Refresh();
    ASSERT_EQ(c.storage->LogicalCount(), 1);
    const TDeviceInfo card = c.storage->GetLogInfo(0);
    EXPECT_EQ(card.Model, "CARD READER");
    EXPECT_TRUE(card.Removable);
    EXPECT_EQ(card.DeviceType, 7u);
    EXPECT_EQ(card.PhysicalIndex, -1);
}

// What a compatibility layer's storage stack answers: a device number and a descriptor with no vendor
// or product text, nothing else; the disk is named after its bus and its letter links to it.
TEST(StorageCollector, DiskWithoutVendorOrProductIsNamedAfterItsBus) {
    Collected c;
    // The disk and the letter get the same text, so both answer device number 0, which is what
    // links them.
    const std::string stack = "busType=1\nscsiDeviceType=7\ndeviceNumber=0\n";
    c.machine.devices.devices["\\\\.\\PhysicalDrive0"] = storage_test::Drive({}, stack);
    c.machine.devices.devices["\\\\.\\C:"] = storage_test::Drive({}, stack);
    c.machine.volumes.Add("C:\\", platform::fake::EmptyDrive(platform::kDriveFixed));
    c.Refresh();
    ASSERT_EQ(c.storage->PhysicalCount(), 1);
    EXPECT_EQ(c.storage->GetPhysInfo(0).Model, "SCSI Disk Device");
    ASSERT_EQ(c.storage->LogicalCount(), 1);
    EXPECT_EQ(c.storage->GetLogInfo(0).PhysicalIndex, 0);

    // A descriptor that names the product keeps that name.
    c.machine.devices.devices["\\\\.\\PhysicalDrive0"] =
        storage_test::Drive({}, stack + "product=VBOX HARDDISK\n");
    c.Refresh();
    ASSERT_EQ(c.storage->PhysicalCount(), 1);
    EXPECT_EQ(c.storage->GetPhysInfo(0).Model, "VBOX HARDDISK");
}

// Without an answer to the media-types request the geometry tells a fixed disk, so the disk is listed
// on the Drives page and in the report.
TEST(StorageCollector, MediaTypeFromTheGeometryWhenMediaTypesAreNotAnswered) {
    for (const std::uint32_t media : {12u, 11u}) {
        Collected c;
        // The size is exactly 10000 cylinders of 8225280 bytes, so rounding down to whole
        // cylinders would lose nothing.
        const std::string text =
            std::string("busType=1\nscsiDeviceType=7\ndeviceNumber=0\nsize=82252800000\nmediaType=")
                .append(std::to_string(media))
                .append("\n");
        auto drive = storage_test::Drive({}, text);
        // erase returns the number of removed entries; 1 proves that Drive had added this answer,
        // so the collector really has to fall back on the geometry.
        ASSERT_EQ(drive.answers.erase("media-types"), 1u);
        c.machine.devices.devices["\\\\.\\PhysicalDrive0"] = drive;
        c.Refresh();
        ASSERT_EQ(c.storage->PhysicalCount(), 1);
        EXPECT_EQ(c.storage->GetPhysInfo(0).MediaType, media);
        EXPECT_EQ(drives::IsListedDrive(c.storage->GetPhysInfo(0)), media == 12u);
    }
}

// With false as second argument a value that has no name gives a text with its number in
// hexadecimal; with true the text is empty.
TEST(StorageCollector, BusTypeTexts) {
    EXPECT_EQ(TOrdex_Storage::GetBusTypeStr(0, false), "Unknown (0x0)");
    EXPECT_EQ(TOrdex_Storage::GetBusTypeStr(0x20, false), "Unknown (0x20)");
    EXPECT_EQ(TOrdex_Storage::GetBusTypeStr(0x20, true), "");
    EXPECT_EQ(TOrdex_Storage::GetBusTypeStr(4, false), "IEEE 1394 (FireWire)");
    EXPECT_EQ(TOrdex_Storage::GetBusTypeStr(17, true), "NVMe");
    EXPECT_EQ(TOrdex_Storage::GetBusTypeStr(19, false), "UFS");
}

}  // namespace

#include "platform/capture/device_capture.h"
#include "platform/capture/volumes_capture.h"
#include "platform/capture/temp_folder.h"

namespace {

// What a capture records reads back as the same drives: the raw answers of every request that
// succeeded, interface paths through interfaces.txt.
TEST(StorageCapture, RecordedAnswersReplayAsTheSameDrives) {
    Collected original;
    ASSERT_TRUE(
        platform::capture::LoadCapturedMachine(original.machine, QUILLON_TEST_DATA "/machines/two-drives"));
    // The recorders work on the original's fakes and keep the answers that pass through, so
    // original has to be declared before them and outlive them.
    platform::capture::RecordingDeviceIo recording(original.machine.devices);
    platform::capture::RecordingVolumes recordingVolumes(original.machine.volumes);
    platform::Platform p = original.machine.Get();
    p.devices = &recording;
    p.volumes = &recordingVolumes;
    TOrdex_Storage first(nullptr, p);
    first.RefreshData(kAllScanObjects);
    platform::capture::testing::TempFolder folder;
    // Writing comes after RefreshData, because the recorders have nothing to write until the
    // collector has asked.
    ASSERT_TRUE(recording.WriteTo(folder.Path()));
    ASSERT_TRUE(recordingVolumes.WriteTo(folder.Path()));

    Collected replay;
    // Only devices and volumes are loaded, so the replay must find the same drives without
    // anything else of the original machine.
    platform::capture::LoadCapturedDevices(replay.machine.devices, folder.Path());
    platform::capture::LoadCapturedVolumes(replay.machine.volumes, folder.Path());
    replay.Refresh();
    // Equal counts come first, since the loops below use the indexes of first on both lists.
    ASSERT_EQ(replay.storage->PhysicalCount(), first.PhysicalCount());
    // A fixed count keeps the comparison from passing on two empty lists.
    ASSERT_EQ(first.LogicalCount(), 3);
    ASSERT_EQ(replay.storage->LogicalCount(), first.LogicalCount());
    for (int i = 0; i < first.LogicalCount(); ++i) {
        const TDeviceInfo a = first.GetLogInfo(i);
        const TDeviceInfo b = replay.storage->GetLogInfo(i);
        EXPECT_EQ(a.Drive, b.Drive);
        EXPECT_EQ(a.PhysicalIndex, b.PhysicalIndex);
        EXPECT_EQ(a.VolumeID, b.VolumeID);
        EXPECT_EQ(a.DosDevice, b.DosDevice);
    }
    ASSERT_EQ(first.DiskInterfaceLines().size(), 2u);
    EXPECT_EQ(replay.storage->DiskInterfaceLines(), first.DiskInterfaceLines());
    for (int i = 0; i < first.PhysicalCount(); ++i) {
        const TDeviceInfo a = first.GetPhysInfo(i);
        const TDeviceInfo b = replay.storage->GetPhysInfo(i);
        EXPECT_EQ(a.Model, b.Model);
        EXPECT_EQ(a.SerialNumber, b.SerialNumber);
        EXPECT_EQ(a.Temperature, b.Temperature);
        EXPECT_EQ(a.PowerOnHours, b.PowerOnHours);
        EXPECT_EQ(a.Size, b.Size);
        // The blocks are compared byte for byte, so a recording that lost or moved a byte fails
        // even where the decoded figures agree.
        EXPECT_EQ(a.SMART, b.SMART);
        EXPECT_EQ(a.SMARTThresholds, b.SMARTThresholds);
        EXPECT_EQ(a.Layout.size(), b.Layout.size());
        EXPECT_EQ(a.SSD, b.SSD);
    }
}

}  // namespace
