/*
 * Reduces a collected device record to a few whole numbers, with -1 for what the drive does not
 * tell. A decodable NVMe log is used alone; otherwise the SMART table and the model-specific rules
 * supply the figures. Wide counters are capped at the 32-bit maximum, so they cannot wrap into
 * negative values.
 */
#include "inventory/storage/health_figures.h"

#include <algorithm>
#include <limits>

#include "inventory/storage/nvme.h"
#include "inventory/storage/smart_attributes.h"
#include "inventory/storage/vendor_attributes.h"

namespace inventory::storage {
namespace {

constexpr std::uint64_t kBytesPerGB = 1000000000;
constexpr std::uint64_t kNvmeDataUnitBytes = 512000;

std::int32_t Clamp32(std::uint64_t value) {
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(value, std::numeric_limits<std::int32_t>::max()));
}

std::int32_t GigabytesOf(std::int64_t bytes) {
    // A negative byte total means unknown and stays -1. Others round down, so 1999999999 bytes
    // give 1.
    return bytes < 0 ? -1 : Clamp32(static_cast<std::uint64_t>(bytes) / kBytesPerGB);
}

// Data units count 1000 blocks of 512 bytes.
std::int32_t NvmeGigabytes(std::uint64_t units) {
    // Checked before multiplying, since the product could wrap in 64 bits. 2000000 units give 1024
    // GB.
    if (units > std::numeric_limits<std::uint64_t>::max() / kNvmeDataUnitBytes) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return Clamp32(units * kNvmeDataUnitBytes / kBytesPerGB);
}

void FromNvmeLog(const NvmeHealth& log, DriveHealthFigures& f) {
    f.PowerOnHours = Clamp32(log.PowerOnHours);
    // 0 K means no reading, so the -1 stays.
    if (log.CompositeKelvin != 0) {
        f.Temperature = log.CompositeCelsius();
    }
    f.ReadGB = NvmeGigabytes(log.DataUnitsRead);
    f.WrittenGB = NvmeGigabytes(log.DataUnitsWritten);
    // The percentage may pass 100: 7 leaves 93, 130 leaves 0.
    f.RemainingLife = std::max(0, 100 - static_cast<int>(log.PercentageUsed));
}

void FromAttributes(const TDeviceInfo& drive, DriveHealthFigures& f) {
    const std::vector<SmartAttribute> attributes = DecodeSmartAttributes(drive.SMART, drive.SMARTThresholds);
    if (attributes.empty()) {
        return;
    }
    for (const SmartAttribute& a : attributes) {
        if (a.Id == 9) {
            // Only the low 32 bits hold hours, as in ScanSmartAttributes.
            f.PowerOnHours = Clamp32(a.RawValue() & 0xFFFFFFFFu);
        } else if (a.Id == 190 || a.Id == 194) {
            f.Temperature = a.Raw[0];  // a later entry wins, as in the collector's scan
        }
    }
    const HostDataTotals totals = SsdHostDataTotals(drive.Model, attributes);
    f.ReadGB = GigabytesOf(totals.ReadBytes);
    f.WrittenGB = GigabytesOf(totals.WrittenBytes);
    f.RemainingLife = SsdRemainingLife(drive.Model, attributes);
}

}  // namespace

DriveHealthFigures HealthFiguresOf(const TDeviceInfo& drive) {
    DriveHealthFigures f;
    f.DriveNumber = Clamp32(drive.Device);
    if (const auto log = DecodeNvmeHealth(drive.NvmeHealthLog)) {
        FromNvmeLog(*log, f);
    } else {
        FromAttributes(drive, f);
    }
    return f;
}

}  // namespace inventory::storage
