#pragma once
// The memory figures the RAM page shows, built from the memory collector and the SMBIOS memory
// devices. Pure functions on plain values.
#include <cstdint>
#include <span>
#include <string>

#include "inventory/memory.h"
#include "inventory/smbios/smbios.h"

namespace inventory {

struct TMemoryPageFigures {
    std::string PhysicalCapacity;  // byte-size text
    std::string PhysicalType;      // "DDR4", ...; empty without devices
    std::string Modules;           // one line per populated slot, each ending in CR LF
    std::string VirtualCapacity;   // byte-size text of the commit limit
};

// The modules' sum when the SMBIOS table has one, else what the system reports.
std::uint64_t PhysicalCapacity(std::uint64_t smbiosInstalled, std::uint64_t physicalTotal);
// "Bank: 16 GB (Maker, 3200 MHz)" + CR LF for every device whose Size is not 0, in table order.
std::string MemoryModuleLines(std::span<const TSMBIOS_MemoryDevice> devices);
TMemoryPageFigures MemoryPageFigures(const TOrdex_SMBIOS& smbios, const TOrdex_Memory& memory);

}  // namespace inventory
