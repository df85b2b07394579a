#pragma once
// Display texts of the memory device types, indexed by member (table value - 1).
#include <array>
#include <string_view>

#include "inventory/smbios/smbios_enums.h"

namespace inventory {

inline constexpr std::array<std::string_view, kMemoryDeviceTypeCount> kMemoryDeviceTypeTexts = {
    "Other",
    "Unknown",
    "DRAM",
    "EDRAM",
    "VRAM",
    "SRAM",
    "RAM",
    "ROM",
    "FLASH",
    "EEPROM",
    "FEPROM",
    "EPROM",
    "CDRAM",
    "3DRAM",
    "SDRAM",
    "SGRAM",
    "RDRAM",
    "DDR",
    "DDR2",
    "DDR 2FB-DIMM",
    "Reserved15h",
    "Reserved16h",
    "Reserved17h",
    "DDR3",
    "FBD2",
    "DDR4",
    "LPDDR",
    "LPDDR2",
    "LPDDR3",
    "LPDDR4",
    "Logical non-volatile device",
    "HBM (High Bandwidth Memory)",
    "HBM2 (High Bandwidth Memory Generation 2)",
    "DDR5",
    "LPDDR5",
    "HBM3",
    "MRDIMM",
};

// The text of a member; empty for a value outside the table.
inline std::string_view MemoryDeviceTypeText(TSMBIOS_MemoryDeviceType device) {
    const auto n = static_cast<unsigned>(device);
    return n < kMemoryDeviceTypeTexts.size() ? kMemoryDeviceTypeTexts[n] : std::string_view();
}

}  // namespace inventory
