/*
 * Declares the Windows implementation of IVolumes, a class without data members whose queries are
 * all const; the ones returning an optional can answer with no value, while the drive type and the
 * two lists have no such way out.
 */
#pragma once
#include "platform/volumes.h"

namespace platform::win32 {

class Win32Volumes : public IVolumes {
  public:
    std::vector<std::string> LogicalDriveStrings() const override;
    std::uint32_t DriveType(std::string_view root) const override;
    std::optional<ClusterFigures> DiskFreeSpace(std::string_view root) const override;
    std::optional<FreeSpaceFigures> DiskFreeSpaceEx(std::string_view root) const override;
    std::optional<VolumeInformation> VolumeInformationOf(std::string_view root) const override;
    std::optional<std::string> UniversalName(std::string_view path) const override;
    std::vector<VolumeMount> Volumes() const override;
    std::optional<std::string> DosDeviceTarget(std::string_view drive) const override;
};

}  // namespace platform::win32
