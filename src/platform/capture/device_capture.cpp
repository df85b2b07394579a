/*
 * Converts between a captured-machine folder and the byte answers of device control requests.
 * Loading walks devices/, lets DriveAnswersFromBlocks build answers from the hand-written files of
 * each device folder, lays the raw .bin files over them and then reads the interface list.
 * Recording runs the other way: devices opened through RecordingDeviceIo store their successful
 * answers in its `answers` map, and WriteTo turns that map into folders the loader understands.
 * Opened devices hold a reference into that map, so the recorder must outlive them. DiskInterfaces
 * has to be called before WriteTo, or no interface list is written.
 */
#include "platform/capture/device_capture.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/log.h"
#include "core/text.h"
#include "core/utf8_path.h"
#include "platform/device_requests.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::string_view kDevicePrefix = "\\\\.\\";

// A file that cannot be opened gives the same empty result as an empty file; the loader relies on
// this when interfaces.txt is absent.
Bytes ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An error while creating the parent folder is not checked by itself: the open below then fails,
// the write leaves the stream in a failed state, and the result is false.
bool WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Stores the low `width` bytes of the value in little-endian order, growing the buffer with zeros
// when it is too short. Put(b, 0, 512, 4) writes 00 02 00 00.
void Put(Bytes& b, std::size_t at, std::uint64_t value, int width) {
    if (b.size() < at + static_cast<std::size_t>(width)) {
        b.resize(at + static_cast<std::size_t>(width));
    }
    for (int i = 0; i < width; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// SENDCMDOUTPARAMS: buffer size, driver status (all 0 = no error), then the 512-byte block.
Bytes DriveCommandAnswer(const Bytes& block) {
    // Bytes 4 to 15 stay zero, which reports success. A block shorter than 512 bytes is padded
    // with zeros and a longer one is cut, so the answer is 528 bytes whatever the input; an empty
    // block gives a bare success answer.
    Bytes b(16 + 512);
    Put(b, 0, 512, 4);
    std::copy_n(block.begin(), std::min<std::size_t>(block.size(), 512), b.begin() + 16);
    return b;
}

// STORAGE_PROTOCOL_DATA_DESCRIPTOR: version, size, the protocol block (NVMe, data type, request
// value, sub-value, data offset 40, data length), then the data.
Bytes NvmeAnswer(std::uint32_t dataType, std::uint32_t requestValue, const Bytes& data) {
    Bytes b(48);
    Put(b, 0, 48, 4);
    Put(b, 4, 48, 4);
    Put(b, 8, ioctl::kProtocolNvme, 4);
    Put(b, 12, dataType, 4);
    Put(b, 16, requestValue, 4);
    // This offset counts from the protocol block at byte 8, not from the start of the buffer: 8 +
    // 40 = 48, exactly where the data is appended below.
    Put(b, 24, 40, 4);
    Put(b, 28, data.size(), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Keys that may repeat go to the two lists in file order; any other key keeps only its last value.
// Keys are trimmed but values are not, so a serial padded with spaces keeps its padding. Lines
// without '=' are ignored.
std::map<std::string, std::string> ParseDriveText(const Bytes& bytes, std::vector<std::string>& partitions,
                                                  std::vector<std::string>& extents) {
    std::map<std::string, std::string> values;
    for (std::string line : core::Split(std::string(bytes.begin(), bytes.end()), '\n')) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // Splitting at the first '=' lets a value contain further ones.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = core::Trim(line.substr(0, eq));
        const std::string value = line.substr(eq + 1);
        if (key == "partition") {
            partitions.push_back(value);
        } else if (key == "extent") {
            extents.push_back(value);
        } else {
            values[key] = value;
        }
    }
    return values;
}

// A missing key gives the fallback silently; text that does not start with a number, or one too
// large for 64 bits, gives it with a warning.
std::uint64_t Number(const std::map<std::string, std::string>& values, const std::string& key,
                     std::uint64_t fallback) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return fallback;
    }
    try {
        // Base 0 takes the base from the prefix: "0x10" is 16, "10" is 10 and "010" is 8.
        return std::stoull(it->second, nullptr, 0);
    } catch (...) {
        core::log::Warning("Captured drive", "drive.txt: " + key + " is not a number");
        return fallback;
    }
}

// STORAGE_DEVICE_DESCRIPTOR with the texts after the fixed part.
Bytes DeviceDescriptor(const std::map<std::string, std::string>& v) {
    // A text that is absent from drive.txt leaves its offset field at 0, which in this structure
    // means that the device reports no such text.
    Bytes b(40);
    Put(b, 0, 40, 4);
    b[8] = static_cast<std::uint8_t>(Number(v, "scsiDeviceType", 0));
    b[10] = Number(v, "removable", 0) != 0 ? 1 : 0;
    Put(b, 28, Number(v, "busType", 0), 4);
    const std::pair<const char*, std::size_t> texts[] = {
        {"vendor", 12}, {"product", 16}, {"revision", 20}, {"serial", 24}};
    for (const auto& [key, field] : texts) {
        const auto it = v.find(key);
        if (it == v.end()) {
            continue;
        }
        // The offset must be taken before the text is appended. With vendor "ACME" the vendor
        // offset is 40; its four letters and the terminator fill bytes 40 to 44, so the product
        // offset becomes 45.
        Put(b, field, b.size(), 4);
        b.insert(b.end(), it->second.begin(), it->second.end());
        b.push_back(0);
    }
    // The total size is known only once all texts are in place.
    Put(b, 4, b.size(), 4);
    return b;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in the platform's GUID layout (first three groups
// little-endian); a malformed text leaves the bytes zero.
void PutGuid(Bytes& b, std::size_t at, const std::string& text) {
    // The positions count the opening brace: 38 characters in all, with dashes at 9, 14, 19 and
    // 24. The caller must already have made room for 16 bytes at `at`, because the last eight are
    // written by index and do not grow the buffer.
    if (text.size() != 38 || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-') {
        return;
    }
    const auto d1 = core::ParseHex(text.substr(1, 8));
    const auto d2 = core::ParseHex(text.substr(10, 4));
    const auto d3 = core::ParseHex(text.substr(15, 4));
    const std::string rest = text.substr(20, 4) + text.substr(25, 12);
    if (!d1 || !d2 || !d3) {
        return;
    }
    Put(b, at, *d1, 4);
    Put(b, at + 4, *d2, 2);
    Put(b, at + 6, *d3, 2);
    for (std::size_t i = 0; i < 8; ++i) {
        // The last two groups keep their text order, one byte per digit pair. A pair that is not
        // hex becomes 0 on its own without undoing the others.
        b[at + 8 + i] = static_cast<std::uint8_t>(core::ParseHex(rest.substr(2 * i, 2)).value_or(0));
    }
}

// DRIVE_LAYOUT_INFORMATION_EX from "start,length,type" lines: a GUID type ("{...}") makes a GPT
// partition, a number an MBR partition of that type.
Bytes LayoutEx(const std::vector<std::string>& partitions) {
    // A 48-byte header is followed by one 144-byte entry per accepted line: style at 0, start at
    // 8, length at 16, number at 24 and the style-specific part from 32. Fields after the third
    // are ignored.
    Bytes b(48);
    bool gpt = false;
    std::uint32_t count = 0;
    for (const std::string& line : partitions) {
        const auto parts = core::Split(line, ',');
        if (parts.size() < 3) {
            continue;
        }
        const std::size_t at = b.size();
        // The entry is added before its numbers are parsed, so that the writes below have room. If
        // parsing throws, the buffer is cut back to `at`, which keeps its size in step with
        // `count`.
        b.resize(at + 144);
        try {
            Put(b, at + 8, std::stoull(parts[0], nullptr, 0), 8);
            Put(b, at + 16, std::stoull(parts[1], nullptr, 0), 8);
            // Numbers run from 1 over the accepted lines only, so a skipped line leaves no gap.
            Put(b, at + 24, count + 1, 4);
            const std::string type = core::Trim(parts[2]);
            if (!type.empty() && type[0] == '{') {
                // One GUID type is enough to mark the whole layout as GPT in the header.
                gpt = true;
                Put(b, at, 1, 4);
                PutGuid(b, at + 32, type);
            } else {
                b[at + 32] = static_cast<std::uint8_t>(std::stoul(type, nullptr, 0));
                // Byte 2 of the MBR part is the flag for a recognized partition.
                b[at + 34] = 1;
            }
        } catch (...) {
            core::log::Warning("Captured drive", "drive.txt: partition line not understood: " + line);
            b.resize(at);
            continue;
        }
        ++count;
    }
    Put(b, 0, gpt ? 1 : 0, 4);
    Put(b, 4, count, 4);
    return b;
}

// VOLUME_DISK_EXTENTS from "disk,start,length" lines.
Bytes VolumeExtents(const std::vector<std::string>& extents) {
    // The count takes 4 bytes, but the extents start at 8 because their 64-bit fields need that
    // alignment. Each is 24 bytes: disk number at 0, start at 8, length at 16.
    Bytes b(8);
    std::uint32_t count = 0;
    for (const std::string& line : extents) {
        const auto parts = core::Split(line, ',');
        if (parts.size() != 3) {
            continue;
        }
        const std::size_t at = b.size();
        b.resize(at + 24);
        try {
            Put(b, at, std::stoul(parts[0], nullptr, 0), 4);
            Put(b, at + 8, std::stoull(parts[1], nullptr, 0), 8);
            Put(b, at + 16, std::stoull(parts[2], nullptr, 0), 8);
        } catch (...) {
            core::log::Warning("Captured drive", "drive.txt: extent line not understood: " + line);
            // Removes the half-filled extent, so the count written at the end matches the entries
            // present.
            b.resize(at);
            continue;
        }
        ++count;
    }
    Put(b, 0, count, 4);
    return b;
}

bool IsDriveLetterName(std::string_view name) {
    return name.size() == 2 && name[1] == ':' &&
           ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// A volume opened by its letter ("\\.\C:") lives in the folder "Volume-C": a colon is no file-name
// character on Windows.
constexpr std::string_view kVolumeFolderPrefix = "Volume-";

// Turns a device name into a folder name that the loader can map back: "\\.\PhysicalDrive0" gives
// "PhysicalDrive0" and "\\.\c:" gives "Volume-C". A name with another prefix, or with characters a
// folder cannot have, gets "interface0", "interface1" and so on. The counter moves only when used,
// so the caller must keep one counter for a whole write.
std::string FolderName(std::string_view deviceName, std::size_t& interfaceCount) {
    if (core::StartsWithText(deviceName, kDevicePrefix)) {
        std::string rest(deviceName.substr(kDevicePrefix.size()));
        if (IsDriveLetterName(rest)) {
            return std::string(kVolumeFolderPrefix) + core::UpperCase(rest.substr(0, 1));
        }
        if (rest.find_first_of("\\/:*?\"<>|#") == std::string::npos) {
            return rest;
        }
    }
    return "interface" + std::to_string(interfaceCount++);
}

}  // namespace

// Each input file is optional and adds only the answers that can be derived from it; a request
// without a source gets no entry.
std::map<std::string, Bytes> DriveAnswersFromBlocks(const std::map<std::string, Bytes>& files) {
    std::map<std::string, Bytes> answers;
    auto file = [&](const char* name) -> const Bytes* {
        const auto it = files.find(name);
        return it == files.end() ? nullptr : &it->second;
    };
    if (const Bytes* identify = file("identify.bin")) {
        answers["drive-command-identify"] = DriveCommandAnswer(*identify);
    }
    if (const Bytes* smart = file("smart.bin")) {
        // Having SMART data implies that enabling SMART worked, so that command gets an empty
        // success answer too.
        answers["drive-command-smart-enable"] = DriveCommandAnswer({});
        answers["drive-command-smart-read-data"] = DriveCommandAnswer(*smart);
    }
    if (const Bytes* thresholds = file("thresholds.bin")) {
        answers["drive-command-smart-read-thresholds"] = DriveCommandAnswer(*thresholds);
    }
    if (const Bytes* identify = file("nvme-identify.bin")) {
        answers["nvme-identify-controller"] =
            NvmeAnswer(ioctl::kNvmeDataTypeIdentify, ioctl::kNvmeIdentifyController, *identify);
    }
    if (const Bytes* health = file("nvme-health.bin")) {
        answers["nvme-health-log"] = NvmeAnswer(ioctl::kNvmeDataTypeLogPage, ioctl::kNvmeLogHealth, *health);
    }
    const Bytes* text = file("drive.txt");
    // From here on, drive.txt alone is enough for a device descriptor and media types, with
    // defaults for keys it lacks; the remaining answers need their own keys.
    if (!text) {
        return answers;
    }
    std::vector<std::string> partitions;
    std::vector<std::string> extents;
    const auto v = ParseDriveText(*text, partitions, extents);
    answers["property-device"] = DeviceDescriptor(v);
    if (v.count("deviceNumber")) {
        // The last four bytes hold the partition number and stay 0, which stands for the whole
        // disk.
        Bytes b(12);
        Put(b, 0, Number(v, "deviceType", 7), 4);
        Put(b, 4, Number(v, "deviceNumber", 0), 4);
        answers["device-number"] = b;
    }
    const std::uint64_t size = Number(v, "size", 0);
    const std::uint32_t mediaType = static_cast<std::uint32_t>(Number(v, "mediaType", 12));
    if (size != 0) {
        Bytes length(8);
        Put(length, 0, size, 8);
        answers["length-info"] = length;
        // The geometry Windows reports for disks: 255 heads, 63 sectors of 512 bytes per track.
        Bytes g(24);
        // A cylinder is 255 * 63 * 512 = 8225280 bytes and the remainder is dropped: 500107862016
        // bytes give 60801 cylinders. The exact size is only in the length answer.
        Put(g, 0, size / (255ull * 63 * 512), 8);
        Put(g, 8, mediaType, 4);
        Put(g, 12, 255, 4);
        Put(g, 16, 63, 4);
        Put(g, 20, 512, 4);
        answers["geometry"] = g;
    }
    // An 8-byte header, here with a count of 1, and one 32-byte media entry, whose media type
    // follows its 8-byte cylinder count.
    Bytes media(8 + 32);
    Put(media, 0, Number(v, "deviceType", 7), 4);
    Put(media, 4, 1, 4);
    Put(media, 8 + 8, mediaType, 4);
    answers["media-types"] = media;
    if (v.count("noSeekPenalty")) {
        Bytes b(12);
        Put(b, 0, 12, 4);
        Put(b, 4, 12, 4);
        // The structure states whether seeking costs time, the opposite of the key, so
        // noSeekPenalty=1 is stored as 0. Without the key there is no answer at all, which keeps
        // "unknown" apart from both values.
        b[8] = Number(v, "noSeekPenalty", 0) != 0 ? 0 : 1;
        answers["property-seek-penalty"] = b;
    }
    // Four numbers follow the structure's own length: port, path, target and logical unit.
    // "0,0,1,0" gives 08 00 00 00 00 00 01 00.
    if (const auto it = v.find("scsiAddress"); it != v.end()) {
        const auto parts = core::Split(it->second, ',');
        if (parts.size() == 4) {
            Bytes b(8);
            Put(b, 0, 8, 4);
            for (std::size_t i = 0; i < 4; ++i) {
                b[4 + i] = static_cast<std::uint8_t>(std::atoi(parts[i].c_str()));
            }
            answers["scsi-address"] = b;
        }
    }
    if (!partitions.empty()) {
        answers["layout-ex"] = LayoutEx(partitions);
    }
    if (!extents.empty()) {
        answers["volume-extents"] = VolumeExtents(extents);
    }
    return answers;
}

void LoadCapturedDevices(fake::FakeDeviceIo& devices, const fs::path& machineFolder) {
    std::error_code ec;
    const fs::path root = machineFolder / "devices";
    // Cleared before the folder check, so a machine without devices/ does not keep the devices of
    // an earlier load.
    devices.devices.clear();
    devices.interfaces.clear();
    if (!fs::is_directory(root, ec)) {
        return;
    }
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        // Links are left out, so only real folders inside the capture become devices.
        if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
            folders.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes each load run in the same one.
    std::sort(folders.begin(), folders.end());
    for (const fs::path& folder : folders) {
        std::map<std::string, Bytes> files;
        std::map<std::string, Bytes> raw;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (!entry.is_regular_file(ec)) {
                continue;
            }
            const std::string name = core::PathToUtf8(entry.path().filename());
            files[name] = ReadBytes(entry.path());
            if (entry.path().extension() == ".bin") {
                // A .bin file is kept twice: under its full name for the hand-written form and
                // under its stem as a request name. Thus "geometry.bin" becomes the answer to
                // "geometry" and replaces one calculated from drive.txt.
                raw[core::PathToUtf8(entry.path().stem())] = files[name];
            }
        }
        fake::FakeDeviceData data;
        data.answers = DriveAnswersFromBlocks(files);
        // Captured answers stand as they were read; the hand-written blocks fill only what is missing.
        for (auto& [request, bytes] : raw) {
            data.answers[request] = std::move(bytes);
        }
        std::string name = core::PathToUtf8(folder.filename());
        // Reverses FolderName for volumes: "Volume-C" becomes "C:" and then "\\.\C:". The length
        // check leaves longer names such as "Volume-Data" as they are.
        if (name.size() == kVolumeFolderPrefix.size() + 1 &&
            core::StartsWithText(name, kVolumeFolderPrefix)) {
            name = name.substr(kVolumeFolderPrefix.size()) + ":";
        }
        devices.devices[std::string(kDevicePrefix) + name] = std::move(data);
    }
    const Bytes list = ReadBytes(root / "interfaces.txt");
    for (std::string line : core::Split(std::string(list.begin(), list.end()), '\n')) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // The last '=' is the separator, since an interface path may contain one itself. The right
        // side names a device folder, so the interface leads to a device stored by the loop above.
        const auto eq = line.rfind('=');
        if (eq != std::string::npos && eq > 0) {
            devices.interfaces.emplace_back(line.substr(0, eq),
                                            std::string(kDevicePrefix) + line.substr(eq + 1));
        }
    }
}

