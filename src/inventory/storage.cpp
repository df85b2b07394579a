/*
 * Builds the lists of logical drives and physical devices by opening device paths and merging the
 * answers of several identity queries. A refresh empties all results, then gathers the lookup
 * tables, because the later passes take USB serials, volume IDs and fallback models from them.
 * Drive letters come next, then numbered device names, then interface paths, which either enrich a
 * physical record already found or add a new one. Linking logical to physical drives comes last,
 * when both lists are complete. The accessors search those lists and return copies.
 */
#include "inventory/storage.h"

#include <cctype>
#include <cstdio>

#include "core/text.h"
#include "inventory/disk_info.h"
#include "inventory/os/os_snapshot.h"
#include "inventory/storage/device_merge.h"
#include "inventory/storage/drive_queries.h"
#include "inventory/storage/linking.h"
#include "inventory/storage/mounted_devices.h"
#include "inventory/storage/storage_text.h"

namespace inventory {
namespace {

using storage::DriveQueries;

constexpr std::size_t kMaxInterfaces = 100;
// Numbers 0 to 255 are tried under three name forms, so a refresh makes 768 open attempts. A
// number that does not open is not taken as the end, since numbering can have gaps.
constexpr std::uint32_t kMaxDevices = 256;
// Device type codes in the Windows FILE_DEVICE_ numbering. 0 stands for a type not reported, which
// is what the fallbacks below test for.
constexpr std::uint32_t kTypeDisk = 7;
constexpr std::uint32_t kTypeOptical = 2;
constexpr std::uint32_t kTypeTape = 31;
constexpr std::uint32_t kTypeUnknown = 34;
constexpr std::size_t kMaxDosDevice = 127;

enum class NameKind { Disk, Optical, Tape };

// One identity query: a fresh record merged into the drive's record; returns the query's success.
template <typename Query>
bool Identity(TDeviceInfo& drive, Query query) {
    // The query writes here rather than into the drive's record, so anything a failing query left
    // behind is dropped.
    TDeviceInfo fresh;
    const bool ok = query(fresh);
    if (ok) {
        storage::MergeDeviceInfo(fresh, drive);
    }
    return ok;
}

// The identity queries in the order each kind of device is asked.
bool IdentityQueries(DriveQueries& q, TDeviceInfo& r, NameKind kind) {
    bool any = false;
    // Identity stands left of the || so that it runs even after an earlier success. With the
    // operands swapped, the first answer would keep the later queries from adding their fields.
    auto run = [&](auto query) { any = Identity(r, query) || any; };
    // This query and the next also receive the drive's record, so they see what earlier steps have
    // stored in it.
    auto byDriveCommand = [&](TDeviceInfo& f) { return q.IdentifyByDriveCommand(r, f); };
    auto byScsi = [&](TDeviceInfo& f) { return q.IdentifyByScsiTranslation(r, f); };
    auto nvme = [&](TDeviceInfo& f) { return q.NvmeIdentify(f); };
    auto descriptor = [&](TDeviceInfo& f) { return q.DeviceDescriptor(f); };
    auto inquiry = [&](TDeviceInfo& f) { return q.ScsiInquiry(f); };
    auto ataPassThrough = [&](TDeviceInfo& f) { return q.IdentifyByAtaPassThrough(f); };
    switch (kind) {
        case NameKind::Disk:
            run(byDriveCommand);
            run(byScsi);
            run(nvme);
            run(descriptor);
            run(inquiry);
            run(ataPassThrough);
            break;
        // Optical and tape units get the same three queries and differ only in whether the inquiry
        // or the descriptor is merged first.
        case NameKind::Optical:
            run(inquiry);
            run(descriptor);
            run(ataPassThrough);
            break;
        case NameKind::Tape:
            run(descriptor);
            run(inquiry);
            run(ataPassThrough);
            break;
    }
    return any;
}

// Turns "C:\" into "C:", the form in which AddLogicalDrive compares mount paths. One separator at
// most is removed.
std::string WithoutTrailingSeparator(std::string text) {
    if (!text.empty() && text.back() == '\\') {
        text.pop_back();
    }
    return text;
}

// A disk whose descriptor names neither vendor nor product (a compatibility layer's storage stack
// answers so) is named after its bus, the way the system's device list names such disks.
void NameNamelessDisk(TDeviceInfo& r) {
    // Has to run before the callers test Model, since they drop a record without one. With bus
    // type 0 there is no bus to name, so the model stays as it is.
    if (core::Trim(r.Model).empty() && r.DeviceType == kTypeDisk && r.BusType != 0) {
        r.Model = storage::BusTypeText(r.BusType, false) + " Disk Device";
    }
}

TDeviceInfo Lookup(const std::vector<TDeviceInfo>& list, int index) {
    // The range test comes before the cast, which would turn -1 into a huge position. The -1 that
    // FindPhysical returns for a miss can therefore be passed on and gives a zero record.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return ZeroDeviceInfo();
    }
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

bool TOrdex_Storage::SwapSerialPairs() const {
    const TOSVersion version = OSSnapshot().OSVersion;
    // osUnknown is ruled out first, so its place in the enumeration cannot make it count as an old
    // system.
    return version != osUnknown && version < osWin8;
}

std::string TOrdex_Storage::UsbSerialFor(std::uint32_t number) const {
    for (const auto& [lineNumber, path] : interfaces_) {
        // Several interfaces may share a number, so the search goes on until one also has USBSTOR
        // in its path. The result is empty when none does, and needs ReadDiskInterfaces to have
        // run.
        if (lineNumber == number && core::ContainsText(path, "USBSTOR")) {
            return storage::UsbSerialFromPath(path, SwapSerialPairs());
        }
    }
    return {};
}

void TOrdex_Storage::ReadDiskInterfaces() {
    platform::IDeviceIo& io = *Platform().devices;
    for (const std::string& path : io.DiskInterfaces(kMaxInterfaces)) {
        if (path.empty() || path == "\\") {
            continue;
        }
        auto device = io.Open(path);
        if (!device) {
            continue;
        }
        DriveQueries q(*device, {});
        TDeviceInfo r;
        // A path that cannot be opened or gives no number is left out here, so AddInterfaceDevice
        // does not visit it and it takes up no position.
        if (q.DeviceNumber(r)) {
            interfaces_.emplace_back(r.Number, path);
        }
    }
}

void TOrdex_Storage::ReadMountedDevices() {
    constexpr std::string_view kKey = "SYSTEM\\MountedDevices";
    constexpr std::string_view kPrefix = "\\DosDevices\\";
    const platform::IRegistry* registry = Platform().registry;
    if (!registry) {
        return;
    }
    for (const std::string& name : registry->EnumValues(platform::RegRoot::LocalMachine, kKey)) {
        // Accepts just the prefix, a letter and a colon, 14 characters as in "\DosDevices\C:". The
        // size is tested before the indexing, which keeps positions 12 and 13 in range.
        if (!core::StartsWithText(name, kPrefix) || name.size() != kPrefix.size() + 2 ||
            name[kPrefix.size() + 1] != ':' ||
            !std::isalpha(static_cast<unsigned char>(name[kPrefix.size()]))) {
            continue;
        }
        const auto value = registry->ReadValue(platform::RegRoot::LocalMachine, kKey, name);
        if (value) {
            // Keys are upper case because ModelFromMountedDevice looks up the letter exactly as
            // given, and RefreshData passes it in upper case.
            mounted_[static_cast<char>(std::toupper(static_cast<unsigned char>(name[kPrefix.size()])))] =
                storage::DecodeMountedDevice(value->data);
        }
    }
}

void TOrdex_Storage::ReadVolumeTable() {
    if (!Platform().volumes) {
        return;
    }
    for (const platform::VolumeMount& volume : Platform().volumes->Volumes()) {
        TVolumeTableEntry entry;
        // A volume without a mount path stays in the table with an empty text, which cannot match
        // a drive such as "C:".
        entry.MountPath =
            volume.mountPaths.empty() ? std::string() : WithoutTrailingSeparator(volume.mountPaths[0]);
        entry.DeviceName = volume.deviceName;
        entry.VolumeName = WithoutTrailingSeparator(volume.volumeName);
        volumeTable_.push_back(std::move(entry));
    }
}

std::string TOrdex_Storage::ModelFromMountedDevice(char letter) const {
    const auto it = mounted_.find(letter);
    if (it == mounted_.end() || it->second.empty() || static_cast<unsigned char>(it->second[0]) >= 0x80) {
        return {};
    }
    const std::string& text = it->second;
    // Without a backslash the text itself serves as the model. Otherwise the last part is cut off,
    // so "A\B\C" reads FriendlyName from the key Enum\A\B.
    const auto slash = text.rfind('\\');
    if (slash == std::string::npos) {
        return text;
    }
    const std::string directory = text.substr(0, slash);
    if (directory.empty() || !Platform().registry) {
        return {};
    }
    return platform::ReadString(*Platform().registry, platform::RegRoot::LocalMachine,
                                "SYSTEM\\CurrentControlSet\\Enum\\" + directory, "FriendlyName")
        .value_or(std::string());
}

void TOrdex_Storage::AddLogicalDrive(char letter) {
    const std::string drive{letter, ':'};
    const TDiskInfo info = GetDiskInfo(Platform().volumes, drive, skipRemote_);
    // Left before any device is opened, so a skipped remote drive costs no more than the
    // GetDiskInfo call.
    if (info.MediaType == dtRemote && skipRemote_) {
        return;
    }
    TDeviceInfo r;
    r.Kind = TDeviceInfoKind::dikLogicalDrive;
    r.Drive = letter;
    r.Device = static_cast<unsigned char>(letter);
    // 0 is a real device number, so the record starts as unknown until DeviceNumber answers.
    r.Number = kUnknownNumber;
    // A substituted drive links to "\??\C:\folder": its volume is the one of the drive that holds the folder.
    std::string openLetter = drive;
    if (Platform().volumes) {
        r.DosDevice =
            Platform().volumes->DosDeviceTarget(drive).value_or(std::string()).substr(0, kMaxDosDevice);
    }
    if (core::StartsWithText(r.DosDevice, "\\??\\") && r.DosDevice.size() >= 6) {
        openLetter = r.DosDevice.substr(4, 2);
    }
    r.LogicalSize = static_cast<std::uint64_t>(info.Capacity);
    r.VolumeLabel = info.VolumeLabel;
    for (const TVolumeTableEntry& entry : volumeTable_) {
        if (core::SameText(entry.MountPath, drive)) {
            r.VolumeID = entry.VolumeName;
            break;
        }
    }
    char serial[12];
    // Padded with zeros to eight digits: 0x1A2B becomes "00001a2b".
    std::snprintf(serial, sizeof serial, "%8.8x", info.Serial);
    r.LogicalSerial = serial;
    r.FileSystem = info.FileSystem;
    r.ClusterSize = info.SectorsPerCluster * info.BytesPerSector;

    // Platform().devices is used untested, so call this only when it is set, as RefreshData does.
    // If the open fails, the volume data above is kept and the model can still come from the
    // registry.
    if (auto device = Platform().devices->Open("\\\\.\\" + openLetter)) {
        DriveQueries q(*device, {SwapSerialPairs(), smartDetect_, sendSmartEnable_});
        q.LengthInfo(r);
        // The number must be read first because UsbSerialFor matches on it. Its serial is in place
        // before the identity queries merge theirs.
        if (q.DeviceNumber(r)) {
            if (auto usbSerial = UsbSerialFor(r.Number); !usbSerial.empty()) {
                r.SerialNumber = std::move(usbSerial);
            }
        }
        if (IdentityQueries(q, r, NameKind::Disk)) {
            NameNamelessDisk(r);
        }
        q.Details(r);
    }

    // Set after the queries, so the volume's own media type has the last word.
    r.Removable = info.MediaType == dtRemovable;
    r.RAM = info.MediaType == dtRAMDisk;
    r.MediaType = info.MediaType;
    if (r.DeviceType == 0) {
        switch (info.MediaType) {
            case dtRemovable:
            case dtFixed:
                r.DeviceType = kTypeDisk;
                break;
            case dtCDROM:
                r.DeviceType = kTypeOptical;
                break;
            default:
                r.DeviceType = kTypeUnknown;
                break;
        }
    }
    if (r.Model.empty()) {
        r.Model = ModelFromMountedDevice(letter);
    }
    if (r.Model.empty() && r.RAM) {
        r.Model = "RAMDisk";
    }
    // A drive that no source could name is left out, and a model of blanks counts as no name.
    if (!core::Trim(r.Model).empty()) {
        logical_.push_back(std::move(r));
    }
}

void TOrdex_Storage::AddPhysicalDevice(std::uint32_t n) {
    static constexpr struct {
        const char* format;
        NameKind kind;
    } kNames[] = {{"\\\\.\\PhysicalDrive%u", NameKind::Disk},
                  {"\\\\.\\Cdrom%u", NameKind::Optical},
                  {"\\\\.\\Tape%u", NameKind::Tape}};
    for (const auto& name : kNames) {
        char text[40];
        std::snprintf(text, sizeof text, name.format, n);
        auto device = Platform().devices->Open(text);
        if (!device) {
            continue;
        }
        DriveQueries q(*device, {SwapSerialPairs(), smartDetect_, sendSmartEnable_});
        TDeviceInfo r;
        r.Device = n;
        r.Number = kUnknownNumber;
        q.LengthInfo(r);
        // Either a device number or one successful identity query is enough for found, but the
        // record also needs a model to be listed.
        bool found = q.DeviceNumber(r);
        if (found) {
            if (auto serial = UsbSerialFor(r.Number); !serial.empty()) {
                r.SerialNumber = std::move(serial);
            }
        }
        const bool identified = IdentityQueries(q, r, name.kind);
        if (identified && name.kind == NameKind::Disk) {
            NameNamelessDisk(r);
        }
        found = identified || found;
        q.Details(r);
        if (r.Model.empty() || !found) {
            continue;
        }
        // The name that opened decides Kind. A disk without a reported type keeps DeviceType 0,
        // which AddInterfaceDevice accepts as a match for whatever type it finds.
        switch (name.kind) {
            case NameKind::Disk:
                r.Kind = TDeviceInfoKind::dikPhysicalDrive;
                break;
            case NameKind::Optical:
                r.Kind = TDeviceInfoKind::dikCDROM;
                r.DeviceType = r.DeviceType == 0 ? kTypeOptical : r.DeviceType;
                break;
            case NameKind::Tape:
                r.Kind = TDeviceInfoKind::dikTape;
                r.DeviceType = r.DeviceType == 0 ? kTypeTape : r.DeviceType;
                break;
        }
        physical_.push_back(std::move(r));
    }
}

void TOrdex_Storage::AddInterfaceDevice(std::size_t position, const std::string& path) {
    auto device = Platform().devices->Open(path);
    if (!device) {
        return;
    }
    DriveQueries q(*device, {SwapSerialPairs(), smartDetect_, sendSmartEnable_});
    TDeviceInfo r;
    r.Device = static_cast<std::uint32_t>(position);
    r.Number = kUnknownNumber;
    q.LengthInfo(r);
    bool found = q.DeviceNumber(r);
    found = IdentityQueries(q, r, NameKind::Disk) || found;
    q.Details(r);
    // ATA reports 1 for non-rotating media and 0 for no rate, so a disk at 7200 fails here. The
    // missing seek penalty must agree, because 0 alone proves nothing.
    r.SSD = r.NominalMediaRotationRate < 2 && r.HasNoSeekPenalty;
    if (!found) {
        return;
    }
    for (TDeviceInfo& p : physical_) {
        // The number alone is not unique: PhysicalDrive0 and Cdrom0 can both be number 0, and
        // their types 7 and 2 keep them apart. The first match takes the merge.
        if (p.HaId == r.HaId && p.Number == r.Number && (p.DeviceType == 0 || p.DeviceType == r.DeviceType)) {
            storage::MergeDeviceInfo(r, p);
            return;
        }
    }
    r.Kind = TDeviceInfoKind::dikSymbolicLink;
    physical_.push_back(std::move(r));
}

void TOrdex_Storage::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    // Needs the registry only, so it runs even without device access.
    ReadMountedDevices();
    if (Platform().devices) {
        ReadDiskInterfaces();
        ReadVolumeTable();
        if (Platform().volumes) {
            for (const std::string& root : Platform().volumes->LogicalDriveStrings()) {
                if (!root.empty() && std::isalpha(static_cast<unsigned char>(root[0]))) {
                    // Upper case is needed for the lookup in mounted_.
                    AddLogicalDrive(static_cast<char>(std::toupper(static_cast<unsigned char>(root[0]))));
                }
            }
        }
        for (std::uint32_t n = 0; n < kMaxDevices; ++n) {
            AddPhysicalDevice(n);
        }
        const auto lines = interfaces_;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            AddInterfaceDevice(i, lines[i].second);
        }
        // Needs both lists complete: a physical record added later would not be considered.
        storage::LinkLogicalDrives(physical_, logical_);
    }
    // Set even when nothing was found, so available does not mean that the lists have entries.
    SetDataAvailable(true);
}

