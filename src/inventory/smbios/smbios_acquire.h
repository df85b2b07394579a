#pragma once
// Where the SMBIOS table comes from, tried in order: the firmware-table call, WMI's raw table class,
// the registry copy the SMBIOS driver keeps. Reading physical memory is not attempted: user-mode
// programs are refused the physical-memory section on every supported Windows.
#include <cstdint>
#include <vector>

#include "inventory/smbios/smbios_reader.h"
#include "platform/platform.h"

namespace inventory {

bool LoadFromAPI(const platform::Platform& platform, TSMBIOSHeader& header, std::vector<std::uint8_t>& table);
bool LoadFromWMI(const platform::Platform& platform, TSMBIOSHeader& header, std::vector<std::uint8_t>& table);
bool LoadFromRegistry(const platform::Platform& platform, TSMBIOSHeader& header,
                      std::vector<std::uint8_t>& table);

// The first source that yields a table.
bool AcquireSmbiosTable(const platform::Platform& platform, TSMBIOSHeader& header,
                        std::vector<std::uint8_t>& table);

// WMI hands the table's byte array over as its numbers separated by commas.
std::vector<std::uint8_t> ParseByteList(std::string_view text);

}  // namespace inventory
