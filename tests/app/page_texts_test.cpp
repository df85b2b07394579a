// Texts of the information pages: dates, SMBIOS version, Secure Boot, BIOS, caches, graphics lines
// and the page-file value in its registry forms.
#include <gtest/gtest.h>

#include "app/page_texts.h"
#include "core/text.h"
#include "platform/fake/fake_locale_format.h"

namespace {

using namespace std::string_literals;
using app::TAdapterLine;

TEST(PageTexts, DateTimeShowsTheTimeUnlessMidnightAndNothingForNoDate) {
    const platform::fake::FakeLocaleFormat locale;
    const core::DateTime afternoon = *core::EncodeDateTime({2023, 11, 16, 19, 50, 50, 0});
    // A time of exactly 00:00:00 is taken as "date only", so the text ends after the year.
    const core::DateTime midnight = *core::EncodeDateTime({2024, 4, 8, 0, 0, 0, 0});
    EXPECT_EQ(app::DateTimeText(&locale, afternoon), "16.11.2023 19:50:50");
    EXPECT_EQ(app::DateTimeText(&locale, midnight), "08.04.2024");
    // 0 means the collector does not know the date: no "30.12.1899".
    EXPECT_EQ(app::DateTimeText(&locale, 0), "");
    // Without a locale service there is no format to use, so even a valid date gives an empty
    // text.
    EXPECT_EQ(app::DateTimeText(nullptr, afternoon), "");
}

TEST(PageTexts, SmbiosVersionNamesTheRevisionOnlyWhenThereIsOne) {
    // A revision of 0 is left out, while 255, the largest byte value, is printed like any other
    // number.
    EXPECT_EQ(app::SmbiosVersionText(3, 4, 0), "3.4");
    EXPECT_EQ(app::SmbiosVersionText(2, 8, 1), "2.8 Rev. 1");
    EXPECT_EQ(app::SmbiosVersionText(3, 0, 255), "3.0 Rev. 255");
}

TEST(PageTexts, SecureBootAndBios) {
    EXPECT_EQ(app::SecureBootText(inventory::uefisbNotPresent), "NotPresent");
    EXPECT_EQ(app::SecureBootText(inventory::uefisbDisabled), "Disabled");
    EXPECT_EQ(app::SecureBootText(inventory::uefisbEnabled), "Enabled");
    // 7 is none of the three values above. An unknown value must fall back to "NotPresent" and not
    // index past a table or give an empty text.
    EXPECT_EQ(app::SecureBootText(static_cast<inventory::TUEFISecureBoot>(7)), "NotPresent");
    EXPECT_EQ(app::BiosText("AMI 1.20 (01/02/2023)", true), "AMI 1.20 (01/02/2023) (UEFI)");
    EXPECT_EQ(app::BiosText("Award 6.00PG (12/31/2009)", false), "Award 6.00PG (12/31/2009)");
}

TEST(PageTexts, CacheSummaryInItsOrder) {
    // The numbers are pairs of count and size in KB for L1, L2 and L3: {2, 80} becomes "2 x 80 KB
    // L1".
    EXPECT_EQ(app::CacheText({2, 80, 2, 1280, 1, 12288}), "2 x 80 KB L1 + 2 x 1280 KB L2 + 1 x 12288 KB L3");
}

TEST(PageTexts, GraphicsLinesAreNumberedFromOneWithWholeMegabytes) {
    // 8589934592 / 1048576 is exactly 8192. The second size is 128 MB plus 1048575 bytes, one byte
    // short of 129 MB, and must still show 128: sizes are cut, not rounded.
    const std::vector<TAdapterLine> adapters = {{"Radeon RX 6600", 8589934592ull},
                                                {"Intel UHD Graphics 770", 134217728ull + 1048575}};
    EXPECT_EQ(app::GraphicsLinesText(adapters),
              "1. Radeon RX 6600 (8192 MB)\r\n2. Intel UHD Graphics 770 (128 MB)\r\n");
    EXPECT_EQ(app::GraphicsLinesText({}), "");
}

// Lays text out as the registry stores it, low byte first: 'C' (0x0043) becomes 43 00. No
// terminator is added, so each case spells out the ones it wants.
std::vector<std::uint8_t> Utf16(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

// The data is a string object and not a pointer, because the values contain NUL characters. Only
// literals with the s suffix keep what follows the first NUL.
struct PageFileCase {
    const char* name;
    platform::RegType type;
    std::u16string data;
    std::vector<std::string> expected;
};

class PageFiles : public testing::TestWithParam<PageFileCase> {};

TEST_P(PageFiles, EntriesAsStored) {
    const PageFileCase& c = GetParam();
    EXPECT_EQ(app::PageFileEntries(c.type, Utf16(c.data)), c.expected);
}

// In a multi-string each entry ends with one NUL and the list with another. The second case has an
// empty piece in the middle, which must be skipped without ending the list. When adding data, do
// not let a digit from 0 to 7 follow \0 directly, as it would become part of the escape. The names
// become parts of test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Forms, PageFiles,
    testing::Values(PageFileCase{"MultiStringTwo",
                                 platform::RegType::MultiString,
                                 u"C:\\pagefile.sys 0 0\0D:\\pagefile.sys 2048 4096\0\0"s,
                                 {"C:\\pagefile.sys 0 0", "D:\\pagefile.sys 2048 4096"}},
                    PageFileCase{"MultiStringEmptyPieceSkipped",
                                 platform::RegType::MultiString,
                                 u"?:\\pagefile.sys\0\0E:\\swap.sys\0\0"s,
                                 {"?:\\pagefile.sys", "E:\\swap.sys"}},
                    PageFileCase{"MultiStringEmpty", platform::RegType::MultiString, u"\0"s, {}},
                    PageFileCase{"MultiStringNoBytes", platform::RegType::MultiString, u""s, {}},
                    PageFileCase{"StringSplitAtLineBreaks",
                                 platform::RegType::String,
                                 u"C:\\pagefile.sys\r\nD:\\pagefile.sys\0"s,
                                 {"C:\\pagefile.sys", "D:\\pagefile.sys"}},
                    PageFileCase{"OtherTypeGivesNone", platform::RegType::Dword, u"\x0001\x0000"s, {}}),
    [](const testing::TestParamInfo<PageFileCase>& info) { return std::string(info.param.name); });

TEST(PageTexts, PageFilesEndEachLineWithCrLf) {
    // The last line gets its line break as well, so the breaks are endings and not separators. An
    // empty list therefore gives no break at all.
    EXPECT_EQ(app::PageFilesText({"C:\\pagefile.sys 0 0", "D:\\x 1 2"}),
              "C:\\pagefile.sys 0 0\r\nD:\\x 1 2\r\n");
    EXPECT_EQ(app::PageFilesText({}), "");
}

}  // namespace
