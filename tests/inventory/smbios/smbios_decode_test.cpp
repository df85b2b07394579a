// Decoding rules of the SMBIOS collector on small hand-made tables.
#include <gtest/gtest.h>

#include "inventory/smbios/smbios.h"
#include "inventory/smbios/smbios_table_builder.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;
using smbios_test::Fields;
using smbios_test::TableBuilder;

// Builds SMBIOS structures byte by byte, decodes them and compares the collector's getters with
// values worked out by hand. Decode hands a builder's bytes and a version to the one collector of
// the fixture and returns a reference to it, so a second Decode in the same test also changes what
// an earlier reference shows. MemoryDevice and Bios prepare formatted areas for the tests that
// vary a size or a type. The version matters as much as the bytes, since some fields count only
// from a certain version on.
class SmbiosDecode : public testing::Test {
  protected:
    // Callers pass a temporary builder and go on reading the result after it is gone, so the
    // collector must not keep pointing into the table bytes.
    const TOrdex_SMBIOS& Decode(const TableBuilder& table, std::uint8_t major = 3, std::uint8_t minor = 3) {
        // The header's length stays 0 here; the structures must be found from the size of the byte
        // vector.
        smbios_.DecodeTable({major, minor, 0, 0}, table.Bytes());
        return smbios_;
    }

    // Declared before smbios_, which takes machine_.Get() when it is constructed; members are
    // built in this order and destroyed in reverse.
    platform::fake::FakePlatform machine_;
    TOrdex_SMBIOS smbios_{nullptr, machine_.Get()};
};

// A type 17 structure of 2.7 length (0x28) with size word, extended size and memory type.
std::vector<std::uint8_t> MemoryDevice(std::uint16_t size, std::uint32_t extended, std::uint8_t type) {
    // Multi-byte values are stored low byte first: size 8200h puts 00h at 0Ch and 82h at 0Dh. The
    // 1 at 10h makes the first string the device locator, and 09h at 0Eh is the DIMM form factor.
    auto f = Fields(0x28, {{0x0C, static_cast<std::uint8_t>(size)},
                           {0x0D, static_cast<std::uint8_t>(size >> 8)},
                           {0x0E, 0x09},
                           {0x10, 1},
                           {0x12, type},
                           {0x1C, static_cast<std::uint8_t>(extended)},
                           {0x1D, static_cast<std::uint8_t>(extended >> 8)},
                           {0x1E, static_cast<std::uint8_t>(extended >> 16)},
                           {0x1F, static_cast<std::uint8_t>(extended >> 24)}});
    return f;
}

struct SizeCase {
    const char* name;
    std::uint16_t size;
    std::uint32_t extended;
    std::uint8_t minor;  // table version 2.minor
    // The size as the record keeps it, in the unit of the table: 8200h still has its kilobyte bit,
    // and a size taken from the extension is in megabytes. Only expectedBytes is normalised.
    std::uint32_t expectedSize;
    std::uint64_t expectedBytes;
};

// WithParamInterface adds just the parameter; TestWithParam would bring in a second testing::Test
// beside the one SmbiosDecode already has.
class MemoryDeviceSize : public SmbiosDecode, public testing::WithParamInterface<SizeCase> {};

TEST_P(MemoryDeviceSize, FollowsTheSizeWordAndItsExtension) {
    const auto& c = GetParam();
    const auto& s =
        Decode(TableBuilder().Add(17, MemoryDevice(c.size, c.extended, 0x1A), {"DIMM 0"}), 2, c.minor);
    ASSERT_EQ(s.MemoryDeviceCount(), 1u);
    EXPECT_EQ(s.GetMemoryDevice(0).Size, c.expectedSize);
    EXPECT_EQ(s.GetMemoryDevice(0).SizeB, c.expectedBytes);
    EXPECT_EQ(s.InstalledMemory(), c.expectedBytes);
}

