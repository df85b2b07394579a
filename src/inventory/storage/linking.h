#pragma once
// Links every logical drive to the physical device that holds it.
#include <vector>

#include "inventory/storage/device_info.h"

namespace inventory::storage {

// By device number first, then by the volume's first extent against the device's partitions, then by
// the logical record's own first partition; each link merges the physical record into the logical one.
void LinkLogicalDrives(const std::vector<TDeviceInfo>& physical, std::vector<TDeviceInfo>& logical);

}  // namespace inventory::storage
