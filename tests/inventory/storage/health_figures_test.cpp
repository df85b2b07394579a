// The figures the disk-health library reports: SSD life and host totals by vendor rule, NVMe health,
// real drives read without switching SMART on, and the record the program reads them from.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "diskinfo/drive_record.h"
#include "inventory/storage.h"
#include "inventory/storage/ata_blobs.h"
#include "inventory/storage/drive_answers.h"
#include "inventory/storage/health_figures.h"
#include "inventory/storage/nvme.h"
#include "inventory/storage/vendor_attributes.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"
#include "sensors/disk_info_record.h"

namespace {

using namespace inventory;
using namespace inventory::storage;
using storage_test::Bytes;

SmartAttribute Attribute(std::uint8_t id, std::uint8_t current, std::uint64_t raw) {
    SmartAttribute a;
    a.Id = id;
    a.Current = a.Worst = current;
    for (int i = 0; i < 6; ++i) {
        a.Raw[i] = static_cast<std::uint8_t>(raw >> (8 * i));
    }
    return a;
}

TEST(VendorAttributes, LifeAndHostTotalsInEachFamilysUnit) {
    constexpr std::int64_t GiB = 1ll << 30;
    constexpr std::int64_t MiB32 = 32ll << 20;
    const struct {
        const char* model;
        std::vector<SmartAttribute> attributes;
        std::int32_t life;
        std::int64_t read, written;
    } cases[] = {
        // Phison keeps the percent in the raw value; counters in GiB.
        {"KINGSTON SA400S37240G",
         {Attribute(231, 7, 93), Attribute(241, 100, 9251), Attribute(242, 100, 4563)},
         93,
         4563 * GiB,
         9251 * GiB},
        {"KINGSTON  SA400S37480G", {Attribute(231, 10, 90)}, 90, -1, -1},
        {"SPCC Solid State Disk", {Attribute(241, 100, 2)}, -1, -1, 2 * GiB},
        // Intel: media wear-out in the current value, counters in 32 MiB.
        {"INTEL SSDSA2CW120G3",
         {Attribute(233, 98, 0), Attribute(241, 100, 820), Attribute(242, 100, 4634)},
         98,
         4634 * MiB32,
         820 * MiB32},
        // Samsung: wear levelling in the current value, counters in 512-byte blocks.
        {"Samsung SSD 860 EVO 500GB",
         {Attribute(177, 95, 61), Attribute(241, 99, 1000000)},
         95,
         -1,
         512000000},
        // Crucial / Micron: life left in 202, writes in 246, no host-read counter.
        {"CT500MX500SSD1",
         {Attribute(202, 88, 12), Attribute(246, 100, 2048), Attribute(242, 100, 5)},
         88,
         -1,
         2048 * 512},
        {"WDC WDS500G2B0A-00SM50", {Attribute(230, 100, 1), Attribute(242, 100, 3)}, 100, 3 * GiB, -1},
        // No listed family: 231 in the current value, 512-byte blocks; 253 is no percentage.
        {"OTHER SSD 128GB", {Attribute(231, 76, 0), Attribute(241, 100, 10)}, 76, -1, 5120},
        {"OTHER SSD 256GB", {Attribute(231, 253, 0)}, -1, -1, -1},
        {"ST1000DM003-1CH162", {}, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(SsdRemainingLife(c.model, c.attributes), c.life);
        const HostDataTotals totals = SsdHostDataTotals(c.model, c.attributes);
        EXPECT_EQ(totals.ReadBytes, c.read);
        EXPECT_EQ(totals.WrittenBytes, c.written);
    }
    EXPECT_EQ(HostDataBytes("INTEL SSDSC2BB120G4L", 241, 2), 2 * 32ull << 20);
    EXPECT_EQ(HostDataBytes("CT500MX500SSD1", 241, 2), 0u);  // not the family's write counter
    EXPECT_EQ(HostDataBytes("CT500MX500SSD1", 246, 2), 1024u);
    EXPECT_EQ(HostDataBytes("KINGSTON SA400S37240G", 241, 1ull << 47), ~0ull);  // saturates
}

struct Collected {
    platform::fake::FakePlatform machine;
    std::unique_ptr<TOrdex_Storage> storage;

    void Refresh(bool sendSmartEnable) {
        storage = std::make_unique<TOrdex_Storage>(nullptr, machine.Get());
        storage->SetSendSmartEnable(sendSmartEnable);
        storage->RefreshData(kAllScanObjects);
    }
};

// A real drive's blocks behind the drive-command path, read the way the library reads.
TEST(HealthFigures, RealSataDrivesWithoutSwitchingSmartOn) {
    const auto root = storage_test::FixtureRoot() / "ata";
    const struct {
        const char* blob;
        std::int32_t hours, temperature, life, readGB, writtenGB;
    } cases[] = {
        // skdump: hours 0x232a, temperature 26 C, 231 raw 93, 241/242 raw 9251 / 4563 (GiB by the
        // Phison rule: 9933 and 4899 GB).
        {"libblockdev/KINGSTON_SA400S37240G_SBFK71B1.bin", 9002, 26, 93, 4899, 9933},
        // skdump prints 27.514 GB written and 155.491 GB read for this Intel drive (its 32 MiB unit).
        {"libatasmart/INTEL_SSDSA2CW120G3--4PC10302", 45, -1, 100, 155, 27},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.blob);
        const auto sections = storage_test::ReadBlob(root / c.blob);
        ASSERT_TRUE(sections.count("IDFY") && sections.count("SMDT"));
        Collected col;
        col.machine.devices.devices["\\\\.\\PhysicalDrive3"] = storage_test::Drive(
            {{"identify.bin", sections.at("IDFY")},
             {"smart.bin", sections.at("SMDT")},
             {"thresholds.bin", sections.count("SMTH") ? sections.at("SMTH") : Bytes(512)}},
            "deviceNumber=3\nbusType=11\n");
        col.Refresh(false);
        ASSERT_EQ(col.storage->PhysicalCount(), 1);
        const auto& sent = col.machine.devices.sent;
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "drive-command-smart-enable"), 0);
        EXPECT_EQ(col.machine.devices.refused, 0);
        const TDeviceInfo drive = col.storage->GetPhysInfo(0);
        EXPECT_TRUE(drive.SMARTSupport);
        const DriveHealthFigures f = HealthFiguresOf(drive);
        EXPECT_EQ(f.DriveNumber, 3);
        EXPECT_EQ(f.PowerOnHours, c.hours);
        EXPECT_EQ(f.Temperature, c.temperature);
        EXPECT_EQ(f.RemainingLife, c.life);
        EXPECT_EQ(f.ReadGB, c.readGB);
        EXPECT_EQ(f.WrittenGB, c.writtenGB);
    }
}

