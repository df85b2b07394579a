#include "inventory/storage.h"

#include <cctype>
#include <cstdio>

#include "core/text.h"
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
constexpr std::uint32_t kMaxDevices = 256;
constexpr std::uint32_t kTypeDisk = 7;
constexpr std::uint32_t kTypeOptical = 2;
constexpr std::uint32_t kTypeTape = 31;

enum class NameKind { Disk, Optical, Tape };

// One identity query: a fresh record merged into the drive's record; returns the query's success.
template <typename Query>
bool Identity(TDeviceInfo& drive, Query query) {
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
    auto run = [&](auto query) { any = Identity(r, query) || any; };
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

TDeviceInfo Lookup(const std::vector<TDeviceInfo>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return ZeroDeviceInfo();
    }
    return list[static_cast<std::size_t>(index)];
}

}  // namespace

bool TOrdex_Storage::SwapSerialPairs() const {
    const TOSVersion version = OSSnapshot().OSVersion;
    return version != osUnknown && version < osWin8;
}

std::string TOrdex_Storage::UsbSerialFor(std::uint32_t number) const {
    for (const auto& [lineNumber, path] : interfaces_) {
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
        if (!core::StartsWithText(name, kPrefix) || name.size() != kPrefix.size() + 2 ||
            name[kPrefix.size() + 1] != ':' ||
            !std::isalpha(static_cast<unsigned char>(name[kPrefix.size()]))) {
            continue;
        }
        const auto value = registry->ReadValue(platform::RegRoot::LocalMachine, kKey, name);
        if (value) {
            mounted_[static_cast<char>(std::toupper(static_cast<unsigned char>(name[kPrefix.size()])))] =
                storage::DecodeMountedDevice(value->data);
        }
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
        DriveQueries q(*device, {SwapSerialPairs(), smartDetect_});
        TDeviceInfo r;
        r.Device = n;
        r.Number = kUnknownNumber;
        q.LengthInfo(r);
        bool found = q.DeviceNumber(r);
        if (found) {
            if (auto serial = UsbSerialFor(r.Number); !serial.empty()) {
                r.SerialNumber = std::move(serial);
            }
        }
        found = IdentityQueries(q, r, name.kind) || found;
        q.Details(r);
        if (r.Model.empty() || !found) {
            continue;
        }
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
    DriveQueries q(*device, {SwapSerialPairs(), smartDetect_});
    TDeviceInfo r;
    r.Device = static_cast<std::uint32_t>(position);
    r.Number = kUnknownNumber;
    q.LengthInfo(r);
    bool found = q.DeviceNumber(r);
    found = IdentityQueries(q, r, NameKind::Disk) || found;
    q.Details(r);
    r.SSD = r.NominalMediaRotationRate < 2 && r.HasNoSeekPenalty;
    if (!found) {
        return;
    }
    for (TDeviceInfo& p : physical_) {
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
    ReadMountedDevices();
    if (Platform().devices) {
        ReadDiskInterfaces();
        for (std::uint32_t n = 0; n < kMaxDevices; ++n) {
            AddPhysicalDevice(n);
        }
        const auto lines = interfaces_;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            AddInterfaceDevice(i, lines[i].second);
        }
        storage::LinkLogicalDrives(physical_, logical_);
    }
    SetDataAvailable(true);
}

void TOrdex_Storage::Clear() {
    physical_.clear();
    logical_.clear();
    interfaces_.clear();
    mounted_.clear();
}

TDeviceInfo TOrdex_Storage::GetPhysInfo(int index) const {
    return Lookup(physical_, index);
}

TDeviceInfo TOrdex_Storage::GetLogInfo(int index) const {
    return Lookup(logical_, index);
}

TDeviceInfo TOrdex_Storage::GetLogInfoBySign(char sign) const {
    for (const TDeviceInfo& r : logical_) {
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
