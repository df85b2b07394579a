#include "core/code_page_1252.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <iconv.h>
#endif

#include <cstdint>
#include <optional>
#include <string>

#include "core/text.h"

namespace {

#ifndef _WIN32
// Windows has no iconv; there the Wine test compares with MultiByteToWideChar(1252) instead.
// The C library's own CP1252 table, as an independent reference. It leaves the five unassigned
// bytes undefined (nullopt here).
std::optional<std::string> IconvCp1252ToUtf8(std::uint8_t byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    const std::size_t converted = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (converted == static_cast<std::size_t>(-1)) {
        return std::nullopt;
    }
    return std::string(out, sizeof out - outLeft);
}

TEST(CodePage1252, EveryAssignedByteAgreesWithTheCLibrary) {
    ASSERT_TRUE(IconvCp1252ToUtf8('A')) << "the C library has no CP1252 converter";
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const auto reference = IconvCp1252ToUtf8(byte);
        if (!reference) {
            continue;
        }
        EXPECT_EQ(core::Cp1252ToUtf8(std::string(1, static_cast<char>(byte))), *reference) << b;
        ++compared;
    }
    EXPECT_EQ(compared, 251);  // all but the five unassigned bytes
}
#endif

TEST(CodePage1252, PrintableWhereLatin1HasControls) {
    EXPECT_EQ(core::Cp1252ToUtf16(0x80), u'\u20AC');  // euro sign
    EXPECT_EQ(core::Cp1252ToUtf16(0x93), u'\u201C');  // left double quotation mark
    EXPECT_EQ(core::Cp1252ToUtf16(0x96), u'\u2013');  // en dash
    EXPECT_EQ(core::Cp1252ToUtf16(0x9F), u'\u0178');  // Y with diaeresis
    EXPECT_EQ(core::Cp1252ToUtf16(0xE4), u'\u00E4');  // above 0x9F it is Latin-1
    // Unassigned bytes become the C1 control of the same value, as the system converts them.
    for (std::uint8_t b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        EXPECT_EQ(core::Cp1252ToUtf16(b), static_cast<char16_t>(b)) << int{b};
    }
}

TEST(CodePage1252, EveryByteSurvivesTheWayBack) {
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(core::Utf16ToCp1252(core::Cp1252ToUtf16(static_cast<std::uint8_t>(b))), b) << b;
    }
    EXPECT_EQ(core::Utf16ToCp1252(u'\u0100'), '?');  // not in the code page
    EXPECT_EQ(core::Utf16ToCp1252(u'\u2603'), '?');
}

}  // namespace
