#pragma once
// Decoding of the binary DigitalProductId registry value into the 25-character product key.
#include <cstdint>
#include <span>
#include <string>

namespace inventory {

// `win8OrLater` selects the form with the "N" marker (Windows 6.2 and later). Returns
// "XXXXX-XXXXX-XXXXX-XXXXX-XXXXX", or empty when the blob is too short for the key bytes.
std::string DecodeProductKey(std::span<const std::uint8_t> digitalProductId, bool win8OrLater);

inline constexpr std::string_view kProductKeyDigits = "BCDFGHJKMPQRTVWXY2346789";

}  // namespace inventory
