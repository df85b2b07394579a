/*
 * Builds a drive's health figures from its collected record and closes the gaps from a second
 * source. DriveHealthFromRecord runs first, NeedsHealthLibrary then tells whether a gap is left,
 * and FillMissingFromLibrary fills it without replacing a known figure. They agree on the values
 * that mean unknown, so a change to one of these must reach all three.
 */
#include "drives/drive_health_figures.h"

#include "inventory/storage/smart_attributes.h"

namespace drives {
namespace {

constexpr std::uint32_t kBusTypeNvme = 17;
constexpr std::uint64_t kNvmeDataUnit = 512000;
constexpr std::uint8_t kHostWrites = 241;
constexpr std::uint8_t kHostReads = 242;

}  // namespace

bool IsListedDrive(const inventory::TDeviceInfo& r) {
    return r.DeviceType == kDeviceTypeDisk && r.MediaType == kFixedMedia;
}

std::uint64_t DataCounterUnit(const inventory::TDeviceInfo& r, bool written) {
    if (r.BusType == kBusTypeNvme || !r.NvmeHealthLog.empty()) {
        return kNvmeDataUnit;
    }
    return inventory::storage::HostCounterUnit(r.Model, written ? kHostWrites : kHostReads);
}

TDriveHealthFigures DriveHealthFromRecord(const inventory::TDeviceInfo& r) {
    TDriveHealthFigures f;
    f.Temperature = r.Temperature == 0 ? -1 : r.Temperature;
    f.Hours = r.PowerOnHours;
    f.Used = r.UsedPercentage;
    // In double: a counter times its unit can pass 2^64 bytes.
    f.ReadGB = static_cast<double>(r.TotalLBARead) * static_cast<double>(DataCounterUnit(r, false)) / 1e9;
    // For example, 2,000,000 NVMe units of 512,000 bytes give 1,024 GB.
    f.WrittenGB =
        static_cast<double>(r.TotalLBAWritten) * static_cast<double>(DataCounterUnit(r, true)) / 1e9;
    return f;
}

bool NeedsHealthLibrary(const TDriveHealthFigures& f) {
    return f.Temperature < 0 || f.Hours == 0 || f.Used < 0 || !(f.ReadGB > 0) || !(f.WrittenGB > 0);
}

void FillMissingFromLibrary(TDriveHealthFigures& f, const sensors::DiskHealth& library) {
    if (f.Temperature < 0 && library.Temperature >= 0) {
        f.Temperature = library.Temperature;
    }
    if (f.Used < 0 && library.RemainingLife >= 0) {
        // The library counts life left while the figure counts life used: 93 left becomes 7 used.
        f.Used = 100 - library.RemainingLife;
    }
    if (f.Hours < 1 && (library.PowerOnHours > 0 || library.PowerOnHours2 > 0)) {
        // The second hour counter serves only when the first is below 1.
        f.Hours = library.PowerOnHours >= 1 ? library.PowerOnHours : library.PowerOnHours2;
    }
    if (!(f.ReadGB > 0) && library.ReadGB > 0) {
        f.ReadGB = library.ReadGB;
    }
    if (!(f.WrittenGB > 0) && library.WrittenGB > 0) {
        f.WrittenGB = library.WrittenGB;
    }
}

}  // namespace drives
