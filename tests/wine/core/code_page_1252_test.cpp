// The code-page 1252 decoder against the system's own conversion, byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "core/code_page_1252.h"

namespace {

TEST(CodePage1252, EveryByteMatchesMultiByteToWideChar) {
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide = 0;
        ASSERT_EQ(MultiByteToWideChar(1252, 0, &byte, 1, &wide, 1), 1) << b;
        EXPECT_EQ(static_cast<char16_t>(wide), core::Cp1252ToUtf16(static_cast<std::uint8_t>(b))) << b;
    }
}

}  // namespace
