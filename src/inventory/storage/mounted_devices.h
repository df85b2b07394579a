#pragma once
// Values of HKLM\SYSTEM\MountedDevices: which device each drive letter stands for.
#include <cstdint>
#include <span>
#include <string>

namespace inventory::storage {

// The text of one value's data: UTF-16 text for 33 bytes or more; for 12 bytes (MBR disk signature and
// partition offset) a GUID of the signature as first part and the offset bytes as last eight bytes;
// otherwise the bytes as characters, a "DMIO:ID:" form getting the GUID of bytes 8-23 after its prefix.
// Then everything up to the "\??\" or "_??_" prefix is removed and "#" becomes "\".
std::string DecodeMountedDevice(std::span<const std::uint8_t> data);

}  // namespace inventory::storage
