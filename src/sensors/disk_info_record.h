#pragma once
// The per-drive record the disk-health library fills. Only seven little-endian 32-bit fields are
// read; every other byte belongs to the library. Producers (our stand-in library, test libraries)
// and the reader share these offsets.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace sensors::diskinfo {

inline constexpr std::size_t kRecordSize = 10448;

inline constexpr std::size_t kOffsetDriveNumber = 0;  // N of \\.\PhysicalDriveN
inline constexpr std::size_t kOffsetPowerOnHours = 112;
inline constexpr std::size_t kOffsetPowerOnHours2 = 116;  // second counter, used when the first is empty
inline constexpr std::size_t kOffsetTemperature = 132;    // degrees Celsius
inline constexpr std::size_t kOffsetWrittenGB = 148;
inline constexpr std::size_t kOffsetReadGB = 152;
inline constexpr std::size_t kOffsetRemainingLife = 168;  // percent

// Raw values as the library wrote them; the callers decide which of them count as known.
struct DiskInfoRecord {
    std::int32_t DriveNumber = 0;
    std::int32_t PowerOnHours = 0;
    std::int32_t PowerOnHours2 = 0;
    std::int32_t Temperature = 0;
    std::int32_t WrittenGB = 0;
    std::int32_t ReadGB = 0;
    std::int32_t RemainingLife = 0;

    friend bool operator==(const DiskInfoRecord&, const DiskInfoRecord&) = default;
};

// Reads the fields of one record; nullopt when the bytes are too short to hold all of them.
std::optional<DiskInfoRecord> DecodeDiskInfoRecord(std::span<const std::uint8_t> bytes);

// Writes the seven fields into a record; the other bytes stay as they are. False (nothing written)
// when the bytes are too short to hold all of them.
bool EncodeDiskInfoRecord(const DiskInfoRecord& record, std::span<std::uint8_t> bytes);

}  // namespace sensors::diskinfo
