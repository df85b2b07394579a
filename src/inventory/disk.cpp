/*
 * Describes one drive at a time on top of GetDiskInfo. RefreshData collects the drive letters and
 * the system drive, then hands the system directory's drive to SetDrive, the one place where a
 * description is built. SetDrive fills info_ first, then uncPath_, and only then looks for a label
 * in the registry, since that lookup needs both. MediaPresent and GetCD bypass the stored
 * description and ask the volume interface on each call.
 */
#include "inventory/disk.h"

#include <exception>

#include "core/log.h"
#include "core/text.h"

namespace inventory {
namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

std::string DriveOfPath(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        return std::string(path.substr(0, 2));
    }
    if (path.starts_with("\\\\")) {
        // "\\server\share": up to the separator after the share name.
        const auto serverEnd = path.find('\\', 2);
        if (serverEnd == std::string_view::npos) {
            return std::string(path);
        }
        const auto shareEnd = path.find('\\', serverEnd + 1);
        // Without a separator after the share, shareEnd is npos and substr takes the whole path;
        // "\\server\share\dir" is cut to "\\server\share".
        return std::string(path.substr(0, shareEnd));
    }
    return {};
}

void TOrdex_Disk::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    availableDisks_.clear();
    if (const platform::IVolumes* volumes = Platform().volumes) {
        // The list holds roots such as "C:\": only their letters count.
        for (const std::string& root : volumes->LogicalDriveStrings()) {
            for (const char c : root) {
                if (IsAsciiLetter(c)) {
                    availableDisks_ += core::UpperCase(std::string_view(&c, 1));
                }
            }
        }
    }
    const std::string windows =
        Platform().environment ? Platform().environment->WindowsDirectory() : std::string();
    systemDisk_ = DriveOfPath(windows);
    // Without the operating system interface the Windows directory stands in. If that is empty
    // too, SetDrive receives an empty text and leaves the description blank.
    const std::string system = Platform().os ? Platform().os->SystemDirectory() : windows;
    SetDrive(std::string_view(system).substr(0, 2));
    SetDataAvailable(!availableDisks_.empty());
}

// Resets the description but keeps Sign, and leaves drive_, the drive list and the system drive
// alone, so the selected drive survives a clear.
void TOrdex_Disk::Clear() {
    const std::string drive = info_.Sign;
    info_ = TDiskInfo{};
    info_.Sign = drive;
    uncPath_.clear();
}

void TOrdex_Disk::SetDrive(std::string_view drive) {
    Clear();
    drive_ = std::string(drive);
    info_.Sign = drive_;
    if (drive_.empty()) {
        return;
    }
    const platform::IVolumes* volumes = Platform().volumes;
    // When LiveData() is false only Sign is filled; the kind stays dtUnknown, which also rules out
    // the label lookup below.
    if (LiveData()) {
        info_ = GetDiskInfo(volumes, drive_, false);
    }
    const std::string root = drive_ + "\\";
    const auto universal = volumes ? volumes->UniversalName(root) : std::nullopt;
    // A drive without a universal name, such as a local one, falls back to its root. This must be
    // set before LabelFromMountPoints, which builds its key from it.
    uncPath_ = universal ? *universal : root;
    if (info_.VolumeLabel.empty() && info_.MediaType == dtRemote) {
        info_.VolumeLabel = LabelFromMountPoints();
    }
}

void TOrdex_Disk::SelectDrive(char letter) {
    SetDrive(core::UpperCase(std::string{letter, ':'}));
}

std::string TOrdex_Disk::LabelFromMountPoints() const {
    const platform::IRegistry* registry = Platform().registry;
    if (registry == nullptr) {
        return {};
    }
    std::string name = uncPath_;
    // Trailing separators go first, or they would become "#" and miss the key: "\\server\share\"
    // turns into "##server#share".
    while (!name.empty() && name.back() == '\\') {
        name.pop_back();
    }
    for (char& c : name) {
        if (c == '\\') {
            c = '#';
        }
    }
    const std::string key = std::string(kMountPointsKey) + "\\" + name;
    // The first value present wins, so _LabelFromReg takes precedence over _LabelFromDesktopINI.
    for (const std::string_view value : {"_LabelFromReg", "_LabelFromDesktopINI"}) {
        if (auto label = platform::ReadString(*registry, platform::RegRoot::CurrentUser, key, value)) {
            return *label;
        }
    }
    return {};
}

bool TOrdex_Disk::MediaPresent() const {
    const platform::IVolumes* volumes = Platform().volumes;
    if (volumes == nullptr || drive_.empty()) {
        return false;
    }
    // A failing query is logged and read as "no media", so callers see no std::exception from it.
    try {
        return volumes->DiskFreeSpaceEx(drive_ + "\\").has_value();
    } catch (const std::exception& e) {
        core::log::Error("Volumes: asking whether a drive holds media", e.what());
        return false;
    }
}

int TOrdex_Disk::GetCD() const {
    const platform::IVolumes* volumes = Platform().volumes;
    if (volumes == nullptr) {
        return 0;
    }
    for (std::size_t i = 0; i < availableDisks_.size(); ++i) {
        if (volumes->DriveType(std::string{availableDisks_[i], ':', '\\'}) == platform::kDriveCdrom) {
            // The position is 1-based so that 0 can mean none: with "CDE" and E optical the result
            // is 3.
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace inventory
