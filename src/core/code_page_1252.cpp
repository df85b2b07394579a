/*
 * Converts text between bytes and UTF-16 units with one table for both directions, indexed when
 * decoding and searched when encoding.
 */
#include "core/code_page_1252.h"

#include <array>

#include "core/text.h"

namespace core {
namespace {

// Code points of bytes 0x80..0x9F; the unassigned ones keep their own value.
constexpr std::array<char16_t, 32> kBytes80To9F = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t Cp1252ToUtf16(std::uint8_t byte) {
    return (byte >= 0x80 && byte < 0xA0) ? kBytes80To9F[byte - 0x80] : static_cast<char16_t>(byte);
}

std::uint8_t Utf16ToCp1252(char16_t unit) {
    // Units 0x80..0x9F go on to the table search: 0x81 is found there as itself, while 0x80 is not
    // and gives '?'.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<std::uint8_t>(unit);
    }
    for (std::size_t i = 0; i < kBytes80To9F.size(); ++i) {
        if (kBytes80To9F[i] == unit) {
            return static_cast<std::uint8_t>(0x80 + i);
        }
    }
    return '?';
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::u16string wide;
    wide.reserve(bytes.size());
    for (const char c : bytes) {
        // The cast keeps bytes from 0x80 up from turning negative where char is signed.
        wide.push_back(Cp1252ToUtf16(static_cast<std::uint8_t>(c)));
    }
    return Utf16ToUtf8(wide);
}

}  // namespace core
