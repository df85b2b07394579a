#pragma once
// The volume information of one drive letter: kind, cluster figures, capacity, free space, label, serial
// and file-system features. Shared by the logical-volume collector and the physical-storage
// collector's logical records.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/enum_set.h"
#include "platform/volumes.h"

namespace inventory {

// From the system's drive type, in its order.
enum TMediaType : std::uint8_t { dtUnknown, dtNotExists, dtRemovable, dtFixed, dtRemote, dtCDROM, dtRAMDisk };

enum TFileFlag : std::uint8_t {
    fsCaseIsPreserved,
    fsCaseSensitive,
    fsUnicodeStoredOnDisk,
    fsPersistentAcls,
    fsFileCompression,
    fsVolumeIsCompressed,
    fsLongFileNames,
    fsEncryptedFileSystemSupport,
    fsObjectIDsSupport,
    fsReparsePointsSupport,
    fsSparseFilesSupport,
    fsDiskQuotasSupport,
};
inline constexpr unsigned kFileFlagCount = 12;
using TFileFlags = EnumSet<TFileFlag, std::uint16_t, kFileFlagCount>;

struct TDiskInfo {
    std::string Sign;  // the drive asked for, e.g. "C:"
    TMediaType MediaType = dtUnknown;
    TFileFlags FileFlags;
    std::uint32_t SectorsPerCluster = 0;
    std::uint32_t BytesPerSector = 0;
    std::uint32_t FreeClusters = 0;
    std::uint32_t TotalClusters = 0;
    std::uint32_t Serial = 0;
    std::int64_t Capacity = 0;
    std::int64_t FreeSpace = 0;  // available to the calling user
    std::string VolumeLabel;
    std::string SerialNumber;  // "XXXX-XXXX"
    std::string FileSystem;
};

// A drive type outside the known ones reads as dtUnknown.
TMediaType MediaTypeFromDriveType(std::uint32_t driveType);
// The volume's file-system flags and maximum component length as the feature set.
TFileFlags FileFlagsFromVolume(std::uint32_t flags, std::uint32_t maxComponentLength);
// "<unknown>", "<not exists>", "Removable", "Fixed", "Remote", "CDROM", "RAM".
std::string GetMediaTypeStr(TMediaType mediaType);
// Twelve "Name=1" / "Name=0" lines in member order.
std::vector<std::string> GetFileFlagsStr(TFileFlags flags);
// Eight upper-case hexadecimal digits with "-" after the fourth.
std::string VolumeSerialText(std::uint32_t serial);

// Describes `drive` ("C:"). A drive of unknown kind, one that does not exist, one without media, or a
// remote one when `skipRemote` is set gives zeros and empty texts beside its kind. Without the volume
// interface every drive is unknown.
TDiskInfo GetDiskInfo(const platform::IVolumes* volumes, std::string_view drive, bool skipRemote);

}  // namespace inventory
