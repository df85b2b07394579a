// The structure walk and the value readers on malformed tables: nothing is read outside the data.
#include <gtest/gtest.h>

#include "inventory/smbios/smbios_reader.h"
#include "inventory/smbios/smbios_table_builder.h"

namespace {

using namespace inventory;
using smbios_test::TableBuilder;

// Runs the structure walk and the value readers on well-formed and damaged bytes, checking that
// damage gives fewer structures, zeros or empty texts. Load puts the bytes into a fresh reader,
// with a header length that matches them, and returns it by value. The walk tests then look at the
// index of structures it built, while the reader tests ask for values at plain offsets, which
// works even when no structure was indexed.
TSMBIOS Load(const std::vector<std::uint8_t>& table, std::uint8_t major = 3, std::uint8_t minor = 0) {
    TSMBIOS reader;
    reader.LoadTable({major, minor, 0, static_cast<std::uint32_t>(table.size())}, table);
    return reader;
}

TEST(SmbiosWalk, IndexesEachStructureWithItsOrdinalAmongItsType) {
    const auto table = TableBuilder()
                           .Add(17, {1, 2}, {"A"})
                           .Add(4, {})
                           .Add(17, {3, 4}, {"B", "C"})
                           .Add(200, {})
                           .End()
                           .Bytes();
    const auto reader = Load(table);
    ASSERT_EQ(reader.TableCount(), 5u);
    EXPECT_EQ(reader.GetTable(2).Header.Typ, 17);
    EXPECT_EQ(reader.GetTable(2).Index, 1);
    // The first structure takes 4 + 2 + 3 bytes, its string A ending in two zeros, and the second
    // 4 + 2, since a structure without strings still has two zeros. The third thus starts at 15.
    EXPECT_EQ(reader.GetTable(2).Offset, 4u + 2 + 3 + 4 + 2);
    EXPECT_EQ(reader.GetTable(2).Name, "Memory Device");
    EXPECT_EQ(reader.GetTable(3).Name, "OEM-specific");
    EXPECT_EQ(reader.GetTable(4).Name, "End-of-Table");
    // The ordinal counts from 0 within the type, but the result is the position in the whole list;
    // a missing one gives -1.
    EXPECT_EQ(reader.FindTableIndex(17, 1), 2);
    EXPECT_EQ(reader.FindTableIndex(17, 2), -1);
    EXPECT_EQ(reader.FindTableRecord(17, 5).Header.Typ, 0);
    EXPECT_EQ(reader.GetTable(99).Offset, 0u);
}

TEST(SmbiosWalk, NamesTypesOutsideTheTableUnknown) {
    // Type 45 falls in the unnamed gap below 126, while 200 and 255 belong to the vendor range.
    EXPECT_EQ(GetTableName(45), "Unknown");
    EXPECT_EQ(GetTableName(126), "Inactive");
    EXPECT_EQ(GetTableName(42), "Management Controller Host Interface ");
    EXPECT_EQ(GetTableName(255), "OEM-specific");
}

struct MalformedCase {
    const char* name;
    std::vector<std::uint8_t> table;
    std::size_t structures;
};

class SmbiosWalkMalformed : public testing::TestWithParam<MalformedCase> {};

TEST_P(SmbiosWalkMalformed, IndexesOnlyWholeStructures) {
    const auto& c = GetParam();
    const auto reader = Load(c.table);
    EXPECT_EQ(reader.TableCount(), c.structures);
    for (const auto& entry : reader.Tables()) {
        // Holds for a damaged table too, so the formatted area of an indexed structure can be read
        // without leaving the data.
        EXPECT_LE(entry.Offset + entry.Header.Length, reader.Size());
    }
}

// Two whole structures that the damaged tails are appended to. Raw and End change the builder they
// are called on, so the cases work on copies.
const TableBuilder kTwo = TableBuilder().Add(1, {0, 0, 0, 0}, {"Acme"}).Add(2, {1}, {"Board"});

// A broken tail is dropped and the two structures before it stay. The length 30h claims 48 bytes
// where 6 are left, a length below 4 cannot hold its own header, and a string set without its
// second zero is not whole.
INSTANTIATE_TEST_SUITE_P(
    Tables, SmbiosWalkMalformed,
    testing::Values(
        MalformedCase{"Empty", {}, 0}, MalformedCase{"ShorterThanAHeader", {1, 8, 0}, 0},
        MalformedCase{"EndOfTableFirst", TableBuilder().End().Add(1, {}).Bytes(), 1},
        MalformedCase{"LengthBelowFour", TableBuilder(kTwo).Raw({3, 2, 0, 0, 0, 0}).Bytes(), 2},
        MalformedCase{"LengthZeroThenGarbage", TableBuilder(kTwo).Raw({9, 0, 1, 1, 7, 7, 7}).Bytes(), 2},
        MalformedCase{"FormattedAreaPastTheEnd", TableBuilder(kTwo).Raw({4, 0x30, 0, 0, 1, 2}).Bytes(), 2},
        MalformedCase{"NoDoubleZeroAtTheEnd", TableBuilder(kTwo).Raw({4, 5, 0, 0, 1, 'x', 0}).Bytes(), 2},
        MalformedCase{"StringsRunToTheEnd", TableBuilder(kTwo).Raw({4, 4, 0, 0, 'a', 'b'}).Bytes(), 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmbiosWalk, CutsTheDataAfterTheEndOfTableStructure) {
    auto table = TableBuilder(kTwo).End().Bytes();
    const std::size_t end = table.size();
    // Five bytes are enough to look like another header, so the walk must stop at the End-of-Table
    // structure and not merely run out of data.
    table.insert(table.end(), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE});
    const auto reader = Load(table);
    EXPECT_EQ(reader.TableCount(), 3u);
    EXPECT_EQ(reader.Size(), end);
}

TEST(SmbiosReader, ValuesOutsideTheDataReadAsZero) {
    // Read as a structure this has length 2 and is not indexed, yet its bytes stay readable by
    // offset.
    const auto reader = Load({0x01, 0x02, 0x03, 0x04, 0x05});
    EXPECT_EQ(reader.GetAddressByteValue(4), 0x05);
    EXPECT_EQ(reader.GetAddressByteValue(5), 0);
    EXPECT_EQ(reader.GetAddressWordValue(3), 0x0504);
    // One byte is left here; a value that crosses the end reads as zero as a whole, not in part.
    EXPECT_EQ(reader.GetAddressWordValue(4), 0);
    EXPECT_EQ(reader.GetAddressDWORDValue(1), 0x05040302u);
    EXPECT_EQ(reader.GetAddressDWORDValue(2), 0u);
    EXPECT_EQ(reader.GetAddressQWORDValue(0), 0u);
    // Adding 4 to this offset wraps round to 2, so a bounds check on the plain sum would let it
    // through.
    EXPECT_EQ(reader.GetAddressDWORDValue(SIZE_MAX - 1), 0u);
    EXPECT_EQ(reader.GetAddressArrayValue(3, 2), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_TRUE(reader.GetAddressArrayValue(3, 3).empty());
    EXPECT_TRUE(reader.GetAddressArrayValue(SIZE_MAX, 2).empty());
}

TEST(SmbiosReader, StringsCountFromOneAndEndWithTheirSet) {
    const auto reader =
        Load(TableBuilder().Add(1, {0, 0}, {"First", "Se\xE9"}).Add(2, {}, {"Other"}).Bytes());
    // The string set starts right after the formatted area, here at 0 + 6.
    const std::size_t strings = reader.GetTable(0).Offset + reader.GetTable(0).Header.Length;
    EXPECT_EQ(reader.GetAddressString(strings, 0), "");
    EXPECT_EQ(reader.GetAddressString(strings, 1), "First");
    EXPECT_EQ(reader.GetAddressString(strings, 2), "Se\xC3\xA9");  // byte E9h is the character U+00E9
    EXPECT_EQ(reader.GetAddressString(strings, 3), "");            // past the set, not the next structure's
    EXPECT_EQ(reader.GetAddressString(strings, 200), "");
    EXPECT_EQ(reader.GetAddressString(reader.Size() + 10, 1), "");
}

TEST(SmbiosReader, AStringRunningToTheEndOfTheDataStopsThere) {
    // The last string has no closing zero, so the end of the data has to end it; asking for a
    // third finds nothing.
    const auto reader = Load({'a', 'b', 0, 'c', 'd'});
    EXPECT_EQ(reader.GetAddressString(0, 2), "cd");
    EXPECT_EQ(reader.GetAddressString(0, 3), "");
}

}  // namespace
