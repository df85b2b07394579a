// The disk-health library: the five exports the program resolves. InitAtaSmart reads the physical
// drives with the program's own storage code (read requests only: SMART is never switched on), and
// GetDiskInfo writes one drive per 10448-byte record (drive number at offset 0, power-on hours at 112
// and 116, temperature at 132, written and read GB at 148 and 152, remaining life at 168).
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

#include "core/log.h"
#include "drive_record.h"
#include "inventory/storage.h"
#include "platform/win32/make_platform.h"
#include "sensors/disk_info_record.h"

namespace {

constexpr std::uint32_t kTypeDisk = 7;

struct AtaSmartContext {
    std::vector<inventory::TDeviceInfo> drives;
};

std::vector<inventory::TDeviceInfo> ReadDrives() {
    std::vector<inventory::TDeviceInfo> drives;
    const auto owner = platform::win32::MakeWin32Platform();
    platform::Platform p = owner->Get();
    p.volumes = nullptr;  // drive letters are not needed here
    inventory::TOrdex_Storage storage(nullptr, p);
    storage.SetSendSmartEnable(false);
    storage.RefreshData(inventory::kAllScanObjects);
    for (int i = 0; i < storage.PhysicalCount(); ++i) {
        inventory::TDeviceInfo r = storage.GetPhysInfo(i);
        if (r.Kind == inventory::TDeviceInfoKind::dikPhysicalDrive && r.DeviceType == kTypeDisk) {
            drives.push_back(std::move(r));
        }
    }
    return drives;
}

}  // namespace

extern "C" {

void* CreateAtaSmart() noexcept {
    return new (std::nothrow) AtaSmartContext();
}

void InitAtaSmart(void* handle, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                  std::int32_t) noexcept {
    auto* context = static_cast<AtaSmartContext*>(handle);
    if (context == nullptr) {
        return;
    }
    try {
        context->drives = ReadDrives();
    } catch (const std::exception& e) {
        core::log::Warning("DiskInfo", std::string("reading the drives failed: ") + e.what());
        context->drives.clear();
    }
}

std::int32_t GetDiskCount(void* handle) noexcept {
    const auto* context = static_cast<const AtaSmartContext*>(handle);
    return context != nullptr ? static_cast<std::int32_t>(context->drives.size()) : 0;
}

std::int32_t GetDiskInfo(void* handle, std::int32_t index, void* record) noexcept {
    const auto* context = static_cast<const AtaSmartContext*>(handle);
    if (context == nullptr || record == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= context->drives.size()) {
        return 0;
    }
    const std::span<std::uint8_t> bytes(static_cast<std::uint8_t*>(record), sensors::diskinfo::kRecordSize);
    return diskinfo::FillDriveRecord(context->drives[static_cast<std::size_t>(index)], bytes) ? 1 : 0;
}

void DestroyAtaSmart(void* handle) noexcept {
    delete static_cast<AtaSmartContext*>(handle);
}

}  // extern "C"