// Bit 15 of the size word switches to kilobytes: 8200h is 200h, or 512 KB. The word 7FFFh sends
// the reader to the extended size, 65536 MB or 64 GB, but only from version 2.7 on; in 2.6 the
// same bytes mean 32767 MB.
INSTANTIATE_TEST_SUITE_P(Sizes, MemoryDeviceSize,
                         testing::Values(SizeCase{"KilobyteBit", 0x8200, 0, 7, 0x8200, 512 * 1024},
                                         SizeCase{"Megabytes", 8192, 0, 7, 8192, 8ull << 30},
                                         SizeCase{"ExtendedIn27", 0x7FFF, 65536, 7, 65536, 64ull << 30},
                                         SizeCase{"NoExtensionBefore27", 0x7FFF, 65536, 6, 0x7FFF,
                                                  0x7FFFull << 20},
                                         SizeCase{"EmptySlot", 0, 0, 7, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The empty slot says DDR4 and comes first, yet has no size, so the 22h of the second device
// decides. The two filled slots add up to 2 x 4096 MB, or 8 GB.
TEST_F(SmbiosDecode, MemoryTypeIsTheTypeOfTheFirstDeviceWithASize) {
    const auto& s = Decode(TableBuilder()
                               .Add(17, MemoryDevice(0, 0, 0x1A), {"Empty"})
                               .Add(17, MemoryDevice(4096, 0, 0x22), {"DIMM 1"})
                               .Add(17, MemoryDevice(4096, 0, 0x1A), {"DIMM 2"}));
    EXPECT_EQ(s.MemoryDeviceCount(), 3u);
    EXPECT_EQ(s.MemoryType(), "DDR5");
    EXPECT_EQ(s.InstalledMemory(), 8ull << 30);
    EXPECT_EQ(s.GetMemoryDevice(0).FormFactor, smffDIMM);
    EXPECT_EQ(s.GetMemoryDevice(1).DeviceLocator, "DIMM 1");
    EXPECT_EQ(s.GetMemoryDevice(7).SizeB, 0u);  // outside the list: an all-zero record
}

TEST_F(SmbiosDecode, MemoryTypeTexts) {
    EXPECT_EQ(Decode(TableBuilder().Add(17, MemoryDevice(1024, 0, 0x1A))).MemoryType(), "DDR4");
    EXPECT_EQ(Decode(TableBuilder().Add(17, MemoryDevice(1024, 0, 0x14))).MemoryType(), "DDR 2FB-DIMM");
    EXPECT_EQ(Decode(TableBuilder().Add(17, MemoryDevice(1024, 0, 0x25))).MemoryType(), "MRDIMM");
    // A type code without a name gives an empty text, and the text of the table decoded just
    // before must not linger in the shared collector.
    EXPECT_EQ(Decode(TableBuilder().Add(17, MemoryDevice(1024, 0, 0x60))).MemoryType(), "");
    EXPECT_EQ(Decode(TableBuilder().Add(17, MemoryDevice(1024, 0, 0x00))).MemoryType(), "");
    EXPECT_EQ(Decode(TableBuilder()).MemoryType(), "");
}

// Fields throws when an offset lies outside the area. For a length of 12h the two bytes of the
// extended size therefore fall back to offset 4 and write the vendor's string number 1 again,
// which changes nothing.
std::vector<std::uint8_t> Bios(std::uint8_t romSize, std::uint16_t extended, std::size_t length = 0x1A) {
    return Fields(
        length,
        {{0x04, 1},
         {0x05, 2},
         {0x08, 3},
         {0x09, romSize},
         {0x18 < length ? 0x18 : 0x04, static_cast<std::uint8_t>(0x18 < length ? extended : 1)},
         {0x19 < length ? 0x19 : 0x04, static_cast<std::uint8_t>(0x19 < length ? extended >> 8 : 1)}});
}

struct BiosSizeCase {
    const char* name;
    std::uint8_t romSize;
    std::uint16_t extended;
    std::uint64_t expected;
};

class BiosSize : public SmbiosDecode, public testing::WithParamInterface<BiosSizeCase> {};

TEST_P(BiosSize, ComesFromTheSizeByteOrTheExtendedWord) {
    const auto& c = GetParam();
    EXPECT_EQ(
        Decode(TableBuilder().Add(0, Bios(c.romSize, c.extended), {"V", "1.0", "01/02/2020"})).BIOSSize(),
        c.expected);
}

// The size byte n stands for (n + 1) x 64 KB, so 0Fh gives 1 MB. FFh defers to the extended word,
// whose top two bits are the unit: 4002h is unit 1, gigabytes, with value 2. A zero word or an
// unknown unit falls back to the byte itself, 256 x 64 KB = 16 MB.
INSTANTIATE_TEST_SUITE_P(Sizes, BiosSize,
                         testing::Values(BiosSizeCase{"SizeByte0F", 0x0F, 0, 1 << 20},
                                         BiosSizeCase{"SizeByte00", 0x00, 0, 64 << 10},
                                         BiosSizeCase{"ExtendedMegabytes", 0xFF, 0x0020, 32ull << 20},
                                         BiosSizeCase{"ExtendedGigabytes", 0xFF, 0x4002, 2ull << 30},
                                         BiosSizeCase{"ExtendedZero", 0xFF, 0x0000, 16ull << 20},
                                         BiosSizeCase{"ExtendedUnknownUnit", 0xFF, 0x8001, 16ull << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmbiosDecode, BiosStringsAndCharacteristics) {
    // The vector starts after the 4-byte header, so a structure offset needs 4 taken off to become
    // an index.
    auto f = Bios(0x0F, 0);
    f[0x0A - 4] = 0x80;  // bit 7: PCI -> member 3
    f[0x0D - 4] = 0x80;  // bit 31: NEC PC-98
    f[0x12 - 4] = 0x01;  // ACPI
    f[0x13 - 4] = 0x18;  // bits 3, 4: UEFI, virtual machine
    const auto& s = Decode(TableBuilder().Add(0, f, {"Vendor", "1.0", "01/02/2020"}));
    EXPECT_EQ(s.BIOSVendor(), "Vendor");
    EXPECT_EQ(s.BIOSVersion(), "1.0");
    EXPECT_EQ(s.BIOSDate(), "01/02/2020");
    EXPECT_EQ(s.BIOSCharacteristics(),
              (TSMBIOS_BIOSChars{smbcPCI, smbcNECPC98, smbcACPI, smbcUEFISpec, smbcVM}));

    // The PCI bit in this byte and the PC-98 bit further up are still set; their absence from the
    // result shows that bit 3 voids the whole field.
    f[0x0A - 4] = 0x88;  // bit 3: characteristics not supported; the extension bytes still count
    EXPECT_EQ(Decode(TableBuilder().Add(0, f, {"Vendor"})).BIOSCharacteristics(),
              (TSMBIOS_BIOSChars{smbcACPI, smbcUEFISpec, smbcVM}));
    // A 2.0 structure (length 12h) has no extension bytes: what follows is its strings.
    EXPECT_EQ(Decode(TableBuilder().Add(0, Bios(0, 0, 0x12), {"Vendor", "x"})).BIOSCharacteristics(),
              TSMBIOS_BIOSChars{});
}

struct SystemStringCase {
    const char* name;
    const char* manufacturer;
    const char* model;
    const char* version;
    const char* expected;
};

class SystemString : public SmbiosDecode, public testing::WithParamInterface<SystemStringCase> {};

// The version wins when it has a blank inside or the model is blank; otherwise the model is used.
// Trimming comes first, or the padded version 1.0 would count as having blanks. The manufacturer
// is put in front unless it is empty or the chosen text already has it.
TEST_P(SystemString, JoinsManufacturerAndTheBetterOfVersionAndModel) {
    const auto& c = GetParam();
    const auto& s = Decode(TableBuilder().Add(1, Fields(0x1B, {{0x04, 1}, {0x05, 2}, {0x06, 3}}),
                                              {c.manufacturer, c.model, c.version}));
    EXPECT_EQ(s.SystemString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SystemString,
    testing::Values(SystemStringCase{"VersionWithBlanks", "Acme", "X1", "Model 15 Pro", "Acme Model 15 Pro"},
                    SystemStringCase{"VersionWithoutBlanks", "Acme", "X200", "1.0", "Acme X200"},
                    SystemStringCase{"ManufacturerAlreadyThere", "Acme", "X1", "Acme Book 2", "Acme Book 2"},
                    SystemStringCase{"EmptyModelTakesVersion", "Acme", " ", "1.0", "Acme 1.0"},
                    SystemStringCase{"BlankManufacturer", "  ", "X200", "1.0", "X200"},
                    SystemStringCase{"TrimmedParts", " Acme ", " X200 ", " 1.0 ", "Acme X200"}),
    [](const auto& info) { return std::string(info.param.name); });

// The bytes appear in table order, without dashes and without swapping the first three fields as
// the text form of a GUID does.
TEST_F(SmbiosDecode, SystemUuidIsTheTableBytesInHex) {
    auto f = Fields(0x1B, {{0x04, 1}});
    for (std::size_t i = 0; i < 16; ++i) {
        f[0x08 - 4 + i] = static_cast<std::uint8_t>(0xA0 + i);
    }
    EXPECT_EQ(Decode(TableBuilder().Add(1, f, {"Acme"})).SystemUUID(), "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
    // A 2.0 structure of length 8 has no UUID.
    EXPECT_EQ(Decode(TableBuilder().Add(1, Fields(8, {{0x04, 1}}), {"Acme"})).SystemUUID(), "");
}

// Number 0 means no string and 9 lies past a set of one; neither may pick up a neighbouring text.
TEST_F(SmbiosDecode, StringNumbersZeroOrPastTheSetLeaveTextsEmpty) {
    const auto& s =
        Decode(TableBuilder().Add(2, Fields(0x0F, {{0x04, 1}, {0x05, 0}, {0x06, 9}}), {"Board Maker"}));
    EXPECT_EQ(s.MainBoardManufacturer(), "Board Maker");
    EXPECT_EQ(s.MainBoardModel(), "");
    EXPECT_EQ(s.MainBoardVersion(), "");
}

// The End-of-Table structure itself is counted, and the walk stops there. The version comes from
// the header, so it is known even when nothing is decoded.
TEST_F(SmbiosDecode, EndOfTableFirstDecodesNothing) {
    const auto& s = Decode(TableBuilder().End().Add(1, Fields(0x1B, {{0x04, 1}}), {"Acme"}));
    EXPECT_EQ(s.Reader().TableCount(), 1u);
    EXPECT_EQ(s.SystemManufacturer(), "");
    EXPECT_EQ(s.VersionString(), "3.3.0");
}

TEST_F(SmbiosDecode, ChassisSkuFollowsTheContainedElements) {
    // Two contained elements of 3 bytes: the SKU string number is at 15h + 6.
    auto f = Fields(0x15 + 6 + 1, {{0x04, 1}, {0x05, 0x8A}, {0x13, 2}, {0x14, 3}, {0x15 + 6, 2}});
    // The SKU number sits at 15h + 2 x 3 = 1Bh, from the element count at 13h and the element
    // length at 14h. It is read from version 2.7 on, so the same bytes as 2.6 give no SKU.
    const auto& s = Decode(TableBuilder().Add(3, f, {"Maker", "SKU-1"}), 2, 7);
    EXPECT_EQ(s.ChassisModel(), smchNotebook);  // 0Ah with the lock bit cleared
    EXPECT_EQ(s.ChassisContainedElementCount(), 2);
    EXPECT_EQ(s.ChassisSKUNumber(), "SKU-1");
    EXPECT_EQ(Decode(TableBuilder().Add(3, f, {"Maker", "SKU-1"}), 2, 6).ChassisSKUNumber(), "");
}

TEST_F(SmbiosDecode, VendorTypesOnlyForHpMachines) {
    auto nic = Fields(4 + 8, {{0x04, 3}, {0x05, 0x08}, {0x06, 0xAA}, {0x0B, 0x0F}});
    const auto table = [&](const char* maker) {
        // The lambda returns by value, so the caller gets a copy of the builder, not the reference
        // that Add returns to a temporary.
        return TableBuilder().Add(1, Fields(8, {{0x04, 1}}), {maker}).Add(209, nic);
    };
    EXPECT_EQ(Decode(table("Hewlett Packard Enterprise")).HP209Count(), 1u);
    EXPECT_EQ(Decode(table("hpe")).GetHP209(0).MAC, "AA:00:00:00:00:0F");
    // A maker that merely starts with HP is not enough, while the lower-case hpe above is
    // accepted.
    EXPECT_EQ(Decode(table("HPX")).HP209Count(), 0u);
}

TEST_F(SmbiosDecode, ClearForgetsEverything) {
    Decode(TableBuilder().Add(1, Fields(8, {{0x04, 1}}), {"Acme"}).Add(17, MemoryDevice(1024, 0, 0x1A)));
    // Clearing has to reach the decoded fields, the lists, the raw data in the reader and the
    // version alike.
    smbios_.Clear();
    EXPECT_EQ(smbios_.SystemManufacturer(), "");
    EXPECT_EQ(smbios_.MemoryDeviceCount(), 0u);
    EXPECT_EQ(smbios_.Reader().Size(), 0u);
    EXPECT_EQ(smbios_.VersionString(), "0.0.0");
}

}  // namespace
