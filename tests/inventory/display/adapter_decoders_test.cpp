// Decoders of the display inventory on real-shaped input: location texts, resource lists, the
// memory-size forms, hardware-information texts, driver model versions, node metadata and identifiers.
#include <gtest/gtest.h>

#include "core/text.h"
#include "inventory/display/adapter_decoders.h"

namespace {

using namespace inventory;
using platform::RegType;
using platform::RegValue;

// Low byte first, whatever the byte order of the host: 0x42 becomes 42 00 00 00.
std::vector<std::uint8_t> Le32(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
}

// The two arguments must be different vectors, because insert may not take its range from the
// vector it grows.
void Append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

// The expected values are bus, device and function. -1 stands for a part that was not found, 0
// also for a part that was found but holds no number.
struct LocationCase {
    const char* text;
    TDeviceLocation expected;
};

TEST(DisplayLocation, ParsesTheWordingsOfThePlatform) {
    // The words differ by language, so the cases rely on the position of the numbers and not on
    // "device" or "function". In the "@System32" form the values come from the closing
    // parentheses, not from the %1 to %3 placeholders. An incomplete text loses its last part:
    // "PCI bus 2" gives no bus, and "PCI bus 2, device 5" gives the bus but no device.
    const LocationCase cases[] = {
        {"PCI bus 1, device 0, function 0", {1, 0, 0}},
        {"PCI-Bus 1, Ger\xC3\xA4t 0, Funktion 0", {1, 0, 0}},
        {"Bus PCI 0, p\xC3\xA9riph\xC3\xA9rique 2, fonction 0", {0, 2, 0}},
        {"PCI bus 10, device 31, function 7", {10, 31, 7}},
        {"@System32\\drivers\\pci.sys,#65536;PCI bus %1, device %2, function %3;(3,0,1)", {3, 0, 1}},
        // Only two characters are read: a three-digit bus keeps its last two digits.
        {"PCI bus 128, device 0, function 0", {28, 0, 0}},
        {"PCI bus x, device y, function z", {0, 0, 0}},
        {"", {-1, -1, -1}},
        {"on the board", {-1, -1, -1}},
        {"PCI bus 2", {-1, -1, -1}},
        {"PCI bus 2, device 5", {2, -1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseDeviceLocation(c.text), c.expected) << c.text;
    }
}

// CM_RESOURCE_LIST of a PCI display adapter as AllocConfig holds it: one full descriptor on PCI bus 1
// with two memory ranges and an interrupt (20-byte partial descriptors of 64-bit Windows).
std::vector<std::uint8_t> PciResourceList(std::uint32_t bus) {
    // Number of full descriptors. The interface type follows at offset 4 and the bus at offset 8,
    // so the first 12 bytes hold all that the decoder returns.
    std::vector<std::uint8_t> b = Le32(1);
    Append(b, Le32(5));  // PCIBus
    Append(b, Le32(bus));
    Append(b, {1, 0, 1, 0});  // version 1, revision 1
    // Three partial descriptors of 20 bytes follow the 20 bytes up to here, 80 bytes in all.
    Append(b, Le32(3));
    const std::vector<std::uint8_t> memory1 = {3, 1, 0, 0, 0, 0,    0, 0xFB, 0, 0,
                                               0, 0, 0, 0, 0, 0x01, 0, 0,    0, 0};
    const std::vector<std::uint8_t> memory2 = {3, 1, 4, 0, 0, 0,    0, 0xE0, 0, 0,
                                               0, 0, 0, 0, 0, 0x10, 0, 0,    0, 0};
    const std::vector<std::uint8_t> interrupt = {2,    1,    3, 0, 0, 0, 0, 0, 0xD0, 0xFF,
                                                 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0,    0};
    Append(b, memory1);
    Append(b, memory2);
    Append(b, interrupt);
    return b;
}

// The second bus number differs from the first so that a constant or a byte from the wrong offset
// can't pass.
TEST(DisplayResourceList, ReadsInterfaceTypeAndBusOfTheFirstDescriptor) {
    EXPECT_EQ(DecodeResourceList(PciResourceList(1)), (TResourceListBus{5, 1}));
    EXPECT_EQ(DecodeResourceList(PciResourceList(0x42)), (TResourceListBus{5, 0x42}));
}

TEST(DisplayResourceList, ShortOrEmptyListsHoldNoBus) {
    const auto full = PciResourceList(1);
    // The bus field ends at byte 12, so each shorter prefix must give no value, the empty one
    // included.
    for (std::size_t size = 0; size < 12; ++size) {
        EXPECT_FALSE(DecodeResourceList(std::span(full.data(), size))) << size;
    }
    auto noDescriptor = full;
    // Clears the low byte of the count, making it 0. The bytes behind it still look like a valid
    // descriptor and must be ignored.
    noDescriptor[0] = 0;
    EXPECT_FALSE(DecodeResourceList(noDescriptor));
}

struct MemoryCase {
    const char* name;
    RegValue value;
    std::int64_t expected;
};

// Binary data is read low byte first: a 2 in the fifth byte is 2 * 2^32 = 8589934592. Beyond eight
// bytes the rest is ignored. A dword has to be widened unsigned, or 0xF0000000 would turn
// negative, and the number in the string case is too large for a signed 32-bit parse. Values that
// can't be read give 0, not an error.
TEST(DisplayMemorySize, EveryStorageForm) {
    const MemoryCase cases[] = {
        {"qword", platform::MakeQword(8589934592ULL), 8589934592LL},
        {"dword unsigned", platform::MakeDword(0xF0000000u), 0xF0000000LL},
        {"binary 8 bytes", platform::MakeBinary({0, 0, 0, 0, 2, 0, 0, 0}), 8589934592LL},
        {"binary 4 bytes", platform::MakeBinary({0, 0, 0, 0x20}), 0x20000000LL},
        {"binary longer", platform::MakeBinary({0, 0, 0, 0x40, 0, 0, 0, 0, 0xFF, 0xFF}), 0x40000000LL},
        {"string", platform::MakeString("4293918720"), 4293918720LL},
        {"string not a number", platform::MakeString("4 GB"), 0},
        {"empty binary", platform::MakeBinary({}), 0},
        {"short dword", RegValue{RegType::Dword, {1, 2}}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MemorySizeFromValue(c.value), c.expected) << c.name;
    }
}

TEST(DisplayHardwareInfo, StringsAsTheyAreAndBinaryAsUtf16) {
    EXPECT_EQ(HardwareInfoText(platform::MakeString("Integrated RAMDAC")), "Integrated RAMDAC");
    // Drivers commonly store ChipType and BiosString as REG_BINARY UTF-16 with a terminator.
    EXPECT_EQ(HardwareInfoText(platform::MakeBinary(core::Utf8ToUtf16LeBytes("Version 94.4.3a.0.12", true))),
              "Version 94.4.3a.0.12");
    EXPECT_EQ(HardwareInfoText(platform::MakeBinary(core::Utf8ToUtf16LeBytes("NVIDIA GeForce", false))),
              "NVIDIA GeForce");
    // Only the first 255 bytes of binary data count (127 characters).
    const std::string longText(200, 'A');
    // 255 bytes hold 127 whole UTF-16 units and one odd byte, which is dropped. The single byte
    // below gives an empty text for the same reason.
    EXPECT_EQ(HardwareInfoText(platform::MakeBinary(core::Utf8ToUtf16LeBytes(longText, true))),
              std::string(127, 'A'));
    EXPECT_EQ(HardwareInfoText(platform::MakeBinary({0x41})), "");
}

// Versions with a fixed name ignore the separator, so 3200 stays "3.2" even with a comma. Others
// are put together from the thousands and hundreds digits around the separator: 3300 gives 3 and
// 3.
TEST(DisplayWddmVersion, KnownNamesAndTheFallbackWithTheSeparator) {
    EXPECT_EQ(WddmVersionText(3200, ","), "3.2");
    EXPECT_EQ(WddmVersionText(1102, "."), "1.1 (pre-release)");
    EXPECT_EQ(WddmVersionText(1105, "."), "1.1");
    EXPECT_EQ(WddmVersionText(3300, "."), "3.3");
    EXPECT_EQ(WddmVersionText(3300, ","), "3,3");
    EXPECT_EQ(WddmVersionText(0, "."), "0.0");
}

TEST(DisplayDirectX, TopBitsOfTheUserModeDriverVersion) {
    // 31.0.15.3623: the top 16 bits are 31 (bit 3 set).
    EXPECT_EQ(DirectXFromUmdVersion(0x001F00000F000E27ULL), 12);
    // The highest of the tested bits decides: 4 gives 11, and 6, which also has the bit for 10
    // set, still gives 11. The last two cases fill the lower 48 bits with ones to show that they
    // don't count.
    EXPECT_EQ(DirectXFromUmdVersion(0x0004000000000000ULL), 11);
    EXPECT_EQ(DirectXFromUmdVersion(0x0006000000000000ULL), 11);
    EXPECT_EQ(DirectXFromUmdVersion(0x0002000000000000ULL), 10);
    EXPECT_EQ(DirectXFromUmdVersion(0x0001FFFFFFFFFFFFULL), 9);
    EXPECT_EQ(DirectXFromUmdVersion(0x0000FFFFFFFFFFFFULL), 0);
}

// Lays out the node number, the engine type and a 64-byte name, 72 bytes together, then pads or
// cuts the record to size. A smaller size makes a truncated record.
std::vector<std::uint8_t> NodeRecord(std::uint32_t node, std::uint32_t engineType, std::string_view name,
                                     std::size_t size = 80) {
    std::vector<std::uint8_t> r = Le32(node);
    Append(r, Le32(engineType));
    auto text = core::Utf8ToUtf16LeBytes(name, false);
    // Pads a short name with zeros and cuts a long one to 32 characters, which leaves no room for
    // a terminator.
    text.resize(64);
    Append(r, text);
    r.resize(size);
    return r;
}

// Engine type 0 takes the name stored in the record; the other known types have a fixed name, so
// "ignored" must not appear. Type 9 gives an empty name, which is still a value, unlike the record
// one byte too short at the end, which gives none.
TEST(DisplayNodeMetadata, NamesByEngineType) {
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(0, 1, "3D")), "3D");
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(1, 2, "ignored")), "Video Decode");
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(2, 8, "")), "Crypto");
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(3, 0, "Compute_0")), "Compute_0");
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(4, 9, "Unknown")), "");
    // A friendly name filling all 32 characters has no terminator.
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(5, 0, std::string(40, 'N'))), std::string(32, 'N'));
    EXPECT_EQ(NodeNameFromMetadata(NodeRecord(6, 6, "", kNodeMetadataRecordSize)), "Copy");
    EXPECT_FALSE(NodeNameFromMetadata(NodeRecord(6, 6, "", kNodeMetadataRecordSize - 1)));
}

