/*
 * Records what a program asks about drives and turns the answers into volumes.txt and back.
 * RecordingVolumes forwards each query to the inner implementation and keeps answers per drive
 * root in a FakeVolumes; its const methods do this through mutable members. WriteTo formats that
 * state with FormatVolumes, and LoadCapturedVolumes later hands the text to ParseVolumes to fill a
 * FakeVolumes for replay. An optional that is empty stands for a failed call, and it travels
 * through the text as an absent line.
 */
#include "platform/capture/volumes_capture.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "platform/capture/machine_capture.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

constexpr char kFileName[] = "volumes.txt";

// Succeeds only when the whole text is one number that fits T: "12x", " 12", an empty text and an
// overflow all return false. On "12x" the 12 has already been stored, so use the value only after
// a true result.
template <typename T>
bool ReadNumber(std::string_view text, T& value, int base = 10) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value, base);
    return result.ec == std::errc() && result.ptr == end;
}

// Space-separated decimal numbers; false unless exactly `values.size()` of them read.
template <typename T, std::size_t N>
bool ReadNumbers(std::string_view text, T (&values)[N]) {
    std::size_t count = 0;
    while (!text.empty()) {
        const auto space = text.find(' ');
        const std::string_view item = text.substr(0, space);
        if (!item.empty()) {
            // Testing the count first keeps a surplus number from being written past the array.
            // Empty items are skipped, so "8  512 1000 2000" with a doubled space still reads as
            // four numbers, while "8 512 1000" fails the final count.
            if (count == N || !ReadNumber(item, values[count])) {
                return false;
            }
            ++count;
        }
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return count == N;
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Hex(std::uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// "C:" of a root "C:\"; empty when the root is not of that form.
std::string DriveOfRoot(std::string_view root) {
    // Looks at the first two characters only, so "c:\" and "c:\folder" both give "C:". Callers
    // that need an exact root or drive check the length themselves.
    if (root.size() >= 2 && IsAsciiLetter(root[0]) && root[1] == ':') {
        return core::UpperCase(root.substr(0, 2));
    }
    return {};
}

// Applies one line of a block to the drive. A number that does not read leaves the field as it
// was, and a name that matches no branch, such as "Drive" itself, has no effect.
void ApplyLine(fake::FakeVolume& v, std::string_view name, const std::string& value) {
    std::uint32_t number = 0;
    if (name == "Type") {
        if (ReadNumber(value, number)) {
            v.driveType = number;
        }
    } else if (name == "Clusters") {
        std::uint32_t n[4] = {};
        if (ReadNumbers(value, n)) {
            v.clusters = ClusterFigures{n[0], n[1], n[2], n[3]};
        }
    } else if (name == "Space") {
        std::uint64_t n[3] = {};
        if (ReadNumbers(value, n)) {
            v.space = FreeSpaceFigures{n[0], n[1], n[2]};
        }
    } else if (name == "UniversalName") {
        v.universalName = value;
    } else if (name == "Listed") {
        v.listed = value != "0";
    } else if (name == "DosDevice") {
        v.dosDevice = value;
    } else if (name == "VolumeName") {
        v.volumeName = value;
    } else if (name == "Label" || name == "FileSystem" || name == "Serial" || name == "MaxComponentLength" ||
               name == "Flags") {
        // The first of these five lines to appear creates the information, even if its number does
        // not read, because having it at all means the call succeeded. The lines that follow add
        // to the same object instead of replacing it.
        VolumeInformation& info = v.information ? *v.information : v.information.emplace();
        if (name == "Label") {
            info.label = value;
        } else if (name == "FileSystem") {
            info.fileSystem = value;
        } else if (name == "Serial" && ReadNumber(value, number, 16)) {
            info.serial = number;
        } else if (name == "MaxComponentLength" && ReadNumber(value, number)) {
            info.maxComponentLength = number;
        } else if (name == "Flags" && ReadNumber(value, number, 16)) {
            info.flags = number;
        }
    }
}

}  // namespace

std::string FormatVolumes(const fake::FakeVolumes& volumes) {
    std::vector<WmiRow> rows;
    for (const auto& [root, v] : volumes.drives) {
        const std::string drive = DriveOfRoot(root);
        // Roots without a drive letter, such as a network share, can be among the recorded answers
        // but have no place in the format.
        if (drive.empty()) {
            continue;
        }
        WmiRow row;
        row.emplace_back("Drive", drive);
        if (!v.listed) {
            row.emplace_back("Listed", "0");
        }
        row.emplace_back("Type", std::to_string(v.driveType));
        // Written only when the call gave an answer; ParseVolumes then leaves the field empty for
        // a missing line. Zeros here would read back as a successful call.
        if (v.clusters) {
            const ClusterFigures& c = *v.clusters;
            row.emplace_back(
                "Clusters", std::to_string(c.sectorsPerCluster) + " " + std::to_string(c.bytesPerSector) +
                                " " + std::to_string(c.freeClusters) + " " + std::to_string(c.totalClusters));
        }
        if (v.space) {
            row.emplace_back("Space", std::to_string(v.space->freeBytesAvailable) + " " +
                                          std::to_string(v.space->totalBytes) + " " +
                                          std::to_string(v.space->totalFreeBytes));
        }
        if (v.information) {
            const VolumeInformation& info = *v.information;
            row.emplace_back("Label", info.label);
            row.emplace_back("FileSystem", info.fileSystem);
            row.emplace_back("Serial", Hex(info.serial));
            row.emplace_back("MaxComponentLength", std::to_string(info.maxComponentLength));
            row.emplace_back("Flags", Hex(info.flags));
        }
        if (v.universalName) {
            row.emplace_back("UniversalName", *v.universalName);
        }
        if (v.dosDevice) {
            row.emplace_back("DosDevice", *v.dosDevice);
        }
        if (!v.volumeName.empty()) {
            row.emplace_back("VolumeName", v.volumeName);
        }
        rows.push_back(std::move(row));
    }
    return FormatWmiRows(rows);
}

void ParseVolumes(std::string_view text, fake::FakeVolumes& volumes) {
    volumes.drives.clear();
    for (const WmiRow& row : ParseWmiRows(text)) {
        const auto drive = WmiValue(row, "Drive");
        const std::string letter = drive ? DriveOfRoot(*drive) : std::string();
        // An empty letter also covers a block with no Drive line, so the optional is dereferenced
        // only when it holds a value. The length test rejects "C:\" and accepts "C:" alone.
        if (letter.empty() || drive->size() != 2) {
            core::log::Warning("Captured machine", "volumes.txt: a block without a drive letter is skipped");
            continue;
        }
        fake::FakeVolume v;
        // Stays in force when the block has no readable Type line.
        v.driveType = kDriveUnknown;
        for (const auto& [name, value] : row) {
            ApplyLine(v, name, value);
        }
        volumes.Add(letter + "\\", std::move(v));
    }
}

void LoadCapturedVolumes(fake::FakeVolumes& volumes, const fs::path& machineFolder) {
    // Cleared before the file is looked for, so that drives set up earlier do not survive when
    // volumes.txt is missing or cannot be opened.
    volumes.drives.clear();
    std::error_code ec;
    const fs::path file = machineFolder / kFileName;
    if (!fs::is_regular_file(file, ec)) {
        return;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        core::log::Warning("Captured machine", "volumes.txt cannot be read");
        return;
    }
    ParseVolumes(std::string(std::istreambuf_iterator<char>(in), {}), volumes);
}

// Finds the entry of a root or adds one. A new entry starts as unlisted and of unknown type, since
// being asked about does not prove that a drive is in the drive list; LogicalDriveStrings sets
// that. Use the reference at once, because adding another drive can move the entries.
fake::FakeVolume& RecordingVolumes::Answers(std::string_view root) const {
    for (auto& [r, v] : answered_.drives) {
        if (core::SameText(r, root)) {
            return v;
        }
    }
    fake::FakeVolume v;
    v.driveType = kDriveUnknown;
    v.listed = false;
    return answered_.Add(root, std::move(v));
}

bool RecordingVolumes::FirstAsked(std::string_view query, std::string_view root) const {
    // The insertion is both test and mark: it succeeds once per pair, for example "space|C:\", and
    // "c:\" counts as the same root. A failed first call uses up the mark too, so its empty answer
    // is the one kept.
    return asked_.insert(std::string(query) + "|" + core::UpperCase(root)).second;
}

std::vector<std::string> RecordingVolumes::LogicalDriveStrings() const {
    std::vector<std::string> roots = inner_.LogicalDriveStrings();
    // Listed drives first, in list order; drives asked about directly keep their place after them.
    std::vector<std::pair<std::string, fake::FakeVolume>> ordered;
    for (const std::string& root : roots) {
        fake::FakeVolume v = Answers(root);
        v.listed = true;
        ordered.emplace_back(root, std::move(v));
    }
    // Entries copied above are skipped here by name; the rest can be moved out because the whole
    // container is replaced right after the loop.
    for (auto& drive : answered_.drives) {
        bool inList = false;
        for (const std::string& root : roots) {
            inList = inList || core::SameText(root, drive.first);
        }
        if (!inList) {
            drive.second.listed = false;
            ordered.push_back(std::move(drive));
        }
    }
    answered_.drives = std::move(ordered);
    return roots;
}

std::uint32_t RecordingVolumes::DriveType(std::string_view root) const {
    const std::uint32_t type = inner_.DriveType(root);
    // The inner call has already been made, so the caller gets the current answer even when an
    // earlier one is kept for the capture.
    if (FirstAsked("type", root)) {
        Answers(root).driveType = type;
    }
    return type;
}

std::optional<ClusterFigures> RecordingVolumes::DiskFreeSpace(std::string_view root) const {
    auto answer = inner_.DiskFreeSpace(root);
    if (FirstAsked("clusters", root)) {
        Answers(root).clusters = answer;
    }
    return answer;
}

std::optional<FreeSpaceFigures> RecordingVolumes::DiskFreeSpaceEx(std::string_view root) const {
    auto answer = inner_.DiskFreeSpaceEx(root);
    if (FirstAsked("space", root)) {
        Answers(root).space = answer;
    }
    return answer;
}

std::optional<VolumeInformation> RecordingVolumes::VolumeInformationOf(std::string_view root) const {
    auto answer = inner_.VolumeInformationOf(root);
    if (FirstAsked("information", root)) {
        Answers(root).information = answer;
    }
    return answer;
}

std::optional<std::string> RecordingVolumes::UniversalName(std::string_view path) const {
    auto answer = inner_.UniversalName(path);
    // Kept for roots only: the captured form holds one share per drive.
    if (path.size() == 3 && !DriveOfRoot(path).empty() && path[2] == '\\' && FirstAsked("universal", path)) {
        Answers(path).universalName = answer;
    }
    return answer;
}

std::vector<VolumeMount> RecordingVolumes::Volumes() const {
    auto answer = inner_.Volumes();
    // The captured form keeps a volume by the drive roots it is mounted at; folder mounts are not kept.
    for (const VolumeMount& volume : answer) {
        for (const std::string& path : volume.mountPaths) {
            // Accepts "E:\" but not "E:\mnt\". FirstAsked comes last in the condition because it
            // leaves a mark, which a path that is not kept must not do.
            if (path.size() == 3 && !DriveOfRoot(path).empty() && path[2] == '\\' &&
                FirstAsked("volume", path)) {
                Answers(path).volumeName = volume.volumeName;
            }
        }
    }
    return answer;
}

std::optional<std::string> RecordingVolumes::DosDeviceTarget(std::string_view drive) const {
    auto answer = inner_.DosDeviceTarget(drive);
    // This query takes "C:" without the backslash; adding it makes the answer land in the same
    // entry as those asked by root.
    const std::string root = std::string(drive) + "\\";
    if (drive.size() == 2 && !DriveOfRoot(drive).empty() && FirstAsked("dosdevice", root)) {
        Answers(root).dosDevice = answer;
    }
    return answer;
}

bool RecordingVolumes::WriteTo(const fs::path& dir) const {
    // The code is not examined: if the folder could not be made, the stream fails to open and the
    // result is false. Binary mode keeps the line ends as FormatVolumes made them.
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::ofstream out(dir / kFileName, std::ios::binary);
    const std::string text = FormatVolumes(answered_);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

}  // namespace platform::capture
