#pragma once
// The control requests the storage inventory may send, and the allow-list that holds every request to
// them: a request is sent only when RequestName gives it a name. Only reads are named: identity,
// SMART data and thresholds, NVMe identify and health log, geometry, layouts, extents, address,
// media types. The one state-changing ATA command among them is SMART ENABLE OPERATIONS, which the
// drive-command health path sends before it reads the attributes.
#include <cstdint>
#include <span>
#include <string>

namespace platform::ioctl {

// Control codes (CTL_CODE of the Windows headers, checked against them in the Win32 build).
inline constexpr std::uint32_t kStorageGetDeviceNumber = 0x002D1080;
inline constexpr std::uint32_t kStorageQueryProperty = 0x002D1400;
inline constexpr std::uint32_t kStorageGetMediaTypesEx = 0x002D0C04;
inline constexpr std::uint32_t kSmartGetVersion = 0x00074080;
inline constexpr std::uint32_t kSmartSendDriveCommand = 0x0007C084;
inline constexpr std::uint32_t kSmartRcvDriveData = 0x0007C088;
inline constexpr std::uint32_t kScsiPassThrough = 0x0004D004;
inline constexpr std::uint32_t kScsiMiniport = 0x0004D008;
inline constexpr std::uint32_t kScsiGetAddress = 0x00041018;
inline constexpr std::uint32_t kAtaPassThrough = 0x0004D02C;
inline constexpr std::uint32_t kDiskGetDriveGeometry = 0x00070000;
inline constexpr std::uint32_t kDiskGetDriveLayout = 0x0007400C;
inline constexpr std::uint32_t kDiskGetDriveLayoutEx = 0x00070050;
inline constexpr std::uint32_t kDiskGetLengthInfo = 0x0007405C;
inline constexpr std::uint32_t kVolumeGetVolumeDiskExtents = 0x00560000;

// ATA commands and SMART features.
inline constexpr std::uint8_t kAtaIdentifyDevice = 0xEC;
inline constexpr std::uint8_t kAtaIdentifyPacketDevice = 0xA1;
inline constexpr std::uint8_t kAtaSmart = 0xB0;
inline constexpr std::uint8_t kSmartReadData = 0xD0;
inline constexpr std::uint8_t kSmartReadThresholds = 0xD1;
inline constexpr std::uint8_t kSmartEnableOperations = 0xD8;

// Storage properties and the NVMe protocol-specific query.
inline constexpr std::uint32_t kPropertyDevice = 0;
inline constexpr std::uint32_t kPropertySeekPenalty = 7;
inline constexpr std::uint32_t kPropertyAdapterProtocolSpecific = 49;
inline constexpr std::uint32_t kProtocolNvme = 3;
inline constexpr std::uint32_t kNvmeDataTypeIdentify = 1;
inline constexpr std::uint32_t kNvmeDataTypeLogPage = 2;
inline constexpr std::uint32_t kNvmeIdentifyController = 1;
inline constexpr std::uint32_t kNvmeLogHealth = 2;

// A stable name for an allowed request ("device-number", "drive-command-smart-read-data",
// "scsi-inquiry", "nvme-health-log", ...), from its code and input bytes; empty for a request that
// is not allowed. Captured machines store each answer under this name.
std::string RequestName(std::uint32_t code, std::span<const std::uint8_t> in);

inline bool IsAllowedRequest(std::uint32_t code, std::span<const std::uint8_t> in) {
    return !RequestName(code, in).empty();
}

}  // namespace platform::ioctl
