// Table files are told apart by their content; all layouts of one table decode alike.
#include <gtest/gtest.h>

#include "inventory/smbios/smbios_dump.h"
#include "inventory/smbios/smbios_test_files.h"

namespace {

using namespace inventory;
using namespace smbios_test;

TEST(SmbiosDump, EveryLayoutOfOneTableGivesTheSameTableAndVersion) {
    const Bytes table = ReadFile(FixtureDir() / "ASRock-Single-Ryzen.dmi");
    ASSERT_FALSE(table.empty());
    const TSMBIOSHeader bare{3, 3, 0, 0};
    const struct {
        const char* name;
        Bytes file;
        SmbiosDumpLayout layout;
    } cases[] = {
        {"entry point", DumpWithSm3EntryPoint(table, 3, 3), SmbiosDumpLayout::EntryPoint},
        {"raw block", RawBlock(table, 3, 3), SmbiosDumpLayout::RawBlock},
        {"bare", table, SmbiosDumpLayout::BareTable},
    };
    for (const auto& c : cases) {
        const auto dump = ReadSmbiosDump(c.file, bare);
        EXPECT_EQ(dump.layout, c.layout) << c.name;
        EXPECT_EQ(dump.table, table) << c.name;
        EXPECT_EQ(dump.header.MajorVersion, 3) << c.name;
        EXPECT_EQ(dump.header.MinorVersion, 3) << c.name;
        EXPECT_EQ(dump.header.Length, table.size()) << c.name;
    }
}

TEST(SmbiosDump, ThirtyTwoBitEntryPointGivesItsVersionAndTableLength) {
    const Bytes table = ReadFile(FixtureDir() / "Lenovo-ThinkPad-T440s.DMI");
    const Bytes dump =
        DumpWithEntryPoint(ReadFile(FixtureDir() / "Lenovo-ThinkPad-T440s.smbios_entry_point"), table);
    const auto read = ReadSmbiosDump(dump, {});
    EXPECT_EQ(read.layout, SmbiosDumpLayout::EntryPoint);
    EXPECT_EQ(read.header.MajorVersion, 2);
    EXPECT_EQ(read.header.MinorVersion, 7);
    EXPECT_EQ(read.table, table);
}

TEST(SmbiosDump, ATableLongerThanTheFileIsCutToTheFile) {
    Bytes block = RawBlock({1, 4, 0, 0, 0, 0}, 2, 8);
    block[4] = 0xFF;  // claims 255 bytes; a claim past the file is no raw block, so it reads as bare
    EXPECT_EQ(ReadSmbiosDump(block, {}).layout, SmbiosDumpLayout::BareTable);
    Bytes dump = DumpWithSm3EntryPoint({1, 4, 0, 0, 0, 0}, 3, 0);
    dump[0x0C] = 0xFF;
    EXPECT_EQ(ReadSmbiosDump(dump, {}).table.size(), 6u);
    dump[0x10] = 0xF0;  // a table address past the file: the table follows the entry-point area
    EXPECT_EQ(ReadSmbiosDump(dump, {}).table.size(), 6u);
}

}  // namespace
