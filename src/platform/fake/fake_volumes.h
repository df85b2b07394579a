#pragma once
// In-memory drive letters: each root with its drive type and the answers of the volume queries.
// A root that is not among them has no root directory and every query on it fails.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "platform/volumes.h"

namespace platform::fake {

struct FakeVolume {
    std::uint32_t driveType = kDriveFixed;
    std::optional<ClusterFigures> clusters;
    std::optional<FreeSpaceFigures> space;
    std::optional<VolumeInformation> information;
    std::optional<std::string> universalName;  // of the root: \\server\share\ (with the trailing separator)
    // False: the drive answers but is not in the drive list (a letter asked about directly).
    bool listed = true;
    // Target of the letter's device link ("\Device\HarddiskVolume3", "\??\C:\folder" when substituted).
    std::optional<std::string> dosDevice;
    // Volume GUID path of the volume mounted at the root ("\\?\Volume{GUID}\"); empty: no volume entry.
    std::string volumeName;
};

// A drive of that type that answers no query: a card reader or optical drive without media.
inline FakeVolume EmptyDrive(std::uint32_t driveType) {
    FakeVolume v;
    v.driveType = driveType;
    return v;
}

class FakeVolumes : public IVolumes {
  public:
    // Roots ("C:\") in the order the drive list gives them.
    std::vector<std::pair<std::string, FakeVolume>> drives;

    // Adds a drive at the end of the list, or replaces the one with the same root.
    FakeVolume& Add(std::string_view root, FakeVolume volume = {}) {
        if (FakeVolume* existing = Find(root)) {
            *existing = std::move(volume);
            return *existing;
        }
        drives.emplace_back(std::string(root), std::move(volume));
        return drives.back().second;
    }

    std::vector<std::string> LogicalDriveStrings() const override {
        std::vector<std::string> roots;
        for (const auto& drive : drives) {
            if (drive.second.listed) {
                roots.push_back(drive.first);
            }
        }
        return roots;
    }
    std::uint32_t DriveType(std::string_view root) const override {
        const FakeVolume* v = Find(root);
        return v ? v->driveType : kDriveNoRootDir;
    }
    std::optional<ClusterFigures> DiskFreeSpace(std::string_view root) const override {
        const FakeVolume* v = Find(root);
        return v ? v->clusters : std::nullopt;
    }
    std::optional<FreeSpaceFigures> DiskFreeSpaceEx(std::string_view root) const override {
        const FakeVolume* v = Find(root);
        return v ? v->space : std::nullopt;
    }
    std::optional<VolumeInformation> VolumeInformationOf(std::string_view root) const override {
        const FakeVolume* v = Find(root);
        return v ? v->information : std::nullopt;
    }
    std::optional<std::string> UniversalName(std::string_view path) const override {
        // The share of the path's drive, with the rest of the path appended.
        for (const auto& [root, volume] : drives) {
            if (volume.universalName && path.size() >= root.size() &&
                core::SameText(path.substr(0, root.size()), root)) {
                return *volume.universalName + std::string(path.substr(root.size()));
            }
        }
        return std::nullopt;
    }

    std::vector<VolumeMount> Volumes() const override {
        // One entry per volume name; every root that carries it is one of its mount paths.
        std::vector<VolumeMount> volumes;
        for (const auto& [root, volume] : drives) {
            if (volume.volumeName.empty()) {
                continue;
            }
            // Clang 14 cannot capture a structured binding in a lambda.
            const std::string& name = volume.volumeName;
            auto it = std::find_if(volumes.begin(), volumes.end(),
                                   [&name](const VolumeMount& m) { return m.volumeName == name; });
            if (it == volumes.end()) {
                volumes.push_back({volume.volumeName, volume.dosDevice.value_or(std::string()), {}});
                it = volumes.end() - 1;
            }
            it->mountPaths.push_back(root);
        }
        return volumes;
    }
    std::optional<std::string> DosDeviceTarget(std::string_view drive) const override {
        const FakeVolume* v = Find(std::string(drive) + "\\");
        return v ? v->dosDevice : std::nullopt;
    }

  private:
    const FakeVolume* Find(std::string_view root) const {
        for (const auto& drive : drives) {
            if (core::SameText(drive.first, root)) {
                return &drive.second;
            }
        }
        return nullptr;
    }
    FakeVolume* Find(std::string_view root) {
        return const_cast<FakeVolume*>(std::as_const(*this).Find(root));
    }
};

}  // namespace platform::fake
