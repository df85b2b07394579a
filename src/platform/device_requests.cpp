/*
 * Matches a control request against a fixed set and returns its name, or empty text when it does
 * not belong. Some codes are named by themselves; those that carry an embedded command or query go
 * to a helper that checks the input length and then the fields inside. IsAllowedRequest treats a
 * non-empty name as permission, so each name returned here widens what may be sent.
 */
#include "platform/device_requests.h"

#include "core/byte_reader.h"

namespace platform::ioctl {
namespace {

// SENDCMDINPARAMS: buffer size (4), the eight task-file registers (features at 4, command at 10),
// drive number (12); 32 bytes plus one byte of buffer.
std::string DriveCommandName(std::uint32_t code, const core::ByteReader& r) {
    if (!r.Has(0, 32)) {
        return {};
    }
    const std::uint8_t feature = r.U8(4);
    const std::uint8_t command = r.U8(10);
    // 4Fh and C2h in the cylinder low and high registers are the signature ATA requires for SMART
    // commands.
    const bool smartRegisters = r.U8(7) == 0x4F && r.U8(8) == 0xC2;
    // Under the send code only the SMART enable command gets a name. The receive code handled
    // below names the reads and not the enable.
    if (code == kSmartSendDriveCommand) {
        return command == kAtaSmart && feature == kSmartEnableOperations && smartRegisters
                   ? "drive-command-smart-enable"
                   : std::string();
    }
    if (command == kAtaIdentifyDevice) {
        return "drive-command-identify";
    }
    if (command == kAtaIdentifyPacketDevice) {
        return "drive-command-identify-packet";
    }
    if (command == kAtaSmart && smartRegisters && feature == kSmartReadData) {
        return "drive-command-smart-read-data";
    }
    if (command == kAtaSmart && smartRegisters && feature == kSmartReadThresholds) {
        return "drive-command-smart-read-thresholds";
    }
    return {};
}

// SCSI_PASS_THROUGH (x64): CDB length at 6, data direction at 8 (1 = in), CDB at 36.
std::string ScsiPassThroughName(const core::ByteReader& r) {
    constexpr std::size_t kCdb = 36;
    // The 56 bytes cover the whole structure, so every CDB byte used below lies inside the input.
    if (!r.Has(0, 56) || r.U8(8) != 1) {
        return {};
    }
    const std::uint8_t length = r.U8(6);
    const std::uint8_t op = r.U8(kCdb);
    // Bit 0 of byte 1 asks for a vital product data page; only the standard inquiry, with the bit
    // clear, is named.
    if (op == 0x12 && length == 6 && (r.U8(kCdb + 1) & 1) == 0) {
        return "scsi-inquiry";
    }
    // The mask drops the two page-control bits, so both 2Ah and 6Ah match page 2Ah.
    if (op == 0x1A && length == 6 && (r.U8(kCdb + 2) & 0x3F) == 0x2A) {
        return "scsi-mode-sense-2a";
    }
    // ATA PASS-THROUGH (12): protocol PIO data-in (4 << 1), transfer from the device in sectors.
    if (op == 0xA1 && length == 12 && r.U8(kCdb + 1) == 8 && r.U8(kCdb + 2) == 14) {
        // The 14 in byte 2 is 8 + 4 + 2: transfer from the device, length in blocks, length taken
        // from the sector count field.
        const std::uint8_t command = r.U8(kCdb + 9);
        const std::uint8_t feature = r.U8(kCdb + 3);
        const bool smartRegisters = r.U8(kCdb + 6) == 0x4F && r.U8(kCdb + 7) == 0xC2;
        if (command == kAtaIdentifyDevice) {
            return "scsi-ata-identify";
        }
        if (command == kAtaSmart && smartRegisters && feature == kSmartReadData) {
            return "scsi-smart-read-data";
        }
        if (command == kAtaSmart && smartRegisters && feature == kSmartReadThresholds) {
            return "scsi-smart-read-thresholds";
        }
    }
    return {};
}

// ATA_PASS_THROUGH_EX (x64): flags at 2 (data in 2, data out 4), current task file at 40 (features
// first, command at 46).
std::string AtaPassThroughName(const core::ByteReader& r) {
    constexpr std::uint16_t kDataIn = 2;
    constexpr std::uint16_t kDataOut = 4;
    if (!r.Has(0, 48)) {
        return {};
    }
    const std::uint16_t flags = r.U16(2);
    // Data-in must be set and data-out clear: flags 2 and 3 pass, 0 and 6 do not.
    if ((flags & kDataIn) == 0 || (flags & kDataOut) != 0) {
        return {};
    }
    // The task file keeps register order, which puts the two signature bytes at 43 and 44 and the
    // command at 46.
    const std::uint8_t feature = r.U8(40);
    const std::uint8_t command = r.U8(46);
    const bool smartRegisters = r.U8(43) == 0x4F && r.U8(44) == 0xC2;
    if (command == kAtaIdentifyDevice) {
        return "ata-pass-through-identify";
    }
    if (command == kAtaSmart && smartRegisters && feature == kSmartReadData) {
        return "ata-pass-through-smart-read-data";
    }
    if (command == kAtaSmart && smartRegisters && feature == kSmartReadThresholds) {
        return "ata-pass-through-smart-read-thresholds";
    }
    return {};
}

// STORAGE_PROPERTY_QUERY: property at 0, query type at 4 (0 = standard); the NVMe query carries
// STORAGE_PROTOCOL_SPECIFIC_DATA at 8.
std::string PropertyName(const core::ByteReader& r) {
    // Other query types, such as asking whether a property exists, get no name.
    if (!r.Has(0, 8) || r.U32(4) != 0) {
        return {};
    }
    switch (r.U32(0)) {
        case kPropertyDevice:
            return "property-device";
        case kPropertySeekPenalty:
            return "property-seek-penalty";
        case kPropertyAdapterProtocolSpecific:
            // The property alone does not decide here; the protocol data is checked after the
            // switch.
            break;
        default:
            return {};
    }
    if (!r.Has(8, 40) || r.U32(8) != kProtocolNvme) {
        return {};
    }
    const std::uint32_t type = r.U32(12);
    const std::uint32_t value = r.U32(16);
    // The meaning of the value depends on the data type, so they are matched as pairs: type 1 with
    // value 1, type 2 with value 2. Type 1 with value 2 is refused.
    if (type == kNvmeDataTypeIdentify && value == kNvmeIdentifyController) {
        return "nvme-identify-controller";
    }
    if (type == kNvmeDataTypeLogPage && value == kNvmeLogHealth) {
        return "nvme-health-log";
    }
    return {};
}

}  // namespace

std::string RequestName(std::uint32_t code, std::span<const std::uint8_t> in) {
    const core::ByteReader r(in);
    switch (code) {
        case kStorageGetDeviceNumber:
            return "device-number";
        case kDiskGetLengthInfo:
            return "length-info";
        case kSmartGetVersion:
            return "smart-version";
        case kScsiGetAddress:
            return "scsi-address";
        case kStorageGetMediaTypesEx:
            return "media-types";
        case kDiskGetDriveGeometry:
            return "geometry";
        case kDiskGetDriveLayout:
            return "layout";
        case kDiskGetDriveLayoutEx:
            return "layout-ex";
        case kVolumeGetVolumeDiskExtents:
            return "volume-extents";
        // Both codes take the same input layout; the code is passed on because the commands
        // allowed under each differ.
        case kSmartRcvDriveData:
        case kSmartSendDriveCommand:
            return DriveCommandName(code, r);
        case kScsiPassThrough:
            return ScsiPassThroughName(r);
        case kAtaPassThrough:
            return AtaPassThroughName(r);
        case kStorageQueryProperty:
            return PropertyName(r);
        default:
            return {};
    }
}

}  // namespace platform::ioctl
