#pragma once
// NVMe Identify Controller (4096 bytes) and the SMART / Health Information log page 02h (512 bytes).
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace inventory::storage {

inline constexpr std::size_t kNvmeIdentifySize = 4096;
inline constexpr std::size_t kNvmeHealthLogSize = 512;

struct NvmeIdentify {
    std::uint16_t VendorId = 0;  // bytes 0-1
    std::string Serial;          // 20 characters at 4
    std::string Model;           // 40 at 24
    std::string Firmware;        // 8 at 64
};

// Each text cut at its first NUL, trimmed, control characters removed. Nullopt below 72 bytes (the
// end of the firmware field).
std::optional<NvmeIdentify> DecodeNvmeIdentify(std::span<const std::uint8_t> block);

// Counters wider than 64 bits (data units, commands, hours) keep their low 64 bits; `Saturated` says
// one of them had higher bits set.
struct NvmeHealth {
    std::uint8_t CriticalWarning = 0;       // byte 0
    std::uint16_t CompositeKelvin = 0;      // bytes 1-2
    std::uint8_t AvailableSpare = 0;        // byte 3, percent
    std::uint8_t SpareThreshold = 0;        // byte 4, percent
    std::uint8_t PercentageUsed = 0;        // byte 5
    std::uint64_t DataUnitsRead = 0;        // bytes 32-47, units of 1000 blocks of 512 bytes
    std::uint64_t DataUnitsWritten = 0;     // 48-63
    std::uint64_t HostReadCommands = 0;     // 64-79
    std::uint64_t HostWriteCommands = 0;    // 80-95
    std::uint64_t BusyMinutes = 0;          // 96-111
    std::uint64_t PowerCycles = 0;          // 112-127
    std::uint64_t PowerOnHours = 0;         // 128-143
    std::uint64_t UnsafeShutdowns = 0;      // 144-159
    std::uint64_t MediaErrors = 0;          // 160-175
    std::uint64_t ErrorLogEntries = 0;      // 176-191
    std::uint32_t WarningTempMinutes = 0;   // 192-195
    std::uint32_t CriticalTempMinutes = 0;  // 196-199
    std::uint16_t SensorKelvin[8] = {};     // 200-215, 0 = no sensor
    bool Saturated = false;

    int CompositeCelsius() const {
        return CompositeKelvin == 0 ? 0 : static_cast<int>(CompositeKelvin) - 273;
    }
};

// Nullopt when the log is shorter than 512 bytes.
std::optional<NvmeHealth> DecodeNvmeHealth(std::span<const std::uint8_t> log);

}  // namespace inventory::storage
