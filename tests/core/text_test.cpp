#include "core/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

TEST(Text, Utf8Utf16RoundTripKeepsUmlautsAndSurrogates) {
    const std::string text =
        "Gr\xC3\xB6\xC3\x9F"
        "e \xF0\x9F\x98\x80";  // "Größe 😀"
    const std::u16string wide = core::Utf8ToUtf16(text);
    EXPECT_EQ(wide.size(), 8u);  // 5 letters, blank, surrogate pair
    EXPECT_EQ(core::Utf16ToUtf8(wide), text);
}

TEST(Text, MalformedUtf8BecomesReplacementCharacter) {
    EXPECT_EQ(core::Utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(core::Utf8ToUtf16("\xC0\x80"), u"\uFFFD");  // overlong NUL
    EXPECT_EQ(core::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Text, CaseInsensitiveHelpers) {
    EXPECT_TRUE(core::SameText("DEVICE=", "device="));
    EXPECT_TRUE(core::StartsWithText("dEvIcE=ABC", "DEVICE="));
    EXPECT_FALSE(core::StartsWithText("DEVIC", "DEVICE="));
    EXPECT_TRUE(core::ContainsText("Ven_VMware&Prod", "VMWARE"));
    EXPECT_EQ(core::Trim("  \t x y \r\n"), "x y");
}

TEST(Text, CharactersAreCountedNotBytes) {
    const std::string text =
        "\xC3\xA4"
        "bc";  // "äbc"
    EXPECT_EQ(core::CharCount(text), 3u);
    EXPECT_EQ(core::CharPrefix(text, 1), "\xC3\xA4");
    EXPECT_EQ(core::CharSuffixFrom(text, 1), "bc");
}

TEST(Text, TrimViewRemovesOnlyTheGivenBlanksAtTheEnds) {
    using namespace std::string_view_literals;
    EXPECT_EQ(core::TrimView(" \t a b \t ", " \t"), "a b");
    EXPECT_EQ(core::TrimView("\r\n x \r\n", " "), "\r\n x \r\n");  // other characters stay
    EXPECT_EQ(core::TrimView("x\0\0"sv, " \0"sv), "x");
    EXPECT_EQ(core::TrimView("   ", " "), "");
    EXPECT_EQ(core::TrimView("", " "), "");
    EXPECT_EQ(core::TrimView(" x ", ""), " x ");
}

TEST(Text, HexDigitsAndNumbers) {
    EXPECT_EQ(core::HexDigitValue('0'), 0);
    EXPECT_EQ(core::HexDigitValue('9'), 9);
    EXPECT_EQ(core::HexDigitValue('a'), 10);
    EXPECT_EQ(core::HexDigitValue('F'), 15);
    for (char c : {'g', 'G', '/', ':', '@', '`', ' ', '\0'}) {
        EXPECT_EQ(core::HexDigitValue(c), -1) << static_cast<int>(c);
    }
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> value;
    };
    const Case cases[] = {
        {"0", 0},
        {"d3c", 0xd3c},
        {"00000D3C", 0xd3c},
        {"ffffffffffffffff", 0xffffffffffffffffULL},
        {"01D9B1DED53E8000", 0x01D9B1DED53E8000ULL},
        {"", std::nullopt},
        {"10000000000000000", std::nullopt},  // 17 digits do not fit
        {"0x10", std::nullopt},
        {"+1", std::nullopt},
        {"-1", std::nullopt},
        {" 1", std::nullopt},
        {"1g", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(core::ParseHex(c.text), c.value) << c.text;
    }
}

}  // namespace
