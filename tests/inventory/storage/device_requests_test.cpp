// The allow-list: the reads the storage inventory sends are named, everything else is refused.
#include <gtest/gtest.h>

#include "inventory/storage/storage_requests.h"
#include "platform/device_requests.h"
#include "platform/fake/fake_device_io.h"

namespace {

using namespace platform::ioctl;
using inventory::storage::AtaPassThroughCdb;
using inventory::storage::AtaPassThroughRequest;
using inventory::storage::Buffer;
using inventory::storage::DriveCommandRequest;
using inventory::storage::ScsiPassThroughRequest;

// One request and the name RequestName must give it. The control code and the input buffer are
// judged together, so both are part of the row.
struct Case {
    const char* what;
    std::uint32_t code;
    Buffer in;
    const char* name;  // "" = refused
};

// Builds a storage property query and then sets its type. The type is a 32-bit little-endian field
// at offset 4, after the property id, and only its low byte is written, which is enough for the
// values 0 and 1 used here.
Buffer Property(std::uint32_t id, std::uint32_t queryType = 0) {
    Buffer b = inventory::storage::PropertyQuery(id);
    b[4] = static_cast<std::uint8_t>(queryType);
    return b;
}

std::vector<Case> Cases() {
    Buffer writeData = DriveCommandRequest(kAtaSmart, 0xD6, 0);  // SMART WRITE LOG
    // Starts from identify, a command that reads, and changes only the direction flag, so the
    // refusal cannot be put down to the command itself. Offset 2 is the low byte of the ATA flags,
    // and the assignment replaces that whole byte.
    Buffer dataOut = AtaPassThroughRequest(kAtaIdentifyDevice, 0, 1);
    dataOut[2] = 4;  // ATA_FLAGS_DATA_OUT
    // The same INQUIRY is named "scsi-inquiry" in the table below. Only the direction byte at
    // offset 8 differs here, so this row shows that a permitted command is still refused when it
    // would send data to the drive.
    Buffer scsiOut = ScsiPassThroughRequest({0x12, 0, 0, 0, 192, 0}, 192, 2);
    scsiOut[8] = 0;  // SCSI_IOCTL_DATA_OUT
    // Several refused rows are near copies of named ones and differ in a single respect. Identify
    // is named under kSmartRcvDriveData but refused under kSmartSendDriveCommand, Property(0) is
    // named but Property(0, 1) is not, and NvmeQuery(2, 2) is named but NvmeQuery(2, 1) is not.
    // The buffers of 8 and 20 bytes check that a request too short to be judged is refused. A
    // request added to the allow-list needs a row here with its exact name.
    return {
        {"device number", kStorageGetDeviceNumber, {}, "device-number"},
        {"geometry", kDiskGetDriveGeometry, {}, "geometry"},
        {"layout ex", kDiskGetDriveLayoutEx, {}, "layout-ex"},
        {"identify by drive command", kSmartRcvDriveData, DriveCommandRequest(kAtaIdentifyDevice, 0, 1),
         "drive-command-identify"},
        {"SMART data by drive command", kSmartRcvDriveData, DriveCommandRequest(kAtaSmart, kSmartReadData, 0),
         "drive-command-smart-read-data"},
        {"SMART enable", kSmartSendDriveCommand, DriveCommandRequest(kAtaSmart, kSmartEnableOperations, 0),
         "drive-command-smart-enable"},
        {"identify by SCSI translation", kScsiPassThrough,
         ScsiPassThroughRequest(AtaPassThroughCdb(kAtaIdentifyDevice, 0, 0), 512, 2), "scsi-ata-identify"},
        {"thresholds by SCSI translation", kScsiPassThrough,
         ScsiPassThroughRequest(AtaPassThroughCdb(kAtaSmart, kSmartReadThresholds, 0), 512, 2),
         "scsi-smart-read-thresholds"},
        {"inquiry", kScsiPassThrough, ScsiPassThroughRequest({0x12, 0, 0, 0, 192, 0}, 192, 2),
         "scsi-inquiry"},
        {"SMART by ATA pass-through", kAtaPassThrough, AtaPassThroughRequest(kAtaSmart, kSmartReadData, 1),
         "ata-pass-through-smart-read-data"},
        {"NVMe health", kStorageQueryProperty, inventory::storage::NvmeQuery(2, 2), "nvme-health-log"},
        {"device descriptor", kStorageQueryProperty, Property(0), "property-device"},
        // Refused: writes, state changes and anything not listed.
        {"SMART WRITE LOG", kSmartRcvDriveData, writeData, ""},
        {"SMART EXECUTE OFF-LINE by drive command", kSmartSendDriveCommand,
         DriveCommandRequest(kAtaSmart, 0xD4, 0), ""},
        {"SMART DISABLE", kSmartSendDriveCommand, DriveCommandRequest(kAtaSmart, 0xD9, 0), ""},
        {"identify sent as a command that writes", kSmartSendDriveCommand,
         DriveCommandRequest(kAtaIdentifyDevice, 0, 0), ""},
        {"ATA data out", kAtaPassThrough, dataOut, ""},
        {"ATA WRITE DMA by pass-through", kAtaPassThrough, AtaPassThroughRequest(0xCA, 0, 1), ""},
        {"SCSI data out", kScsiPassThrough, scsiOut, ""},
        {"SCSI WRITE(10)", kScsiPassThrough,
         ScsiPassThroughRequest({0x2A, 0, 0, 0, 0, 0, 0, 0, 1, 0}, 512, 2), ""},
        {"ATA SECURITY ERASE by SCSI translation", kScsiPassThrough,
         ScsiPassThroughRequest(AtaPassThroughCdb(0xF4, 0, 0), 512, 2), ""},
        {"short drive command", kSmartRcvDriveData, Buffer(8), ""},
        {"short pass-through", kScsiPassThrough, Buffer(20), ""},
        {"property exists-query", kStorageQueryProperty, Property(0, 1), ""},
        {"NVMe log page other than health", kStorageQueryProperty, inventory::storage::NvmeQuery(2, 1), ""},
        {"miniport (not built)", kScsiMiniport, Buffer(100), ""},
        {"set drive layout", 0x0007C054, Buffer(100), ""},
        {"disk format tracks", 0x0007C018, Buffer(100), ""},
    };
}

TEST(DeviceRequests, OnlyTheListedReadsAreNamed) {
    for (const Case& c : Cases()) {
        EXPECT_EQ(RequestName(c.code, c.in), c.name) << c.what;
    }
}

TEST(DeviceRequests, FakeDeviceRefusesAndCountsRequestsOffTheList) {
    platform::fake::FakeDeviceIo io;
    // Answers are keyed by the request's name from the allow-list, not by its control code.
    io.devices["\\\\.\\PhysicalDrive0"].answers["geometry"] = Buffer(24, 1);
    // The path differs in case from the key above, so this also checks that the lookup ignores
    // case.
    auto device = io.Open("\\\\.\\physicaldrive0");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->Control(kDiskGetDriveGeometry, {}, 24).ok);
    // A listed request without a stored answer fails but leaves the refused count at 0, which
    // keeps a gap in the test data apart from a forbidden request.
    EXPECT_FALSE(device->Control(kDiskGetLengthInfo, {}, 8).ok);  // allowed, not answered
    EXPECT_EQ(io.refused, 0);
    const auto refused =
        device->Control(kSmartSendDriveCommand, DriveCommandRequest(kAtaSmart, 0xD4, 0), 528);
    EXPECT_FALSE(refused.ok);
    // Both failures look the same in ok; only this counter tells them apart.
    EXPECT_EQ(io.refused, 1);
    // A drive that was not added cannot be opened at all.
    EXPECT_FALSE(io.Open("\\\\.\\PhysicalDrive1"));
}

}  // namespace
