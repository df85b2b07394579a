#include "core/text.h"

#include <gtest/gtest.h>

namespace {

TEST(Text, Utf8Utf16RoundTripKeepsUmlautsAndSurrogates) {
    const std::string text = "Gr\xC3\xB6\xC3\x9F" "e \xF0\x9F\x98\x80";  // "Größe 😀"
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
    const std::string text = "\xC3\xA4" "bc";  // "äbc"
    EXPECT_EQ(core::CharCount(text), 3u);
    EXPECT_EQ(core::CharPrefix(text, 1), "\xC3\xA4");
    EXPECT_EQ(core::CharSuffixFrom(text, 1), "bc");
}

}  // namespace