// The node count is the second 32-bit field, so 8 bytes are needed and 7 give no value. The two
// fields differ, 2 and 9, so that reading the wrong one fails.
TEST(DisplayStatistics, NodeCountFollowsTheSegmentCount) {
    std::vector<std::uint8_t> info = Le32(2);
    Append(info, Le32(9));
    EXPECT_EQ(NodeCountFromStatistics(info), 9u);
    EXPECT_FALSE(NodeCountFromStatistics(std::span(info.data(), 7)));
}

TEST(DisplaySymbolicLink, InstanceIdAndClassGuid) {
    EXPECT_EQ(DeviceSymbolicLink("PCI\\VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1\\4&2B8260C3&0&0008",
                                 "{4D36E968-E325-11CE-BFC1-08002BE10318}"),
              "\\\\?\\PCI#VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1#4&2B8260C3&0&0008#"
              "{4D36E968-E325-11CE-BFC1-08002BE10318}");
}

// The expected values are vendor, device, subsystem and revision, with 0 for a part the link
// lacks.
struct IdsCase {
    const char* link;
    THardwareIds expected;
};

// PCI links name the ids VEN and DEV, USB links VID and PID, and both forms fill the same fields.
// The revision may have two digits, as in REV_A1, or four, as in REV_3104. In the last case DEV_12
// has valid hex digits but too few of them, so it gives 0 like the unreadable vendor.
TEST(DisplayHardwareIds, PciAndUsbForms) {
    const IdsCase cases[] = {
        {"\\\\?\\PCI#VEN_10DE&DEV_2484&SUBSYS_146B10DE&REV_A1#4&2B8260C3&0&0008#{4D36E968-E325-11CE-BFC1-"
         "08002BE10318}",
         {0x10DE, 0x2484, 0x146B10DE, 0xA1}},
        {"\\\\?\\PCI#VEN_8086&DEV_A780&SUBSYS_7D251462&REV_04#3&11583659&0&10#{4D36E968-E325-11CE-BFC1-"
         "08002BE10318}",
         {0x8086, 0xA780, 0x7D251462, 0x04}},
        {"\\\\?\\PCI#VEN_1002&DEV_73BF#4&1#{4D36E968-E325-11CE-BFC1-08002BE10318}", {0x1002, 0x73BF, 0, 0}},
        {"\\\\?\\USB#VID_17E9&PID_4301&MI_00#6&2E5E1F0&0&0000#{4D36E968-E325-11CE-BFC1-08002BE10318}",
         {0x17E9, 0x4301, 0, 0}},
        {"\\\\?\\USB#VID_17E9&PID_430A&REV_3104#7&1#{4D36E968-E325-11CE-BFC1-08002BE10318}",
         {0x17E9, 0x430A, 0, 0x3104}},
        {"\\\\?\\ROOT#BasicRender#0000#{4D36E968-E325-11CE-BFC1-08002BE10318}", {0, 0, 0, 0}},
        {"\\\\?\\PCI#VEN_ZZZZ&DEV_12", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseHardwareIds(c.link), c.expected) << c.link;
    }
}

}  // namespace