// Wraps the opened device so that its answers land in the map entry for this name. References into
// a std::map survive later insertions, so several devices can be open at once; opening a name
// again adds to the same entry.
std::unique_ptr<IDevice> RecordingDeviceIo::Open(std::string_view name) {
    class Recording : public IDevice {
      public:
        Recording(std::unique_ptr<IDevice> inner, std::map<std::string, Bytes>& store)
            : inner_(std::move(inner)), store_(store) {}
        bool ReadWrite() const override { return inner_->ReadWrite(); }
        DeviceAnswer Control(std::uint32_t code, std::span<const std::uint8_t> in,
                             std::size_t outSize) override {
            DeviceAnswer a = inner_->Control(code, in, outSize);
            // Failed requests leave no trace, and an answer recorded earlier under the same
            // request name stays.
            if (a.ok) {
                store_[ioctl::RequestName(code, in)] = a.out;
            }
            return a;
        }

      private:
        std::unique_ptr<IDevice> inner_;
        std::map<std::string, Bytes>& store_;
    };
    auto device = inner_.Open(name);
    if (!device) {
        return nullptr;
    }
    // The lookup creates the entry even if no request ever succeeds; WriteTo skips such empty
    // entries.
    return std::make_unique<Recording>(std::move(device), answers[std::string(name)]);
}

