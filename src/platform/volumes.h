#pragma once
// What the logical-volume collector asks of the system about drive letters: the list of logical
// drives, each root's drive type, cluster and free-space figures, volume information and the
// universal (share) name of a mapped network drive. Roots are written "C:\".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// GetDriveType answers.
inline constexpr std::uint32_t kDriveUnknown = 0;
inline constexpr std::uint32_t kDriveNoRootDir = 1;
inline constexpr std::uint32_t kDriveRemovable = 2;
inline constexpr std::uint32_t kDriveFixed = 3;
inline constexpr std::uint32_t kDriveRemote = 4;
inline constexpr std::uint32_t kDriveCdrom = 5;
inline constexpr std::uint32_t kDriveRamDisk = 6;

// GetDiskFreeSpace.
struct ClusterFigures {
    std::uint32_t sectorsPerCluster = 0;
    std::uint32_t bytesPerSector = 0;
    std::uint32_t freeClusters = 0;
    std::uint32_t totalClusters = 0;

    bool operator==(const ClusterFigures&) const = default;
};

// GetDiskFreeSpaceEx.
struct FreeSpaceFigures {
    std::uint64_t freeBytesAvailable = 0;  // to the calling user (quotas)
    std::uint64_t totalBytes = 0;
    std::uint64_t totalFreeBytes = 0;

    bool operator==(const FreeSpaceFigures&) const = default;
};

// GetVolumeInformation.
struct VolumeInformation {
    std::string label;
    std::uint32_t serial = 0;
    std::uint32_t maxComponentLength = 0;
    std::uint32_t flags = 0;  // FILE_CASE_SENSITIVE_SEARCH, ...
    std::string fileSystem;

    bool operator==(const VolumeInformation&) const = default;
};

// One volume the system enumerates (FindFirstVolume / FindNextVolume).
struct VolumeMount {
    std::string volumeName;               // "\\?\Volume{GUID}\"
    std::string deviceName;               // QueryDosDevice of the volume: "\Device\HarddiskVolume3"
    std::vector<std::string> mountPaths;  // GetVolumePathNamesForVolumeName: "C:\", "D:\mnt\data\"

    bool operator==(const VolumeMount&) const = default;
};

class IVolumes {
  public:
    virtual ~IVolumes() = default;
    // GetLogicalDriveStrings: the roots in the system's order ("A:\", "C:\", ...).
    virtual std::vector<std::string> LogicalDriveStrings() const = 0;
    // GetDriveType of a root.
    virtual std::uint32_t DriveType(std::string_view root) const = 0;
    // The queries below never let the system ask the user to insert a disc; nullopt when the call
    // fails (no media, no such drive, no access).
    virtual std::optional<ClusterFigures> DiskFreeSpace(std::string_view root) const = 0;
    virtual std::optional<FreeSpaceFigures> DiskFreeSpaceEx(std::string_view root) const = 0;
    virtual std::optional<VolumeInformation> VolumeInformationOf(std::string_view root) const = 0;
    // WNetGetUniversalName (universal-name level) of a path on a redirected drive ("\\server\share\");
    // nullopt for a local drive or when the call fails.
    virtual std::optional<std::string> UniversalName(std::string_view path) const = 0;
    // Every volume with its device and mount paths, in the system's order.
    virtual std::vector<VolumeMount> Volumes() const = 0;
    // QueryDosDevice of a drive ("C:"): the first target of its device link, "\Device\HarddiskVolume3",
    // or "\??\C:\folder" for a substituted drive; nullopt when the letter has no link.
    virtual std::optional<std::string> DosDeviceTarget(std::string_view drive) const = 0;
};

}  // namespace platform
