#pragma once
// SMBIOS tables saved to files, told apart by their content:
//   - a dump with an entry point at offset 0 ("_SM3_", "_SM_" or "_DMI_") whose table address is a file
//     offset (0x20 in the layout `dmidecode --dump-bin` writes);
//   - the raw block Windows' 'RSMB' firmware call returns (calling method, major, minor, revision, a
//     4-byte length, then the table);
//   - a bare structure table (the Linux sysfs "DMI" file), whose version the caller supplies.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "inventory/smbios/smbios_reader.h"

namespace inventory {

enum class SmbiosDumpLayout { EntryPoint, RawBlock, BareTable };

struct SmbiosDump {
    SmbiosDumpLayout layout = SmbiosDumpLayout::BareTable;
    TSMBIOSHeader header;
    std::vector<std::uint8_t> table;
};

// `bareVersion` is the version of a bare table (major, minor, revision).
SmbiosDump ReadSmbiosDump(std::span<const std::uint8_t> file, const TSMBIOSHeader& bareVersion);

}  // namespace inventory
