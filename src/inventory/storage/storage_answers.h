#pragma once
// Decoders of the storage stack's answers. Each checks the answer's length and every offset it holds
// before reading; a short or lying answer returns false and leaves the record as it was.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "inventory/storage/device_info.h"

namespace inventory::storage {

using Bytes = std::span<const std::uint8_t>;

bool ApplyDeviceNumber(Bytes answer, TDeviceInfo& r);   // STORAGE_DEVICE_NUMBER -> Number
bool ApplyLengthInfo(Bytes answer, TDeviceInfo& r);     // GET_LENGTH_INFORMATION -> LengthInBytes
bool ApplyScsiAddress(Bytes answer, TDeviceInfo& r);    // SCSI_ADDRESS -> HaId, PathId, Target, Lun
bool ApplyMediaTypes(Bytes answer, TDeviceInfo& r);     // GET_MEDIA_TYPES -> DeviceType, MediaType (BusType)
bool ApplyGeometry(Bytes answer, TDeviceInfo& r);       // DISK_GEOMETRY -> Geometry
bool ApplyLayout(Bytes answer, TDeviceInfo& r);         // DRIVE_LAYOUT_INFORMATION -> Layout (MBR)
bool ApplyLayoutEx(Bytes answer, TDeviceInfo& r);       // DRIVE_LAYOUT_INFORMATION_EX -> Layout
bool ApplyVolumeExtents(Bytes answer, TDeviceInfo& r);  // VOLUME_DISK_EXTENTS -> DiskExtents
// MODE SENSE page 2Ah data (after the 4-byte mode header and any block descriptors) -> the nine
// optical capabilities.
bool ApplyCapabilitiesPage(Bytes modeData, TDeviceInfo& r);

struct DeviceDescriptor {
    std::uint8_t DeviceType = 0;
    bool Removable = false;
    std::uint32_t BusType = 0;
    std::string Vendor, Product, Revision;
    std::string Serial;  // decoded (DecodeSerial)
};
std::optional<DeviceDescriptor> DecodeDeviceDescriptor(Bytes answer, bool swapSerialPairs);
// DEVICE_SEEK_PENALTY_DESCRIPTOR: whether the device incurs a seek penalty.
std::optional<bool> DecodeSeekPenalty(Bytes answer);
// GETVERSIONINPARAMS: the IDE device map.
std::optional<std::uint8_t> DecodeSmartVersionDeviceMap(Bytes answer);

// The data of a drive command (SENDCMDOUTPARAMS) when the driver error byte is 0 and `length` bytes
// are there.
std::optional<Bytes> DriveCommandData(Bytes answer, std::size_t length);
// The data of a SCSI pass-through answer (at the data offset the request set).
std::optional<Bytes> ScsiPassThroughData(Bytes answer, std::size_t length);
// The data of an ATA pass-through answer when the returned status register has bit 0 (error) clear.
std::optional<Bytes> AtaPassThroughData(Bytes answer, std::size_t length);
// The protocol data of an NVMe property answer (STORAGE_PROTOCOL_DATA_DESCRIPTOR), `length` bytes.
std::optional<Bytes> NvmeProtocolData(Bytes answer, std::size_t length);

struct Inquiry {
    std::string Model;     // vendor and product, control characters as spaces, trimmed, collapsed
    std::string Revision;  // 4 characters at 32, trimmed
    std::string Serial;    // 20 bytes at 36 decoded, control characters as "_"
};
std::optional<Inquiry> DecodeInquiry(Bytes data, bool swapSerialPairs);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" of 16 bytes in the platform's GUID layout.
std::string GuidText(Bytes guid);

}  // namespace inventory::storage
