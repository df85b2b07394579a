#pragma once
// One drive of the storage collector written as the library's drive record.
#include <cstdint>
#include <span>

#include "inventory/storage/device_info.h"
#include "inventory/storage/health_figures.h"
#include "sensors/disk_info_record.h"

namespace diskinfo {

// Fills the fields the program reads; false when the record is too short. The second hours counter is
// left 0: the drives seen here keep their hours in the first.
inline bool FillDriveRecord(const inventory::TDeviceInfo& drive, std::span<std::uint8_t> record) {
    const inventory::storage::DriveHealthFigures f = inventory::storage::HealthFiguresOf(drive);
    sensors::diskinfo::DiskInfoRecord r;
    r.DriveNumber = f.DriveNumber;
    r.PowerOnHours = f.PowerOnHours;
    r.PowerOnHours2 = 0;
    r.Temperature = f.Temperature;
    r.WrittenGB = f.WrittenGB;
    r.ReadGB = f.ReadGB;
    r.RemainingLife = f.RemainingLife;
    return sensors::diskinfo::EncodeDiskInfoRecord(r, record);
}

}  // namespace diskinfo
