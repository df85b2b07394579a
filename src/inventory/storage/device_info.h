#pragma once
// One physical device or drive letter as the storage collector records it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace inventory {

enum class TDeviceInfoKind {
    dikUnknown,
    dikPhysicalDrive,
    dikLogicalDrive,
    dikCDROM,
    dikTape,
    dikSymbolicLink
};

enum class TPartStyle { psMBR, psGPT, psRAW };

struct TPartitionInfo {
    std::int64_t StartingOffset = 0;
    std::int64_t Length = 0;
    std::uint32_t HiddenSectors = 0;
    std::uint32_t Number = 0;
    std::uint8_t Typ = 0;
    bool BootIndicator = false;
    bool Recognized = false;
    bool Rewrite = false;
    TPartStyle Style = TPartStyle::psMBR;
    std::string GPTType;  // "{XXXXXXXX-XXXX-...}" for GPT partitions
    std::string Name;
};
using TDiskLayout = std::vector<TPartitionInfo>;

struct TDiskGeometry {
    std::int64_t Cylinders = 0;
    std::uint32_t MediaType = 0;
    std::uint32_t TracksPerCylinder = 0;
    std::uint32_t SectorsPerTrack = 0;
    std::uint32_t BytesPerSector = 0;
};

struct TDiskExtent {
    std::uint32_t DiskNumber = 0;
    std::int64_t StartingOffset = 0;
    std::int64_t ExtentLength = 0;
};
using TDiskExtents = std::vector<TDiskExtent>;

// The 362-byte SMART data block: a 16-bit version and 30 attribute entries of 12 bytes.
inline constexpr std::size_t kSmartDataSize = 362;
using SMART_DATA = std::array<std::uint8_t, kSmartDataSize>;

inline constexpr std::uint32_t kUnknownNumber = 0xFFFFFFFFu;

struct TDeviceInfo {
    TDeviceInfoKind Kind = TDeviceInfoKind::dikUnknown;
    std::uint32_t Device = 0;
    std::uint32_t Number = 0;
    std::uint32_t Instance = 0;
    char Drive = 0;
    std::int32_t PhysicalIndex = -1;
    std::int32_t LayoutIndex = -1;
    std::string SerialNumber, Model, Description, Revision, WorldWideName;
    std::string VolumeLabel, VolumeID, LogicalSerial, DosDevice;
    std::int32_t HaId = -1, Target = -1, Lun = -1, PathId = -1;
    std::uint32_t DeviceType = 0, MediaType = 0, BusType = 0;
    bool Removable = false, RAM = false;
    std::uint64_t Size = 0;
    std::uint64_t LogicalSize = 0;
    bool SMARTSupport = false, SMARTActive = false;
    std::uint32_t CtlBufSize = 0, ECCCode = 0;
    TDiskLayout Layout;
    TDiskGeometry Geometry;
    std::int64_t LengthInBytes = 0;
    std::string FileSystem;
    std::uint32_t ClusterSize = 0;
    SMART_DATA SMART{};
    SMART_DATA SMARTThresholds{};
    std::int16_t Temperature = 0;
    std::uint16_t NominalMediaRotationRate = 0;
    std::uint32_t PowerOnHours = 0;
    std::int32_t UsedPercentage = -1;
    std::uint64_t TotalLBARead = 0, TotalLBAWritten = 0;
    bool SSD = false;
    bool Read_CDR = false, Read_CDRW = false, Write_CDR = false, Write_CDRW = false, Read_DVDROM = false,
         Read_DVDR = false, Read_DVDRAM = false, Write_DVDR = false, Write_DVDRAM = false;
    TDiskExtents DiskExtents;
    bool HasNoSeekPenalty = false;
    std::array<std::uint8_t, 512> IdentifyDeviceData{};
    // Beyond the record: the NVMe health log as read (empty for other drives), kept for the attribute
    // listing and the health verdict.
    std::vector<std::uint8_t> NvmeHealthLog;
};

// The all-zero record that lookups outside a list return (no -1 markers).
inline TDeviceInfo ZeroDeviceInfo() {
    TDeviceInfo r;
    r.PhysicalIndex = r.LayoutIndex = 0;
    r.HaId = r.Target = r.Lun = r.PathId = 0;
    r.UsedPercentage = 0;
    return r;
}

}  // namespace inventory
