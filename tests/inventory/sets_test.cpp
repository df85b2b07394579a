/*
 * Fixes the numeric layout and the naming of two set types, the scan objects and the session
 * types. The mask values are written out as literals, so moving an enum member breaks a test even
 * where the set operations still agree with each other. Further tests cover masks with bits that
 * belong to no member, the name table of the scan objects and the text built from a set of session
 * types.
 */
#include <ostream>

#include <gtest/gtest.h>

#include "inventory/scan_objects.h"
#include "inventory/session_types.h"

namespace inventory {
namespace {

TEST(ScanObjects, MemberNIsBitN) {
    EXPECT_EQ(TScanObjects{soCPU}.Mask(), 0x1u);
    EXPECT_EQ(TScanObjects{soOS}.Mask(), 0x2000u);
    EXPECT_EQ(TScanObjects{soBitLocker}.Mask(), 0x20000000u);
    // 0x8A is 0x80 + 0x08 + 0x02, bits 7, 3 and 1. The extra parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ((TScanObjects{soMachine, soDisplay, soMemory}.Mask()), 0x8Au);
    // Thirty members fill bits 0 to 29, and 2^30 - 1 is 0x3FFFFFFF.
    EXPECT_EQ(kAllScanObjects.Mask(), 0x3FFFFFFFu);
}

TEST(ScanObjects, BitsAboveTheLastMemberAreDropped) {
    EXPECT_TRUE(TScanObjects::FromMask(0xC0000000u).Empty());
    EXPECT_EQ(TScanObjects::FromMask(0xFFFFFFFFu), kAllScanObjects);
    // The mask has bits 30, 7 and 0; bit 30 lies above the last member and is dropped, which
    // leaves soMemory and soCPU.
    const auto set = TScanObjects::FromMask(0x40000081u);
    EXPECT_EQ(set, (TScanObjects{soCPU, soMemory}));
    EXPECT_FALSE(set.Contains(static_cast<TScanObject>(30)));
}

TEST(ScanObjects, AddRemoveContains) {
    TScanObjects set;
    EXPECT_TRUE(set.Empty());
    // soDisk is added twice, and one Remove below must still take it out completely.
    set.Add(soDisk).Add(soCPU).Add(soDisk);
    EXPECT_TRUE(set.Contains(soDisk));
    EXPECT_TRUE(set.Contains(soCPU));
    EXPECT_FALSE(set.Contains(soMachine));
    set.Remove(soDisk);
    EXPECT_EQ(set, TScanObjects{soCPU});
    set.Add(static_cast<TScanObject>(31));  // not a member: ignored
    EXPECT_EQ(set.Mask(), 0x1u);
}

TEST(ScanObjects, TableNamesEveryAreaOnce) {
    // Property, class and component names differ for the same area, so each column is checked on
    // its own.
    EXPECT_EQ(ScanObjectInfoOf(soOS).property, "OS");
    EXPECT_EQ(ScanObjectInfoOf(soOS).className, "TOrdex_OperatingSystem");
    EXPECT_EQ(ScanObjectInfoOf(soOS).componentName, "OperatingSystem");
    EXPECT_EQ(ScanObjectInfoOf(soProcesses).property, "ProcessList");
    EXPECT_EQ(ScanObjectInfoOf(soBT).componentName, "Bluetooth");
    EXPECT_EQ(ScanObjectInfoOf(soWLANC).componentName, "WiFiKnownNetworks");
}

TEST(SessionTypes, HeldInSixteenBitsMemberNIsBitN) {
    static_assert(sizeof(TSessionTypes{}.Mask()) == 2);
    EXPECT_EQ(TSessionTypes{stTerminal}.Mask(), 0x20u);
    // stAzure is bit 8, which a mask of eight bits could not hold.
    EXPECT_EQ(TSessionTypes{stAzure}.Mask(), 0x100u);
}

struct TextCase {
    TSessionTypes types;
    const char* text;
    friend void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class SessionTypesTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(SessionTypesTextTest, JoinsNamesInFixedOrder) {
    // The text has an order of its own: Terminal is bit 5 but comes second in the full list, and
    // the order inside the braces has no influence.
    EXPECT_EQ(SessionTypesText(GetParam().types), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SessionTypesTextTest,
    testing::Values(TextCase{{}, ""}, TextCase{{stLocal}, "Local"},
                    TextCase{{stVMWare, stTerminal}, "Terminal+VMWare"},
                    TextCase{{stHyperV, stCitrix, stLocal}, "Local+Citrix+Hyper-V"},
                    TextCase{
                        {stAzure, stQEMU, stHyperV, stVBOX, stVPC, stVMWare, stCitrix, stTerminal, stLocal},
                        "Local+Terminal+Citrix+VMWare+VirtualPC+VirtualBox+Hyper-V+QEMU+Azure"}));

}  // namespace
}  // namespace inventory
