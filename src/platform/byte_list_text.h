#pragma once
// The text form in which a WMI row carries a byte array (a uint8[] property such as the raw SMBIOS
// table of MSSmBios_RawSMBiosTables): the bytes as decimal numbers separated by commas, "0,1,255".
#include <cstdint>
#include <span>
#include <string>

namespace platform {

std::string ByteListText(std::span<const std::uint8_t> bytes);

}  // namespace platform
