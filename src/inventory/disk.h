#pragma once
// One logical drive (a drive letter) at a time: writing Drive describes that drive.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/disk_info.h"
#include "inventory/ordex_component.h"

namespace inventory {

// Drive part of a path: "C:" for "C:\Windows", "\\server\share" for a UNC path, else "".
std::string DriveOfPath(std::string_view path);

// Per-user key under which Explorer keeps what it knows of each mount point, network shares by
// their universal name with "\" written as "#".
inline constexpr std::string_view kMountPointsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\MountPoints2";

class TOrdex_Disk : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return "TOrdex_Disk"; }
    // The drive list and the system drive, then describes the drive of the system directory.
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override;

    // The drive being described, e.g. "C:".
    const std::string& Drive() const { return drive_; }
    // Clears the description, then describes the given drive.
    void SetDrive(std::string_view drive);
    // The same for a bare letter: 'c' selects "C:".
    void SelectDrive(char letter);

    // Letters of every logical drive, upper case, in the system's order ("CDE").
    const std::string& AvailableDisks() const { return availableDisks_; }
    // Drive of the Windows directory, e.g. "C:".
    const std::string& SystemDisk() const { return systemDisk_; }
    // Asked anew on every read: the free-space query on the drive's root succeeds.
    bool MediaPresent() const;
    TMediaType MediaType() const { return info_.MediaType; }
    TFileFlags FileFlags() const { return info_.FileFlags; }
    const std::string& FileSystem() const { return info_.FileSystem; }
    const std::string& VolumeLabel() const { return info_.VolumeLabel; }
    const std::string& SerialNumber() const { return info_.SerialNumber; }
    std::uint32_t FreeClusters() const { return info_.FreeClusters; }
    std::uint32_t TotalClusters() const { return info_.TotalClusters; }
    std::uint32_t SectorsPerCluster() const { return info_.SectorsPerCluster; }
    std::uint32_t BytesPerSector() const { return info_.BytesPerSector; }
    std::int64_t FreeSpace() const { return info_.FreeSpace; }
    std::int64_t Capacity() const { return info_.Capacity; }
    // The drive's root in universal form: the share ("\\server\share\") of a mapped network drive,
    // else the root itself ("C:\").
    const std::string& UNCPath() const { return uncPath_; }
    // The numeric volume serial.
    std::uint32_t Serial() const { return info_.Serial; }

    static std::string GetMediaTypeStr(TMediaType mediaType) { return inventory::GetMediaTypeStr(mediaType); }
    static std::vector<std::string> GetFileFlagsStr(TFileFlags flags) {
        return inventory::GetFileFlagsStr(flags);
    }
    // 1-based position in AvailableDisks of the first optical drive; 0 when there is none.
    int GetCD() const;

  private:
    // Label Explorer shows for a network share that has none of its own.
    std::string LabelFromMountPoints() const;

    std::string drive_;
    std::string availableDisks_;
    std::string systemDisk_;
    std::string uncPath_;
    TDiskInfo info_;
};

}  // namespace inventory
