#pragma once
// Byte layouts of the control-request buffers the storage inventory builds and reads (x64). The
// decoders read through these offsets with bounds checks; the Win32 build checks each size and offset
// against the Windows headers as well.
#include <cstddef>
#include <cstdint>

namespace inventory::storage::wire {

// SENDCMDINPARAMS (packed): buffer size, eight task-file registers, drive number, reserved.
struct SendCmdInParams {
    std::uint8_t BufferSize[4];
    std::uint8_t Features, SectorCount, SectorNumber, CylLow, CylHigh, DriveHead, Command, Reserved;
    std::uint8_t DriveNumber;
    std::uint8_t Reserved2[3];
    std::uint8_t Reserved3[16];
    std::uint8_t Buffer[1];
};
static_assert(sizeof(SendCmdInParams) == 33 && offsetof(SendCmdInParams, Command) == 10 &&
              offsetof(SendCmdInParams, DriveNumber) == 12);
// SENDCMDOUTPARAMS: buffer size, driver status (driver error, IDE error, reserved), the data.
inline constexpr std::size_t kSendCmdOutData = 16;
inline constexpr std::size_t kSendCmdOutDriverError = 4;

// GETVERSIONINPARAMS: version, revision, reserved, IDE device map, capabilities, reserved.
inline constexpr std::size_t kVersionParamsSize = 24;
inline constexpr std::size_t kVersionIdeDeviceMap = 3;

// SCSI_PASS_THROUGH followed by the sense buffer and the data, as one request buffer.
struct ScsiPassThrough {
    std::uint16_t Length;
    std::uint8_t ScsiStatus, PathId, TargetId, Lun, CdbLength, SenseInfoLength, DataIn;
    std::uint32_t DataTransferLength;
    std::uint32_t TimeOutValue;
    std::uint64_t DataBufferOffset;
    std::uint32_t SenseInfoOffset;
    std::uint8_t Cdb[16];
};
static_assert(sizeof(ScsiPassThrough) == 56 && offsetof(ScsiPassThrough, CdbLength) == 6 &&
              offsetof(ScsiPassThrough, DataIn) == 8 && offsetof(ScsiPassThrough, DataBufferOffset) == 24 &&
              offsetof(ScsiPassThrough, Cdb) == 36);
inline constexpr std::size_t kScsiSenseOffset = 56;
inline constexpr std::size_t kScsiSenseLength = 24;
inline constexpr std::size_t kScsiDataOffset = 80;

// ATA_PASS_THROUGH_EX, the data right after it.
struct AtaPassThroughEx {
    std::uint16_t Length, AtaFlags;
    std::uint8_t PathId, TargetId, Lun, ReservedAsUchar;
    std::uint32_t DataTransferLength, TimeOutValue, ReservedAsUlong;
    std::uint64_t DataBufferOffset;
    std::uint8_t PreviousTaskFile[8];
    std::uint8_t
        CurrentTaskFile[8];  // features, count, number, cyl low, cyl high, drive/head, command, reserved
};
static_assert(sizeof(AtaPassThroughEx) == 48 && offsetof(AtaPassThroughEx, DataBufferOffset) == 24 &&
              offsetof(AtaPassThroughEx, CurrentTaskFile) == 40);
inline constexpr std::uint16_t kAtaFlagsDrdyRequired = 1;
inline constexpr std::uint16_t kAtaFlagsDataIn = 2;

// STORAGE_PROPERTY_QUERY with STORAGE_PROTOCOL_SPECIFIC_DATA, and the answer's
// STORAGE_PROTOCOL_DATA_DESCRIPTOR (version, size, then the same protocol block).
struct ProtocolSpecificData {
    std::uint32_t ProtocolType, DataType, RequestValue, RequestSubValue, DataOffset, DataLength,
        FixedProtocolReturnData, Reserved[3];
};
static_assert(sizeof(ProtocolSpecificData) == 40 && offsetof(ProtocolSpecificData, DataOffset) == 16);
inline constexpr std::size_t kPropertyQueryHeader = 8;  // property id, query type
inline constexpr std::size_t kNvmeQueryBufferSize = 4144;

// STORAGE_DEVICE_DESCRIPTOR.
struct StorageDeviceDescriptor {
    std::uint32_t Version, Size;
    std::uint8_t DeviceType, DeviceTypeModifier, RemovableMedia, CommandQueueing;
    std::uint32_t VendorIdOffset, ProductIdOffset, ProductRevisionOffset, SerialNumberOffset, BusType,
        RawPropertiesLength;
    std::uint8_t RawDeviceProperties[1];
};
static_assert(offsetof(StorageDeviceDescriptor, VendorIdOffset) == 12 &&
              offsetof(StorageDeviceDescriptor, BusType) == 28 &&
              offsetof(StorageDeviceDescriptor, RawDeviceProperties) == 36);

// DISK_GEOMETRY; DRIVE_LAYOUT_INFORMATION with PARTITION_INFORMATION entries; the _EX forms;
// VOLUME_DISK_EXTENTS; SCSI_ADDRESS; GET_MEDIA_TYPES with DEVICE_MEDIA_INFO.
inline constexpr std::size_t kGeometrySize = 24;
inline constexpr std::size_t kLayoutEntries = 8;
inline constexpr std::size_t kPartitionInfoSize = 32;
inline constexpr std::size_t kLayoutExEntries = 48;
inline constexpr std::size_t kPartitionInfoExSize = 144;
inline constexpr std::size_t kGptNameOffset = 72;  // in a PARTITION_INFORMATION_EX, 36 UTF-16 characters
inline constexpr std::size_t kExtentsEntries = 8;
inline constexpr std::size_t kDiskExtentSize = 24;
inline constexpr std::size_t kScsiAddressSize = 8;
inline constexpr std::size_t kMediaInfoEntries = 8;
inline constexpr std::size_t kDeviceMediaInfoSize = 32;

}  // namespace inventory::storage::wire
