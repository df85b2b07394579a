/*
 * Checks how version numbers, product type, suite mask and system metrics turn into a Windows
 * name, edition, bitness and enumerator. Tests build a plain input with one helper, alter single
 * fields and compare what the naming functions return. Two value tables drive the parameterised
 * suites, and the last tests cover the joined full name and its clean-up.
 */
#include "inventory/os/os_naming.h"

#include <gtest/gtest.h>

#include "inventory/os/product_types.h"

namespace inventory {
namespace {

// Product info, suite mask and metrics keep the struct's defaults, so a test sets just the fields
// it is about. Product type 1 is a workstation, 2 a domain controller and 3 a server.
OsNameInput Win(std::uint32_t major, std::uint32_t minor, std::uint32_t build, std::uint8_t productType = 1) {
    OsNameInput in;
    in.major = major;
    in.minor = minor;
    in.build = build;
    in.productType = productType;
    in.processorArchitecture = kArchitectureAmd64;
    return in;
}

struct VersionCase {
    std::uint32_t major, minor, build;
    std::uint8_t productType;
    const char* name;
    TOSVersion version;
};

class OsNameByVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(OsNameByVersion, NameAndEnumerator) {
    const auto& c = GetParam();
    const OsName n = GetOSNameAndEdition(Win(c.major, c.minor, c.build, c.productType));
    EXPECT_EQ(n.name, c.name);
    EXPECT_EQ(n.version, c.version);
}

// Neighbouring builds pin the cut-offs: a client turns from 10 to 11 between 20000 and 20001,
// while a server changes name at 17763, 20000 and 26100. Build 20000 is therefore Windows 10 for
// type 1 but Server 2022 for type 3. Unlisted versions such as 6.4 must give osUnknown, not the
// nearest name.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, OsNameByVersion,
    ::testing::Values(VersionCase{10, 0, 20000, 1, "Windows 10", osWin10},
                      VersionCase{10, 0, 20001, 1, "Windows 11", osWin11},
                      VersionCase{10, 0, 26100, 1, "Windows 11", osWin11},
                      VersionCase{10, 0, 20000, 3, "Windows Server 2022", os2K22},
                      VersionCase{10, 0, 19999, 3, "Windows Server 2019", os2K19},
                      VersionCase{10, 0, 17763, 3, "Windows Server 2019", os2K19},
                      VersionCase{10, 0, 17762, 3, "Windows Server 2016", os2K16},
                      VersionCase{10, 0, 26099, 2, "Windows Server 2022", os2K22},
                      VersionCase{10, 0, 26100, 3, "Windows Server 2025", os2K25},
                      VersionCase{6, 0, 6002, 1, "Windows Vista", osVista},
                      VersionCase{6, 0, 6002, 3, "Windows Server 2008", os2K8},
                      VersionCase{6, 1, 7601, 1, "Windows 7", osSeven},
                      VersionCase{6, 1, 7601, 3, "Windows Server 2008 R2", os2K8R2},
                      VersionCase{6, 2, 9200, 1, "Windows 8", osWin8},
                      VersionCase{6, 2, 9200, 3, "Windows Server 2012", os2K12},
                      VersionCase{6, 3, 9600, 1, "Windows 8.1", osBlue},
                      VersionCase{6, 3, 9600, 3, "Windows Server 2012 R2", os2K12R2},
                      VersionCase{6, 4, 9841, 1, "", osUnknown},
                      VersionCase{5, 1, 2600, 1, "Windows XP", osXP},
                      VersionCase{5, 0, 2195, 1, "Windows 2000", os2K},
                      VersionCase{5, 0, 2195, 3, "Windows 2000 Server", os2K},
                      VersionCase{5, 2, 3790, 3, "Windows Server 2003", os2K3},
                      VersionCase{5, 2, 3790, 1, "Windows XP", osXP},  // XP x64 (architecture 9)
                      VersionCase{4, 0, 1381, 1, "", osUnknown}, VersionCase{11, 0, 1, 1, "", osUnknown}));

TEST(OsName, BitsFollowArchitectureOnModernVersionsOnly) {
    OsNameInput in = Win(10, 0, 19045);
    EXPECT_EQ(GetOSNameAndEdition(in).bits, 64);
    in.processorArchitecture = 0;  // x86
    EXPECT_EQ(GetOSNameAndEdition(in).bits, 32);
    EXPECT_EQ(GetOSNameAndEdition(Win(5, 1, 2600)).bits, 32);  // XP 32-bit even on an x64 processor
}

// Both sources are set and disagree: product 48 means Professional, bit 0x2 means Enterprise. An
// absent product number must act like an unlisted one and let the mask decide.
TEST(OsName, ProductTypeTextWinsOverSuiteMask) {
    OsNameInput in = Win(10, 0, 22631);
    in.suiteMask = 0x2;
    in.productInfo = 48;
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Professional");
    in.productInfo = 0xABCDABCD;  // unlisted: the suite mask supplies the edition
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Enterprise");
    in.productInfo.reset();
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Enterprise");
}

// The words follow a fixed order that is not that of the bit values: the last case comes out as
// 0x40, 0x4000, 0x1, 0x2000. Bits 0x1 and 0x20 both give Small Business.
TEST(OsName, SuiteMaskEditionOrder) {
    EXPECT_EQ(SuiteMaskEdition(0), "");
    EXPECT_EQ(SuiteMaskEdition(0x40), "Embedded");
    EXPECT_EQ(SuiteMaskEdition(0x2 | 0x80 | 0x400), "Web Edition Datacenter Enterprise");
    EXPECT_EQ(SuiteMaskEdition(0x20), "Small Business");
    EXPECT_EQ(SuiteMaskEdition(0x40 | 0x4000 | 0x1 | 0x2000),
              "Embedded Compute Cluster Small Business Storage Server");
}

TEST(OsName, ProductTypeTable) {
    EXPECT_EQ(ProductTypeText(0), "An unknown product");
    EXPECT_EQ(ProductTypeText(48), "Professional");
    EXPECT_EQ(ProductTypeText(54), "SB Solutions EM");
    EXPECT_EQ(ProductTypeText(55), "SB Solutions EM");
    EXPECT_EQ(ProductTypeText(101), "Home");
    EXPECT_EQ(ProductTypeText(191), "Windows IoT Enterprise LTSC");
    EXPECT_EQ(ProductTypeText(43), "");  // gap in the published numbers
    EXPECT_EQ(ProductTypeText(192), "");
}

// Fields are set one after another and not cleared, so each step also proves precedence: Starter
// beats Tablet PC, which beats Media Center, which beats Home from bit 0x200. Professional is what
// remains when none of them is set.
TEST(OsName, XpEditionFromSuiteAndMetrics) {
    OsNameInput in = Win(5, 1, 2600);
    in.productInfo = 48;  // replaced: XP names its editions itself
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Professional");
    in.suiteMask = 0x200;
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Home");
    in.mediaCenterMetric = 1;
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Media Center");
    in.tabletMetric = 1;
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Tablet PC");
    in.starterMetric = 1;
    EXPECT_EQ(GetOSNameAndEdition(in).edition, "Starter");
}

TEST(OsName, Server2003Variants) {
    OsNameInput in = Win(5, 2, 3790, 3);
    in.suiteMask = 0x8000;
    EXPECT_EQ(GetOSNameAndEdition(in).name, "Windows Home Server");
    in.suiteMask = 0x2000 | 0x8000;
    EXPECT_EQ(GetOSNameAndEdition(in).name, "Windows Storage Server 2003");
    // The mask still holds both bits here, so the R2 metric has to win over storage server, just
    // as bit 0x2000 won over 0x8000 above.
    in.serverR2Metric = 1;
    EXPECT_EQ(GetOSNameAndEdition(in).name, "Windows Server 2003 R2");
    EXPECT_EQ(GetOSNameAndEdition(Win(5, 0, 2195, 1)).edition, "Professional");
}

struct TrueNameCase {
    std::optional<std::uint32_t> productInfo;
    std::uint16_t suiteMask;
    std::uint16_t architecture;
    const char* expected;
};

class TrueNameByProduct : public ::testing::TestWithParam<TrueNameCase> {};

TEST_P(TrueNameByProduct, FullName) {
    const auto& c = GetParam();
    OsNameInput in = Win(10, 0, 22631);
    in.productInfo = c.productInfo;
    in.suiteMask = c.suiteMask;
    in.processorArchitecture = c.architecture;
    // The nullopt stands for no WinPE version, so the name is joined from Windows name, shortened
    // edition and bitness.
    EXPECT_EQ(TrueWindowsName(in, std::nullopt), c.expected);
}

// Product 999 is unlisted, so the edition comes from the mask or drops out without leaving a
// double blank. Architecture 0 gives no x64 suffix. The text for product 161 brings its own
// Windows 10, which stays in the joined name.
INSTANTIATE_TEST_SUITE_P(
    Windows11, TrueNameByProduct,
    ::testing::Values(TrueNameCase{48, 0, 9, "Windows 11 Pro x64"},
                      TrueNameCase{101, 0, 9, "Windows 11 Home x64"},
                      TrueNameCase{4, 0, 9, "Windows 11 Ent x64"}, TrueNameCase{999, 0, 9, "Windows 11 x64"},
                      TrueNameCase{999, 0x2, 9, "Windows 11 Ent x64"},
                      TrueNameCase{std::nullopt, 0, 0, "Windows 11"},
                      TrueNameCase{161, 0, 9, "Windows 11 Windows 10 Pro for Workstations x64"}));

TEST(TrueName, WinPE) {
    // Starts as a real version so that the check below can tell it was overwritten with osUnknown.
    TOSVersion v = osWin11;
    EXPECT_EQ(TrueWindowsName(Win(10, 0, 22631), std::string("10.0"), &v), "WinPE 10.0");
    EXPECT_EQ(v, osUnknown);
    EXPECT_EQ(WinPEName(std::nullopt), std::nullopt);
    EXPECT_EQ(WinPEName(std::string()), "WinPE ");
}

TEST(CleanOSName, ReplacementsInOrderIgnoringCase) {
    EXPECT_EQ(CleanOSName("Windows 11 Professional x64"), "Windows 11 Pro x64");
    EXPECT_EQ(CleanOSName("Microsoft(R) Windows(R) Server 2003, Standard Edition"),
              "Windows Server 2003, Std");
    EXPECT_EQ(CleanOSName("Windows 7 ENTERPRISE Service Pack 1"), "Windows 7 Ent SP1");
    EXPECT_EQ(CleanOSName("Windows(TM)Seven NULL"), "Windows 7");
    // C2 AE is the registered sign in UTF-8. The blank after it also ends the hex escape, which a
    // digit in that place would extend.
    EXPECT_EQ(CleanOSName("Windows\xC2\xAE 10  Pro  "), "Windows 10 Pro");
    EXPECT_EQ(CleanOSName(""), "");
    EXPECT_EQ(CleanOSName("Windows 11 Pro x64"), "Windows 11 Pro x64");  // already clean: unchanged
}

}  // namespace
}  // namespace inventory
