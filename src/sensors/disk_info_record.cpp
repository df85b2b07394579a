#include "sensors/disk_info_record.h"

#include "core/byte_reader.h"

namespace sensors::diskinfo {

std::optional<DiskInfoRecord> DecodeDiskInfoRecord(std::span<const std::uint8_t> bytes) {
    const core::ByteReader reader(bytes);
    DiskInfoRecord record;
    record.DriveNumber = reader.I32(kOffsetDriveNumber);
    record.PowerOnHours = reader.I32(kOffsetPowerOnHours);
    record.PowerOnHours2 = reader.I32(kOffsetPowerOnHours2);
    record.Temperature = reader.I32(kOffsetTemperature);
    record.WrittenGB = reader.I32(kOffsetWrittenGB);
    record.ReadGB = reader.I32(kOffsetReadGB);
    record.RemainingLife = reader.I32(kOffsetRemainingLife);
    if (reader.Failed()) {
        return std::nullopt;
    }
    return record;
}

}  // namespace sensors::diskinfo
