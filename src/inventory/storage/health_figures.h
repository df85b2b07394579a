#pragma once
// The health figures of one drive in the form the disk-health library reports them: whole numbers,
// -1 where the drive gives nothing.
#include <cstdint>

#include "inventory/storage/device_info.h"

namespace inventory::storage {

struct DriveHealthFigures {
    std::int32_t DriveNumber = -1;  // N of \\.\PhysicalDriveN
    std::int32_t PowerOnHours = -1;
    std::int32_t Temperature = -1;  // degrees Celsius
    std::int32_t WrittenGB = -1;    // 10^9 bytes
    std::int32_t ReadGB = -1;
    std::int32_t RemainingLife = -1;  // percent

    friend bool operator==(const DriveHealthFigures&, const DriveHealthFigures&) = default;
};

// From a physical record the storage collector built: the NVMe health log when the drive has one
// (data units of 512 000 bytes, remaining life 100 - percentage used), else the SMART attribute table
// with the vendor rules of vendor_attributes.h.
DriveHealthFigures HealthFiguresOf(const TDeviceInfo& drive);

}  // namespace inventory::storage
