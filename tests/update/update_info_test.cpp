/*
 * Checks how the downloaded update text is read and when it leads to an offer. ParseUpdateInfo
 * starts with the running version, size "0" and no hash, and replaces each of them only when its
 * line after the [Quillon] marker can be used. OffersUpdate then turns both versions into numbers
 * with VersionNumber and offers only a higher one that comes with a valid hash.
 */
#include <gtest/gtest.h>

#include "update/update_info.h"

namespace {

using update::OffersUpdate;
using update::ParseUpdateInfo;
using update::TUpdateInfo;
using update::VersionNumber;

const std::string kHash(64, 'a');
// Ends in a line feed because a line without one is not read; the NoFinalLineFeed rows leave it
// out on purpose.
const std::string kHashLine = "SHA256=" + kHash + "\n";

struct ParseCase {
    const char* name;
    std::string text;
    std::string netVersion;
    std::string netSize;
    std::string netSha256;
    // True needs both a higher version number and a hash that was accepted; a newer version with
    // an empty netSha256 is not offered.
    bool offers;
};

class UpdateInfoParse : public testing::TestWithParam<ParseCase> {};

TEST_P(UpdateInfoParse, FieldsAndOffer) {
    const ParseCase& c = GetParam();
    // The running version is also what NetVersion falls back to, so a text that cannot be read
    // looks like "no newer version" and not like an error.
    const TUpdateInfo info = ParseUpdateInfo(c.text, "2.103");
    EXPECT_EQ(info.ThisVersion, "2.103");
    EXPECT_EQ(info.NetVersion, c.netVersion);
    EXPECT_EQ(info.NetVersionSize, c.netSize);
    EXPECT_EQ(info.NetSha256, c.netSha256);
    EXPECT_EQ(OffersUpdate(info), c.offers);
}

// Lines count by their place after the first marker: version, size, hash. The names before the
// first two values are not compared, only skipped by length, while the hash line must start with
// "SHA256=" and hold exactly 64 hex digits. A cut-off text keeps what came before the cut: without
// a line feed after the size, version 2.104 stays but the size is "0" and the hash empty. A text
// of just marker and version line gives nothing at all.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateInfoParse,
    testing::Values(
        ParseCase{"NewerVersion", "[Quillon]\nVersion=2.104\nSize=4718592\n" + kHashLine, "2.104", "4718592",
                  kHash, true},
        ParseCase{"SameVersion", "[Quillon]\nVersion=2.103\nSize=4718592\n" + kHashLine, "2.103", "4718592",
                  kHash, false},
        ParseCase{"OlderVersion", "[Quillon]\nVersion=2.099\nSize=1\n" + kHashLine, "2.099", "1", kHash,
                  false},
        ParseCase{"CarriageReturnsDropped", "[Quillon]\r\nVersion=2.104\r\nSize=77\r\n" + kHashLine, "2.104",
                  "77", kHash, true},
        ParseCase{"CarriageReturnInsideALineDropped", "[Quil\rlon]\nVer\rsion=2.104\nSize=77\n" + kHashLine,
                  "2.104", "77", kHash, true},
        ParseCase{"LinesBeforeTheMarker", "; comment\n\n[Quillon]\nVersion=2.110\nSize=9\n" + kHashLine,
                  "2.110", "9", kHash, true},
        ParseCase{"MarkerInsideALine", "x [Quillon] y\nVersion=2.104\nSize=9\n" + kHashLine, "2.104", "9",
                  kHash, true},
        ParseCase{"OnlyTheFirstMarkerCounts",
                  "[Quillon]\nVersion=2.104\nSize=9\n" + kHashLine + "[Quillon]\nVersion=2.999\nSize=8\n" +
                      kHashLine,
                  "2.104", "9", kHash, true},
        ParseCase{"MarkerMissing", "[Other]\nVersion=2.104\nSize=9\n" + kHashLine, "2.103", "0", "", false},
        ParseCase{"NoFinalLineFeedOnHashLine", "[Quillon]\nVersion=2.104\nSize=9\nSHA256=" + kHash, "2.104",
                  "9", "", false},
        ParseCase{"NoFinalLineFeedOnSizeLine", "; update\n[Quillon]\nVersion=2.104\nSize=9", "2.104", "0", "",
                  false},
        ParseCase{"NoFinalLineFeedOnVersionLine", "a\nb\n[Quillon]\nVersion=2.104", "2.103", "0", "", false},
        ParseCase{"TwoLinesOnlyAreNotRead", "[Quillon]\nVersion=2.104\n", "2.103", "0", "", false},
        ParseCase{"EmptyText", "", "2.103", "0", "", false},
        ParseCase{"ShortVersion", "[Quillon]\nVersion=2.1\nSize=9\n" + kHashLine, "2.1", "9", kHash, false},
        ParseCase{"NonNumericVersion", "[Quillon]\nVersion=2.1a4\nSize=9\n" + kHashLine, "2.1a4", "9", kHash,
                  false},
        ParseCase{"SignedVersionIsNotNumeric", "[Quillon]\nVersion=+.104\nSize=9\n" + kHashLine, "+.104", "9",
                  kHash, false},
        ParseCase{"HashLineMissing", "[Quillon]\nVersion=2.104\nSize=9\n\n", "2.104", "9", "", false},
        ParseCase{"HashLineWrongPrefix", "[Quillon]\nVersion=2.104\nSize=9\nSHA-256=" + kHash + "\n", "2.104",
                  "9", "", false},
        ParseCase{"HashLineShort", "[Quillon]\nVersion=2.104\nSize=9\nSHA256=" + kHash.substr(1) + "\n",
                  "2.104", "9", "", false},
        ParseCase{"HashLineNotHex",
                  "[Quillon]\nVersion=2.104\nSize=9\nSHA256=" + std::string(63, 'a') + "g\n", "2.104", "9",
                  "", false},
        ParseCase{"HashLineTrailingBlank", "[Quillon]\nVersion=2.104\nSize=9\nSHA256=" + kHash + " \n",
                  "2.104", "9", "", false},
        ParseCase{"UpperCaseHashIsLowered",
                  "[Quillon]\nVersion=2.104\nSize=9\nSHA256=" + std::string(64, 'F') + "\n", "2.104", "9",
                  std::string(64, 'f'), true},
        // "Versión=" is eight characters but nine bytes: the version still starts at character 9.
        ParseCase{"PrefixCountedInCharacters",
                  "[Quillon]\nVersi\xC3\xB3n=2.104\nGr\xC3\xB6\xC3\x9F=12\n" + kHashLine, "2.104", "12",
                  kHash, true}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(VersionNumber, JoinsTheFirstThirdFourthAndFifthCharacters) {
    // Characters 1, 3, 4 and 5 are 2, 1, 0 and 3, read as the number 2103; versions are then
    // compared as whole numbers.
    EXPECT_EQ(VersionNumber("2.103"), 2103);
    EXPECT_EQ(VersionNumber("2.104"), 2104);
    EXPECT_EQ(VersionNumber("3.000"), 3000);
    EXPECT_EQ(VersionNumber("2x103 beta"), 2103);  // the second character and the tail are not read
    // Only four characters, so there is no fifth digit to read.
    EXPECT_EQ(VersionNumber("2.10"), std::nullopt);
    EXPECT_EQ(VersionNumber(""), std::nullopt);
    EXPECT_EQ(VersionNumber("2.1 3"), std::nullopt);
    // A two-byte character is one place: "é.103" has a non-digit first character.
    EXPECT_EQ(VersionNumber("\xC3\xA9.103"), std::nullopt);
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // "103" would become part of \xA9. The two-byte character fills the second place, which is not
    // read.
    EXPECT_EQ(VersionNumber("2\xC3\xA9"
                            "103"),
              2103);
}

// "dev" gives no number, so there is nothing to compare with, and even a good version and hash
// from the network lead to no offer.
TEST(VersionNumber, RunningVersionThatCannotBeReadOffersNothing) {
    TUpdateInfo info{"dev", "2.104", "9", kHash};
    EXPECT_FALSE(OffersUpdate(info));
}

}  // namespace
