#pragma once
// Class-level reads of raw firmware tables and UEFI variables through the firmware seam. A missing
// seam or call reads as no table / no variable.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "inventory/smbios/smbios_reader.h"
#include "platform/firmware.h"

namespace inventory {

enum TUEFISecureBoot : std::uint8_t { uefisbNotPresent = 0, uefisbDisabled = 1, uefisbEnabled = 2 };

struct TGUID {
    std::uint32_t Data1 = 0;
    std::uint16_t Data2 = 0, Data3 = 0;
    std::array<std::uint8_t, 8> Data4{};

    bool operator==(const TGUID&) const = default;
};
// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
std::string GuidToString(const TGUID& guid);

// The raw SMBIOS block of the 'RSMB' provider: calling method, major, minor, DMI revision, the table
// length (dword at 4), then the table. The table is cut to the bytes present. Nullopt when shorter
// than the 8-byte header.
struct RawSmbios {
    TSMBIOSHeader header;
    std::vector<std::uint8_t> table;
};
std::optional<RawSmbios> ParseRawSmbiosBlock(std::span<const std::uint8_t> block);

// The product key stored in an ACPI 'MSDM' table: the key length is the dword at 52 and the key
// that many bytes ending at the table's total length (dword at 4). Empty when they do not fit.
std::string ProductKeyFromMsdm(std::span<const std::uint8_t> table);

struct TFirmware {
    static bool DumpSystemFirmwareTable(const platform::IFirmware* firmware, std::uint32_t signature,
                                        std::uint32_t tableId, std::vector<std::uint8_t>& data);
    // Each table identifier as four characters (its bytes in memory order).
    static bool GetSystemFirmwareTables(const platform::IFirmware* firmware, std::uint32_t signature,
                                        std::vector<std::string>& list);
    static bool SMBIOS(const platform::IFirmware* firmware, TSMBIOSHeader& header,
                       std::vector<std::uint8_t>& data);
    // "major.minor.revision" of the SMBIOS block; empty without one.
    static std::string SMBIOSVersion(const platform::IFirmware* firmware);
    static bool IsUEFI(const platform::IFirmware* firmware);
    static TUEFISecureBoot UEFISecureBoot(const platform::IFirmware* firmware);
    static TGUID UEFIGUID(const platform::IFirmware* firmware);
    static std::string WindowsProductKey(const platform::IFirmware* firmware);
};

inline constexpr const char* kGlobalVariableGuid = "{8BE4DF61-93CA-11D2-AA0D-00E098032B8C}";
inline constexpr const char* kNullGuid = "{00000000-0000-0000-0000-000000000000}";

}  // namespace inventory
