#pragma once
// Text clean-up for the identity strings drives report.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace inventory::storage {

std::string CollapseSpaces(std::string_view text);       // runs of spaces become one space
std::string ControlToUnderscore(std::string_view text);  // characters below 32 become "_"
std::string ControlToSpace(std::string_view text);
std::string RemoveControl(std::string_view text);
// A fixed-size text field: cut at its first NUL, trimmed, control characters removed.
std::string FieldText(std::span<const std::uint8_t> field);

// A serial number field: the printable characters (32-127), ending after two NUL bytes. A text made only
// of hexadecimal pairs that each give a printable character is replaced by those characters (pairs of
// neighbouring characters swapped when `swapPairs`, as systems before Windows 8 report them); trimmed.
std::string DecodeSerial(std::span<const std::uint8_t> field, bool swapPairs);

// The serial number in a USB mass-storage device path: "#" as "\", the last folder of the path's
// directory part up to its first "&", decoded from hexadecimal pairs where it is such a text.
std::string UsbSerialFromPath(std::string_view path, bool swapPairs);

}  // namespace inventory::storage
