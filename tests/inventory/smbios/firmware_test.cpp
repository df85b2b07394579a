// Firmware tables and UEFI variables through the seam, on the fake firmware.
#include <gtest/gtest.h>

#include <algorithm>

#include "inventory/smbios/firmware.h"
#include "inventory/smbios/smbios_test_files.h"
#include "platform/fake/fake_firmware.h"

namespace {

using namespace inventory;
using platform::fake::FakeFirmware;
using platform::fake::FirmwareVariableKey;

// Checks how firmware tables and UEFI variables turn into versions, keys, GUIDs and boot states,
// with the fake firmware in place of the machine. A test fills the fake's tables under a provider
// and table id, or its variables under a key, then asks TFirmware for the decoded value. Clearing
// those maps afterwards drives the failure path, where the answer becomes false, an empty text or
// a zero value.
std::vector<std::uint8_t> Msdm(const std::string& key) {
    // The 56-byte header, then the key text.
    std::vector<std::uint8_t> table(56 + key.size(), 0);
    const char sig[] = "MSDM";
    std::copy(sig, sig + 4, table.begin());
    std::copy(key.begin(), key.end(), table.begin() + 56);
    const auto total = static_cast<std::uint32_t>(table.size());
    // Both lengths go in low byte first: a 29-character key makes an 85-byte table, so byte 4 is
    // 55h and byte 52 is 1Dh, with zeros above them.
    for (int i = 0; i < 4; ++i) {
        table[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(total >> (8 * i));
        table[52 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(key.size() >> (8 * i));
    }
    return table;
}

TEST(Firmware, SmbiosBlockGivesVersionAndTable) {
    FakeFirmware fw;
    // The table inside the block is one End-of-Table structure, a 4-byte header and two zero
    // bytes, hence the 6 bytes expected once the block's own 8-byte header is gone.
    fw.tables[{platform::kProviderRSMB, 0}] = smbios_test::RawBlock({127, 4, 0, 0, 0, 0}, 3, 4, 1);
    TSMBIOSHeader header;
    std::vector<std::uint8_t> table;
    ASSERT_TRUE(TFirmware::SMBIOS(&fw, header, table));
    EXPECT_EQ(header.MajorVersion, 3);
    EXPECT_EQ(header.MinorVersion, 4);
    EXPECT_EQ(header.DmiRevision, 1);
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(TFirmware::SMBIOSVersion(&fw), "3.4.1");

    fw.tables.clear();
    EXPECT_FALSE(TFirmware::SMBIOS(&fw, header, table));
    EXPECT_EQ(TFirmware::SMBIOSVersion(&fw), "");
    EXPECT_EQ(TFirmware::SMBIOSVersion(nullptr), "");
}

TEST(Firmware, ProductKeyIsTheTailOfTheMsdmTable) {
    FakeFirmware fw;
    fw.tables[{platform::kProviderACPI, platform::AcpiTableId("MSDM")}] =
        Msdm("ABCDE-FGHIJ-KLMNO-PQRST-UVWXY");
    EXPECT_EQ(TFirmware::WindowsProductKey(&fw), "ABCDE-FGHIJ-KLMNO-PQRST-UVWXY");
    auto broken = Msdm("ABCDE");
    broken[52] = 200;  // key longer than the table
    EXPECT_EQ(ProductKeyFromMsdm(broken), "");
    // Ten bytes end before the key length at offset 52, so the parser has to check the size before
    // it reads that field.
    EXPECT_EQ(ProductKeyFromMsdm(std::vector<std::uint8_t>(10, 0)), "");
    fw.tables.clear();
    EXPECT_EQ(TFirmware::WindowsProductKey(&fw), "");
}

TEST(Firmware, ListsTableIdentifiersAsText) {
    FakeFirmware fw;
    fw.tables[{platform::kProviderACPI, platform::AcpiTableId("FACP")}] = {1};
    fw.tables[{platform::kProviderACPI, platform::AcpiTableId("MSDM")}] = {1};
    std::vector<std::string> list;
    EXPECT_TRUE(TFirmware::GetSystemFirmwareTables(&fw, platform::kProviderACPI, list));
    // Sorting keeps the comparison independent of the order in which the tables are listed.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<std::string>{"FACP", "MSDM"}));
    fw.tablesAvailable = false;
    list.clear();
    EXPECT_FALSE(TFirmware::GetSystemFirmwareTables(&fw, platform::kProviderACPI, list));
}

TEST(Firmware, UefiGuidFollowsTheAcpiHeader) {
    FakeFirmware fw;
    std::vector<std::uint8_t> table(36, 0);
    // The first three GUID fields are little-endian, so bytes 10 11 12 13 read as 13121110, while
    // the last eight bytes keep their order.
    for (std::uint8_t b = 0; b < 16; ++b) {
        table.push_back(static_cast<std::uint8_t>(0x10 + b));
    }
    fw.tables[{platform::kProviderACPI, platform::AcpiTableId("UEFI")}] = table;
    EXPECT_EQ(GuidToString(TFirmware::UEFIGUID(&fw)), "{13121110-1514-1716-1819-1A1B1C1D1E1F}");
    fw.tables.clear();
    EXPECT_EQ(TFirmware::UEFIGUID(&fw), TGUID{});
}

TEST(Firmware, UefiUnlessTheProbeSaysInvalidFunction) {
    FakeFirmware fw;
    EXPECT_FALSE(TFirmware::IsUEFI(&fw));  // the fake's default: legacy firmware
    fw.missingVariableError = platform::kErrorEnvVarNotFound;
    EXPECT_TRUE(TFirmware::IsUEFI(&fw));
    fw.missingVariableError.reset();  // the call itself is missing
    EXPECT_FALSE(TFirmware::IsUEFI(&fw));
    EXPECT_FALSE(TFirmware::IsUEFI(nullptr));
}

TEST(Firmware, SecureBootFromTheVariableByte) {
    FakeFirmware fw;
    const auto key = FirmwareVariableKey(kGlobalVariableGuid, "SecureBoot");
    const struct {
        platform::FirmwareVariable answer;
        TUEFISecureBoot expected;
    } cases[] = {
        {{{1}, 0}, uefisbEnabled},
        {{{0}, 0}, uefisbDisabled},
        {{{2}, 0}, uefisbNotPresent},
        {{{}, platform::kErrorPrivilegeNotHeld}, uefisbNotPresent},
    };
    for (const auto& c : cases) {
        // Each answer replaces the one before under the same key. A byte of 2 and a failed read
        // both count as not present, not as disabled.
        fw.variables[key] = c.answer;
        EXPECT_EQ(TFirmware::UEFISecureBoot(&fw), c.expected);
    }
    fw.variables.clear();
    EXPECT_EQ(TFirmware::UEFISecureBoot(&fw), uefisbNotPresent);
}

}  // namespace