// Leaves the three settings alone, so options chosen before a refresh survive it.
void TOrdex_Storage::Clear() {
    physical_.clear();
    logical_.clear();
    interfaces_.clear();
    mounted_.clear();
    volumeTable_.clear();
}

TDeviceInfo TOrdex_Storage::GetPhysInfo(int index) const {
    return Lookup(physical_, index);
}

TDeviceInfo TOrdex_Storage::GetLogInfo(int index) const {
    return Lookup(logical_, index);
}

TDeviceInfo TOrdex_Storage::GetLogInfoBySign(char sign) const {
    for (const TDeviceInfo& r : logical_) {
        // The casts matter because toupper is undefined for a negative char.
        if (std::toupper(static_cast<unsigned char>(r.Drive)) ==
            std::toupper(static_cast<unsigned char>(sign))) {
            return r;
        }
    }
    return ZeroDeviceInfo();
}

int TOrdex_Storage::FindPhysical(char logical) const {
    for (const TDeviceInfo& r : logical_) {
        if (std::toupper(static_cast<unsigned char>(r.Drive)) ==
            std::toupper(static_cast<unsigned char>(logical))) {
            return r.PhysicalIndex;
        }
    }
    return -1;
}

std::string TOrdex_Storage::GetBusTypeStr(std::uint32_t busType, bool blank) {
    return storage::BusTypeText(busType, blank);
}

}  // namespace inventory
