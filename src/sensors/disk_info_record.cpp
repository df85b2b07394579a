/*
 * Converts a drive record between raw bytes and a struct, using the same fixed offsets in both
 * directions so that an encoded record decodes to equal values.
 */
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
    // Checked once after the seven reads, so a record is returned whole or not at all.
    if (reader.Failed()) {
        return std::nullopt;
    }
    return record;
}

bool EncodeDiskInfoRecord(const DiskInfoRecord& record, std::span<std::uint8_t> bytes) {
    // RemainingLife is the last field, so its end, 168 + 4 = 172 bytes, is the least size that
    // holds them all; testing it first prevents a partial write.
    if (bytes.size() < kOffsetRemainingLife + 4) {
        return false;
    }
    auto put = [&](std::size_t offset, std::int32_t value) {
        // Unsigned shifts give the low byte first on any host: 0x01020304 is stored as 04 03 02
        // 01, and -2 as FE FF FF FF.
        const auto v = static_cast<std::uint32_t>(value);
        for (std::size_t i = 0; i < 4; ++i) {
            bytes[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put(kOffsetDriveNumber, record.DriveNumber);
    put(kOffsetPowerOnHours, record.PowerOnHours);
    put(kOffsetPowerOnHours2, record.PowerOnHours2);
    put(kOffsetTemperature, record.Temperature);
    put(kOffsetWrittenGB, record.WrittenGB);
    put(kOffsetReadGB, record.ReadGB);
    put(kOffsetRemainingLife, record.RemainingLife);
    return true;
}

}  // namespace sensors::diskinfo
