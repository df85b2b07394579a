#pragma once
// The health figures of one physical drive as the Drives page, the report and the scheduled check
// use them: taken from the storage collector's record, the read and written totals in the drive's
// own counting unit, and what the record lacks filled from the disk-health library.
#include <cstdint>

#include "inventory/storage/device_info.h"
#include "sensors/disk_health.h"

namespace drives {

// Device type and media type of the drives that are listed: a disk with fixed media.
inline constexpr std::uint32_t kDeviceTypeDisk = 7;
inline constexpr std::uint32_t kFixedMedia = 12;
bool IsListedDrive(const inventory::TDeviceInfo& r);

// Unknown: temperature -1, hours 0, used -1, read and written 0 or less.
struct TDriveHealthFigures {
    int Temperature = -1;    // degrees Celsius
    std::int64_t Hours = 0;  // power-on hours
    int Used = -1;           // percentage of the rated life used
    double ReadGB = 0;       // data read, 10^9 bytes
    double WrittenGB = 0;    // data written, 10^9 bytes

    friend bool operator==(const TDriveHealthFigures&, const TDriveHealthFigures&) = default;
};

// Bytes one step of the record's read or written counter stands for: NVMe data units are 1000
// blocks of 512 bytes; the ATA host counters count in the unit the storage decoders name for the
// model (512-byte sectors unless the maker counts otherwise).
std::uint64_t DataCounterUnit(const inventory::TDeviceInfo& r, bool written);

// The figures the record holds (a temperature of 0 counts as unknown).
TDriveHealthFigures DriveHealthFromRecord(const inventory::TDeviceInfo& r);
// Whether some figure is missing, so that the disk-health library is asked.
bool NeedsHealthLibrary(const TDriveHealthFigures& f);
// Takes from the library only what `f` is missing.
void FillMissingFromLibrary(TDriveHealthFigures& f, const sensors::DiskHealth& library);

}  // namespace drives
