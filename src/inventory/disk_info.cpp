/*
 * Gathers the facts of one volume through the platform interface and turns its raw numbers into
 * enum members, sets and texts. GetDiskInfo asks for the drive type first, then free space, and
 * goes on to clusters and volume details only if both allow it. The enum order ties the code
 * together: drive types are cast straight to TMediaType, and the flag bits, flag names and
 * TFileFlag members share one index.
 */
#include "inventory/disk_info.h"

#include <array>
#include <cstdio>
#include <limits>

namespace inventory {
namespace {

// The file-system flag of the volume behind each member; 0 for fsLongFileNames, which comes from the
// maximum component length.
constexpr std::array<std::uint32_t, kFileFlagCount> kFlagBits = {
    0x2,      // FILE_CASE_PRESERVED_NAMES
    0x1,      // FILE_CASE_SENSITIVE_SEARCH
    0x4,      // FILE_UNICODE_ON_DISK
    0x8,      // FILE_PERSISTENT_ACLS
    0x10,     // FILE_FILE_COMPRESSION
    0x8000,   // FILE_VOLUME_IS_COMPRESSED
    0,        // long names
    0x20000,  // FILE_SUPPORTS_ENCRYPTION
    0x10000,  // FILE_SUPPORTS_OBJECT_IDS
    0x80,     // FILE_SUPPORTS_REPARSE_POINTS
    0x40,     // FILE_SUPPORTS_SPARSE_FILES
    0x20,     // FILE_VOLUME_QUOTAS
};

// Indexed by TFileFlag like kFlagBits; a member inserted or moved needs the same change in both
// tables and in kFileFlagCount.
constexpr std::array<const char*, kFileFlagCount> kFlagNames = {
    "Case Is Preserved",  "Case Sensitive",         "Unicode stored On Disk", "Persistent Acls",
    "File Compression",   "Volume Is Compressed",   "Long Filenames",         "Encrypted File System Support",
    "Object IDs Support", "Reparse Points Support", "Sparse Files Support",   "Disk Quotas Support",
};

constexpr std::uint32_t kLongNameLength = 255;

// Caps sizes at the largest signed value, since a plain cast of 2^63 or more would come out
// negative.
std::int64_t Signed(std::uint64_t bytes) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(bytes > kMax ? kMax : bytes);
}

}  // namespace

// The cast relies on TMediaType listing its members in the order of the system's drive type
// numbers.
TMediaType MediaTypeFromDriveType(std::uint32_t driveType) {
    return driveType <= platform::kDriveRamDisk ? static_cast<TMediaType>(driveType) : dtUnknown;
}

TFileFlags FileFlagsFromVolume(std::uint32_t flags, std::uint32_t maxComponentLength) {
    TFileFlags set;
    for (unsigned i = 0; i < kFileFlagCount; ++i) {
        const auto member = static_cast<TFileFlag>(i);
        // Long names count only at a maximum of exactly 255. Flags 0x3 with length 255 give the
        // case-preserving, case-sensitive and long-name members.
        const bool on =
            member == fsLongFileNames ? maxComponentLength == kLongNameLength : (flags & kFlagBits[i]) != 0;
        if (on) {
            set.Add(member);
        }
    }
    return set;
}

std::string GetMediaTypeStr(TMediaType mediaType) {
    constexpr std::array<const char*, 7> kTexts = {"<unknown>", "<not exists>", "Removable", "Fixed",
                                                   "Remote",    "CDROM",        "RAM"};
    // A value cast from outside the enum gets the "<unknown>" text instead of reading past the
    // table.
    return mediaType < kTexts.size() ? kTexts[mediaType] : kTexts[0];
}

std::vector<std::string> GetFileFlagsStr(TFileFlags flags) {
    std::vector<std::string> lines;
    for (unsigned i = 0; i < kFileFlagCount; ++i) {
        lines.push_back(std::string(kFlagNames[i]) +
                        (flags.Contains(static_cast<TFileFlag>(i)) ? "=1" : "=0"));
    }
    return lines;
}

std::string VolumeSerialText(std::uint32_t serial) {
    // The text takes 9 characters and a terminator: 0x1234ABCD becomes "1234-ABCD", and leading
    // zeros are kept.
    char text[16];
    std::snprintf(text, sizeof text, "%04X-%04X", static_cast<unsigned>(serial >> 16),
                  static_cast<unsigned>(serial & 0xFFFF));
    return text;
}

TDiskInfo GetDiskInfo(const platform::IVolumes* volumes, std::string_view drive, bool skipRemote) {
    TDiskInfo info;
    info.Sign = std::string(drive);
    if (volumes == nullptr) {
        return info;
    }
    const std::string root = info.Sign + "\\";
    info.MediaType = MediaTypeFromDriveType(volumes->DriveType(root));
    // Stops before any query that touches the volume; with skipRemote this also avoids waiting on
    // a network share.
    if (info.MediaType == dtUnknown || info.MediaType == dtNotExists ||
        (skipRemote && info.MediaType == dtRemote)) {
        return info;
    }
    // The free-space query doubles as the test for media: an empty optical or card drive fails it.
    const auto space = volumes->DiskFreeSpaceEx(root);
    if (!space) {
        return info;
    }
    info.Capacity = Signed(space->totalBytes);
    info.FreeSpace = Signed(space->freeBytesAvailable);
    // This query and the next are independent: if either fails, its fields stay zero or empty
    // while capacity and free space remain.
    if (const auto clusters = volumes->DiskFreeSpace(root)) {
        info.SectorsPerCluster = clusters->sectorsPerCluster;
        info.BytesPerSector = clusters->bytesPerSector;
        info.FreeClusters = clusters->freeClusters;
        info.TotalClusters = clusters->totalClusters;
    }
    if (const auto volume = volumes->VolumeInformationOf(root)) {
        info.VolumeLabel = volume->label;
        info.FileSystem = volume->fileSystem;
        info.Serial = volume->serial;
        info.SerialNumber = VolumeSerialText(volume->serial);
        info.FileFlags = FileFlagsFromVolume(volume->flags, volume->maxComponentLength);
    }
    return info;
}

}  // namespace inventory
