/*
 * Ties logical drives to entries of the physical list in three passes, from strongest evidence to
 * weakest: device type and number, then the first disk extent, then the first partition of the
 * drive's own layout. PhysicalIndex is the shared state between passes. It is -1 until a link is
 * made, and a later pass leaves an existing link alone. LayoutIndex is set by the two passes that
 * compare partition ranges. Both are positions in vectors, so reordering the physical list or a
 * device's Layout afterwards would make them point elsewhere.
 */
#include "inventory/storage/linking.h"

#include "inventory/storage/device_merge.h"

namespace inventory::storage {
namespace {

// The first partition of `p` that starts at `offset` with `length`, or -1.
int MatchingPartition(const TDeviceInfo& p, std::int64_t offset, std::int64_t length) {
    for (std::size_t j = 0; j < p.Layout.size(); ++j) {
        if (p.Layout[j].StartingOffset == offset && p.Layout[j].Length == length) {
            return static_cast<int>(j);
        }
    }
    return -1;
}

}  // namespace

void LinkLogicalDrives(const std::vector<TDeviceInfo>& physical, std::vector<TDeviceInfo>& logical) {
    for (std::size_t i = 0; i < physical.size(); ++i) {
        const TDeviceInfo& p = physical[i];
        // An unknown number would equal the unknown number of an unrelated logical drive, so such
        // devices are left to the range comparisons.
        if (p.Number == kUnknownNumber) {
            continue;
        }
        for (TDeviceInfo& l : logical) {
            if (l.PhysicalIndex == -1 && l.DeviceType == p.DeviceType && l.Number == p.Number) {
                l.PhysicalIndex = static_cast<std::int32_t>(i);
                MergeDeviceInfo(p, l);
            }
        }
    }
    for (TDeviceInfo& l : logical) {
        if (l.DiskExtents.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < physical.size(); ++i) {
            const int j = MatchingPartition(physical[i], l.DiskExtents[0].StartingOffset,
                                            l.DiskExtents[0].ExtentLength);
            if (j < 0) {
                continue;
            }
            if (l.PhysicalIndex == -1) {
                l.PhysicalIndex = static_cast<std::int32_t>(i);
                l.LayoutIndex = j;
                MergeDeviceInfo(physical[i], l);
            }
            // The first device with a matching range ends the search, so when two disks have
            // identical partitions the earlier one in the list is taken.
            break;
        }
    }
    for (TDeviceInfo& l : logical) {
        if (l.LayoutIndex != -1 || l.Layout.empty()) {
            continue;
        }
        for (std::size_t i = 0; i < physical.size(); ++i) {
            const int j = MatchingPartition(physical[i], l.Layout[0].StartingOffset, l.Layout[0].Length);
            if (j < 0) {
                continue;
            }
            if (l.PhysicalIndex == -1) {
                l.PhysicalIndex = static_cast<std::int32_t>(i);
                l.LayoutIndex = j;
                MergeDeviceInfo(physical[i], l);
            }
            break;
        }
    }
}

}  // namespace inventory::storage