TEST(HealthFigures, NvmeDriveFromItsHealthLog) {
    Collected c;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(c.machine, QUILLON_TEST_DATA "/machines/two-drives"));
    c.Refresh(false);
    ASSERT_EQ(c.storage->PhysicalCount(), 2);
    const DriveHealthFigures f = HealthFiguresOf(c.storage->GetPhysInfo(1));
    EXPECT_EQ(f.DriveNumber, 1);
    EXPECT_EQ(f.Temperature, 57);
    EXPECT_EQ(f.PowerOnHours, 28414);
    const auto log = DecodeNvmeHealth(c.storage->GetPhysInfo(1).NvmeHealthLog);
    ASSERT_TRUE(log);
    EXPECT_EQ(f.RemainingLife, 100 - log->PercentageUsed);
    EXPECT_EQ(f.WrittenGB, static_cast<std::int32_t>(log->DataUnitsWritten * 512000 / 1000000000));
    EXPECT_GT(f.WrittenGB, 0);
}

TEST(HealthFigures, NvmeUsedBeyondHundredLeavesNoLifeBelowZero) {
    TDeviceInfo drive;
    drive.Device = 4;
    drive.NvmeHealthLog.assign(512, 0);
    drive.NvmeHealthLog[5] = 120;    // percentage used may exceed 100
    drive.NvmeHealthLog[48] = 0x40;  // 0x0F4240 = 1 000 000 units written
    drive.NvmeHealthLog[49] = 0x42;
    drive.NvmeHealthLog[50] = 0x0F;
    const DriveHealthFigures f = HealthFiguresOf(drive);
    EXPECT_EQ(f.RemainingLife, 0);
    EXPECT_EQ(f.WrittenGB, 512);
    EXPECT_EQ(f.Temperature, -1);  // no composite temperature
}

// The record as the program's loader reads it: the seven fields at their offsets, other bytes kept.
TEST(HealthFigures, DriveRecordCarriesTheFiguresAtTheirOffsets) {
    TDeviceInfo drive;
    drive.Device = 2;
    drive.Model = "KINGSTON SA400S37240G";
    const Bytes smart = storage_test::SmartBlock({{9, 1234}, {194, 31}, {231, 80}, {241, 3000}, {242, 1000}});
    std::copy_n(smart.begin(), drive.SMART.size(), drive.SMART.begin());
    std::vector<std::uint8_t> record(sensors::diskinfo::kRecordSize, 0xEE);
    ASSERT_TRUE(diskinfo::FillDriveRecord(drive, record));
    const auto decoded = sensors::diskinfo::DecodeDiskInfoRecord(record);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, (sensors::diskinfo::DiskInfoRecord{2, 1234, 0, 31, 3221, 1073, 80}));
    EXPECT_EQ(record[112], 1234 & 0xFF);
    EXPECT_EQ(record[113], 1234 >> 8);
    EXPECT_EQ(record[4], 0xEE);
    EXPECT_EQ(record[172], 0xEE);
    std::vector<std::uint8_t> shortRecord(171, 0);
    EXPECT_FALSE(diskinfo::FillDriveRecord(drive, shortRecord));
    EXPECT_EQ(shortRecord, std::vector<std::uint8_t>(171, 0));
}

}  // namespace
