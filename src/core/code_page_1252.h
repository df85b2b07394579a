#pragma once
// Code page 1252, the ANSI code page of Western Windows systems and the encoding of 8-bit text that
// Windows tools write without a byte-order mark (REGEDIT4 exports, ANSI INI files). It equals
// Latin-1 except for bytes 0x80..0x9F, which hold printable characters (euro sign, typographic
// quotes and dashes) where Latin-1 has C1 control codes; reading such a file as Latin-1 would turn
// them into invisible controls. The five bytes the code page leaves unassigned (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the C1 control of the same value, as the system's own conversion does.
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

char16_t Cp1252ToUtf16(std::uint8_t byte);
// '?' for a character the code page cannot hold.
std::uint8_t Utf16ToCp1252(char16_t unit);
std::string Cp1252ToUtf8(std::string_view bytes);

}  // namespace core
