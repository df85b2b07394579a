/*
 * A compile-time table that pairs a structure type number with its display text and a flag. Rows
 * ascend by number but have gaps, with 44 followed by 126 and 131 by 200, so a row's position
 * equals its type only up to 44 and a lookup beyond that has to compare the number. The array is
 * inline and constant, so all including units share one copy and nothing has to be initialised at
 * start-up.
 */
#pragma once
// Names of the SMBIOS structure types: 58 rows of type, name and whether this program decodes it.
// Types 0-44, 126 and 127 are the standard ones; the rows from 128 on name vendor types and are never
// consulted (any type from 128 on is "OEM-specific").
#include <array>
#include <cstdint>
#include <string_view>

namespace inventory {

// An aggregate: the rows below rely on this field order.
struct TSMBIOSTypeName {
    std::uint8_t Typ;
    // Views a string literal here, so it stays valid for the whole run.
    std::string_view Name;
    bool Decoded;
};

// The row count is part of the type. One row too many fails to compile, but one too few leaves a
// last entry of type 0 with an empty name, so change 58 together with the rows.
inline constexpr std::array<TSMBIOSTypeName, 58> kSmbiosTypeNames = {{
    {0, "BIOS Information", true},
    {1, "System Information", true},
    {2, "Base Board Information", true},
    {3, "System Enclosure or Chassis", true},
    {4, "Processor Information", true},
    {5, "Memory Controller Information", true},
    {6, "Memory Module Information", true},
    {7, "Cache Information", true},
    {8, "Port Connector Information", true},
    {9, "System Slots", true},
    {10, "On Board Devices Information", true},
    {11, "OEM Strings", true},
    {12, "System Configuration Options", true},
    {13, "BIOS Language Information", true},
    {14, "Group Associations", false},
    {15, "System Event Log", false},
    {16, "Physical Memory Array", true},
    {17, "Memory Device", true},
    {18, "32-bit Memory Error Information", false},
    {19, "Memory Array Mapped Address", false},
    {20, "Memory Device Mapped Address", false},
    {21, "Built-in Pointing Device", false},
    {22, "Portable Battery", true},
    {23, "System Reset", false},
    {24, "Hardware Security", true},
    {25, "System Power Controls", false},
    {26, "Voltage Probe", true},
    {27, "Cooling Device", true},
    {28, "Temperature Probe", true},
    {29, "Electrical Current Probe", true},
    {30, "Out-of-Band Remote Access", false},
    {31, "Boot Integrity Services (BIS) Entry Point", false},
    {32, "System Boot Information", false},
    {33, "64-bit Memory Error Information", false},
    {34, "Management Device", true},
    {35, "Management Device Component", false},
    {36, "Management Device Threshold Data", false},
    {37, "Memory Channel", false},
    {38, "IPMI Device Information", false},
    {39, "System Power Supply", true},
    {40, "Additional Information", false},
    {41, "On Board Devices Extended Information", true},
    {42, "Management Controller Host Interface ", false},
    {43, "TPM Device", true},
    {44, "Processor Additional Information", false},
    {126, "Inactive", false},
    {127, "End-of-Table", false},
    {128, "HP Process Control", false},
    {129, "HP Security Management", false},
    {130, "HP Platform Configuration", false},
    {131, "HP Device Correlation", false},
    {200, "OEM Option Information", false},
    {204, "HP ProLiant System/Rack Locator", true},
    {209, "HP ProLiant NIC MAC Information", true},
    {218, "Dell Indexed I/O", false},
    {221, "HP ProLiant Firmware Version", true},
    {222, "Lenovo Boot Progress", false},
    {230, "HP Power Supply Information", false},
}};

}  // namespace inventory
