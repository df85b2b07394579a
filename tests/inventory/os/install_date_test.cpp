/*
 * Checks the functions that turn stored install dates and Windows builds into what the inventory
 * shows. The date functions work in two steps: one picks a number out of raw registry bytes
 * according to the value type, another converts it to a file time or a day number. An empty
 * optional or an empty text stands for input that holds no date, so callers can go on to the next
 * source. Hotfix dates, the filter for hotfix IDs and the table of display versions are covered
 * too.
 */
#include "inventory/os/install_date.h"

#include <gtest/gtest.h>

#include <vector>

#include "inventory/os/display_version.h"

namespace inventory {
namespace {

// The date must exist in the calendar, because the optional is dereferenced without a check.
std::uint64_t FileTimeOf(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return core::DateTimeToFileTime(*core::EncodeDateTime({y, mo, d, h, mi, s, 0}));
}

TEST(InstallDate, FirstInstallDateTimeFromDwordOrBinary) {
    // 2021-06-15 13:45:30: date (41<<9)|(6<<5)|15, time (13<<11)|(45<<5)|15
    const std::uint32_t packed = ((41u << 9 | 6u << 5 | 15u) << 16) | (13u << 11 | 45u << 5 | 15u);
    // The packed number in little-endian order, followed by two bytes that must not influence the
    // result.
    const std::vector<std::uint8_t> le = {static_cast<std::uint8_t>(packed),
                                          static_cast<std::uint8_t>(packed >> 8),
                                          static_cast<std::uint8_t>(packed >> 16),
                                          static_cast<std::uint8_t>(packed >> 24),
                                          0xAA,
                                          0xBB};
    EXPECT_EQ(FirstInstallDateTimeValue(4, std::span(le).first(4)), packed);
    EXPECT_EQ(FirstInstallDateTimeValue(3, le), packed);  // binary: only the first four bytes
    // Bytes that are missing at the upper end count as zero, so two bytes give the lower half of
    // the number.
    EXPECT_EQ(FirstInstallDateTimeValue(3, std::span(le).first(2)), packed & 0xFFFF);
    EXPECT_EQ(FirstInstallDateTimeValue(3, {}), std::nullopt);
    EXPECT_EQ(FirstInstallDateTimeValue(1, le), std::nullopt);   // text does not read as an integer
    EXPECT_EQ(FirstInstallDateTimeValue(11, le), std::nullopt);  // nor does a 64-bit integer
    // The year counts from 1980, so 41 is 2021, and seconds are stored in units of two, so 15 is
    // 30.
    EXPECT_EQ(DosDateTimeToFileTime(packed), FileTimeOf(2021, 6, 15, 13, 45, 30));
    EXPECT_EQ(DosDateTimeToFileTime(0), std::nullopt);  // month 0
}

// Day 25569 is 1 January 1970. Two and a half days later is 25571.5. Zero seconds means that no
// date was recorded, not 1970.
TEST(InstallDate, SecondsSince1970) {
    EXPECT_EQ(InstallDateFromSeconds(0), std::nullopt);
    EXPECT_DOUBLE_EQ(*InstallDateFromSeconds(86400 * 2 + 43200), 25571.5);
}

TEST(InstallDate, InstallTimeQwordOrFirstEightBytes) {
    const std::uint64_t ft = FileTimeOf(2023, 1, 2, 3, 4, 5);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 8; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(ft >> (8 * i)));
    }
    EXPECT_EQ(InstallTimeFileTime(11, bytes), ft);
    // A ninth byte is ignored when the value is binary.
    bytes.push_back(0xFF);
    EXPECT_EQ(InstallTimeFileTime(3, bytes), ft);
    EXPECT_EQ(InstallTimeFileTime(0, {}), std::nullopt);
    EXPECT_EQ(InstallTimeFileTime(0, bytes), ft);  // REG_NONE counts as unknown: raw bytes
    // Text and 32-bit integers are no file time.
    for (std::uint32_t type : {1u, 2u, 4u, 7u}) {
        EXPECT_EQ(InstallTimeFileTime(type, bytes), std::nullopt) << type;
    }
}

// Text that is already a date passes unchanged, whereas 16 hexadecimal digits are taken as a file
// time, upper half first, and written as month/day/year.
TEST(QuickFix, InstalledOnForms) {
    EXPECT_EQ(QfeInstalledOnText("3/14/2024", nullptr), "3/14/2024");
    const std::uint64_t ft = FileTimeOf(2009, 7, 4, 12);
    // Sixteen digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%08X%08X", static_cast<unsigned>(ft >> 32), static_cast<unsigned>(ft));
    EXPECT_EQ(QfeInstalledOnText(hex, nullptr), "07/04/2009");
    // The local-time hook moves the date across midnight.
    const auto plus13h = [](std::uint64_t t) { return t + 13ull * 36000000000ull; };
    EXPECT_EQ(QfeInstalledOnText(hex, plus13h), "07/05/2009");
    // Eight digits are too few, and the next text has the right length but is not hexadecimal.
    // Both give an empty text.
    EXPECT_EQ(QfeInstalledOnText("01C9FCB5", nullptr), "");
    EXPECT_EQ(QfeInstalledOnText("01C9FCB5ZZZZZZZZ", nullptr), "");
    EXPECT_EQ(QfeInstalledOnText("FFFFFFFFFFFFFFFF", nullptr), "");  // beyond year 9999
}

// The comparison respects case: "File 1" is dropped but "file 1" stays.
TEST(QuickFix, FileRecordsAreDropped) {
    EXPECT_TRUE(IsAcceptedHotfixId("KB5034441"));
    EXPECT_FALSE(IsAcceptedHotfixId("File 1"));
    EXPECT_TRUE(IsAcceptedHotfixId("file 1"));
}

// A build found in the table gets the table's name even if the registry names another, as 22631
// does with "21H2". The registry text is used for builds the table does not know, such as 27000,
// and may be empty.
TEST(DisplayVersion, TableOverridesRegistry) {
    EXPECT_EQ(DisplayVersionForBuild(22631, "21H2"), "23H2");
    EXPECT_EQ(DisplayVersionForBuild(22631, ""), "23H2");
    EXPECT_EQ(DisplayVersionForBuild(19045, ""), "22H2");
    EXPECT_EQ(DisplayVersionForBuild(22621, ""), "22H2");
    EXPECT_EQ(DisplayVersionForBuild(17763, "1809"), "Redstone 5");
    EXPECT_EQ(DisplayVersionForBuild(10240, ""), "Threshold");
    EXPECT_EQ(DisplayVersionForBuild(27000, "Canary"), "Canary");
    EXPECT_EQ(DisplayVersionForBuild(27000, ""), "");
}

}  // namespace
}  // namespace inventory
