#pragma once
// Firmware tables and UEFI variables as the operating system hands them out
// (GetSystemFirmwareTable, EnumSystemFirmwareTables, GetFirmwareEnvironmentVariableW).
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {

// A provider signature as the system spells it: 'RSMB' is 0x52534D42.
constexpr std::uint32_t FirmwareProvider(const char (&name)[5]) {
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}
// An ACPI table identifier: the table's signature bytes in memory order ("MSDM" is 0x4D44534D).
constexpr std::uint32_t AcpiTableId(const char (&signature)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(signature[0])) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(signature[1])) << 8) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(signature[2])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(signature[3])) << 24);
}

inline constexpr std::uint32_t kProviderRSMB = FirmwareProvider("RSMB");
inline constexpr std::uint32_t kProviderACPI = FirmwareProvider("ACPI");

inline constexpr std::uint32_t kErrorInvalidFunction = 1;      // ERROR_INVALID_FUNCTION: not a UEFI system
inline constexpr std::uint32_t kErrorEnvVarNotFound = 203;     // ERROR_ENVVAR_NOT_FOUND
inline constexpr std::uint32_t kErrorPrivilegeNotHeld = 1314;  // ERROR_PRIVILEGE_NOT_HELD

// Outcome of one firmware-variable read: the bytes read (empty when the call failed) and the call's
// last error (0 on success).
struct FirmwareVariable {
    std::vector<std::uint8_t> data;
    std::uint32_t lastError = 0;
};

class IFirmware {
  public:
    virtual ~IFirmware() = default;
    // The whole table; an empty vector when the system has none; nullopt when the call is unavailable.
    virtual std::optional<std::vector<std::uint8_t>> GetSystemFirmwareTable(std::uint32_t provider,
                                                                            std::uint32_t tableId) const = 0;
    // Identifiers of the provider's tables; nullopt when the call is unavailable.
    virtual std::optional<std::vector<std::uint32_t>> EnumSystemFirmwareTables(
        std::uint32_t provider) const = 0;
    // GetFirmwareEnvironmentVariableW: at most `size` bytes of the variable `name` in the namespace `guid`
    // ("{...}"); nullopt when the call is unavailable.
    virtual std::optional<FirmwareVariable> ReadFirmwareVariable(std::string_view name, std::string_view guid,
                                                                 std::size_t size) const = 0;
};

}  // namespace platform
