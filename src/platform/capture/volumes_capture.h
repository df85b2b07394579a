#pragma once
// The captured-machine form of the drive letters (layout in tests/machines/README.md):
//   volumes.txt   one block per drive, blank-line separated, "Name=Value" lines escaped like WMI rows:
//                 Drive=C:, Type=3, Clusters=8 512 1000 2000, Space=<available> <total> <total free>,
//                 Label, FileSystem, Serial (hex), MaxComponentLength, Flags (hex), UniversalName,
//                 Listed=0 for a drive that was asked about but is not in the drive list,
//                 DosDevice (target of the letter's device link), VolumeName (volume GUID path).
//                 A missing line is a call that failed.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fake/fake_volumes.h"
#include "platform/volumes.h"

namespace platform::capture {

// One block per drive, in the order of `volumes.drives`.
std::string FormatVolumes(const fake::FakeVolumes& volumes);
// Fills `volumes` (cleared first). Blocks without a drive letter, lines of unknown names and numbers that
// do not read are skipped.
void ParseVolumes(std::string_view text, fake::FakeVolumes& volumes);

// Reads volumes.txt of a machine folder; a machine without it has no drive letters.
void LoadCapturedVolumes(fake::FakeVolumes& volumes, const std::filesystem::path& machineFolder);

// Volume queries pass through to the inner implementation; every answer is kept.
class RecordingVolumes : public IVolumes {
  public:
    explicit RecordingVolumes(const IVolumes& inner) : inner_(inner) {}

    std::vector<std::string> LogicalDriveStrings() const override;
    std::uint32_t DriveType(std::string_view root) const override;
    std::optional<ClusterFigures> DiskFreeSpace(std::string_view root) const override;
    std::optional<FreeSpaceFigures> DiskFreeSpaceEx(std::string_view root) const override;
    std::optional<VolumeInformation> VolumeInformationOf(std::string_view root) const override;
    std::optional<std::string> UniversalName(std::string_view path) const override;
    std::vector<VolumeMount> Volumes() const override;
    std::optional<std::string> DosDeviceTarget(std::string_view drive) const override;

    // Writes volumes.txt under `dir`; false when it could not be written.
    bool WriteTo(const std::filesystem::path& dir) const;

  private:
    fake::FakeVolume& Answers(std::string_view root) const;
    // True the first time a query is asked about a root: the first answer is the one kept, so a
    // replay gives what the run printed even when free space changed between two queries.
    bool FirstAsked(std::string_view query, std::string_view root) const;

    const IVolumes& inner_;
    mutable std::set<std::string> asked_;
    mutable fake::FakeVolumes answered_;  // listed drives in list order, then the others as asked
};

}  // namespace platform::capture