// Only the latest list is kept, so a later call with a smaller limit also shortens what WriteTo
// can list.
std::vector<std::string> RecordingDeviceIo::DiskInterfaces(std::size_t limit) {
    interfaces = inner_.DiskInterfaces(limit);
    return interfaces;
}

bool RecordingDeviceIo::WriteTo(const fs::path& dir) const {
    const fs::path root = dir / "devices";
    bool ok = true;
    std::size_t interfaceCount = 0;
    std::string list;
    for (const auto& [device, requests] : answers) {
        if (requests.empty()) {
            continue;
        }
        const std::string folder = FolderName(device, interfaceCount);
        for (const auto& [request, bytes] : requests) {
            if (!request.empty()) {
                // The write stands before `&& ok` so that it still runs after an earlier failure;
                // one bad file makes the result false but does not stop the rest.
                ok = WriteBytes(root / folder / (request + ".bin"), bytes) && ok;
            }
        }
        // An interface is listed only if it was opened under exactly this spelling and gave at
        // least one answer; the line ties its path to the folder just written.
        if (std::find(interfaces.begin(), interfaces.end(), device) != interfaces.end()) {
            list += device + "=" + folder + "\n";
        }
    }
    if (!list.empty()) {
        ok = WriteBytes(root / "interfaces.txt", Bytes(list.begin(), list.end())) && ok;
    }
    return ok;
}

}  // namespace platform::capture
