// The answer decoders: whole answers fill the record, short or lying ones leave it as it was.
#include <gtest/gtest.h>

#include <functional>

#include "inventory/storage/device_merge.h"
#include "inventory/storage/linking.h"
#include "inventory/storage/mounted_devices.h"
#include "inventory/storage/smart_attributes.h"
#include "inventory/storage/storage_answers.h"
#include "inventory/storage/storage_text.h"

namespace {

using namespace inventory;
using namespace inventory::storage;
using Bytes = std::vector<std::uint8_t>;

// Hand-built byte buffers go through the answer decoders, and the tests compare what comes out
// with values worked out by hand. Put writes numbers little-endian, lowest byte first: Put(b, 0,
// 1000, 8) starts with E8 03. It checks no range, so the buffer must have its full size
// beforehand. Later tests go from single answers to the steps that combine records: merging two of
// them and linking drive letters to physical disks.
void Put(Bytes& b, std::size_t at, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

struct AnswerCase {
    const char* what;
    std::function<bool(Bytes, TDeviceInfo&)> apply;
    Bytes whole;
};

std::vector<AnswerCase> Cases() {
    Bytes geometry(24);
    Put(geometry, 0, 1000, 8);
    Put(geometry, 8, 12, 4);
    Put(geometry, 12, 255, 4);
    Put(geometry, 16, 63, 4);
    Put(geometry, 20, 512, 4);
    // One 32-byte entry follows the 8-byte header: its start lies at 8 and its length at 16.
    Bytes layout(8 + 32);
    Put(layout, 0, 1, 4);
    Put(layout, 8, 1048576, 8);
    Put(layout, 16, 4096, 8);
    layout[8 + 24] = 7;
    // An extent takes 24 bytes: disk number at 8, four bytes of padding, start at 16 and length at
    // 24.
    Bytes extents(8 + 24);
    Put(extents, 0, 1, 4);
    Put(extents, 8, 3, 4);
    Put(extents, 16, 1048576, 8);
    Put(extents, 24, 4096, 8);
    Bytes address{8, 0, 0, 0, 2, 1, 3, 4};
    // Geometry must stay the first row, because the test below fetches it as Cases()[0].
    return {
        {"geometry", ApplyGeometry, geometry},
        {"layout", ApplyLayout, layout},
        {"extents", ApplyVolumeExtents, extents},
        {"SCSI address", ApplyScsiAddress, address},
        {"device number", ApplyDeviceNumber, Bytes{7, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}},
    };
}

TEST(StorageAnswers, WholeAnswersFillShortOnesLeaveTheRecord) {
    for (const AnswerCase& c : Cases()) {
        TDeviceInfo filled;
        ASSERT_TRUE(c.apply(c.whole, filled)) << c.what;
        // Tries the lengths 0 to 7. The shortest whole answer, the SCSI address, has 8 bytes, so
        // these cuts are too short for every decoder in the table.
        for (std::size_t cut = 0; cut < std::min<std::size_t>(c.whole.size(), 8); ++cut) {
            TDeviceInfo r;
            EXPECT_FALSE(
                c.apply(Bytes(c.whole.begin(), c.whole.begin() + static_cast<std::ptrdiff_t>(cut)), r))
                << c.what << " cut to " << cut;
            // These are the values of an untouched record, with -1 for an unset HaId, so a decoder
            // that wrote before checking the length would show here.
            EXPECT_EQ(r.Number, 0u);
            EXPECT_TRUE(r.Layout.empty());
            EXPECT_EQ(r.HaId, -1);
        }
    }
    TDeviceInfo r;
    ASSERT_TRUE(ApplyGeometry(Cases()[0].whole, r));
    EXPECT_EQ(r.Geometry.Cylinders, 1000);
    EXPECT_EQ(r.Geometry.BytesPerSector, 512u);
}

TEST(StorageAnswers, CountsLargerThanTheAnswerReadOnlyWholeEntries) {
    // 50 bytes hold the header, one whole entry and 10 bytes of a second: (50 - 8) / 32 gives 1.
    Bytes layout(8 + 32 + 10);
    Put(layout, 0, 1000000, 4);  // lies about its count
    Put(layout, 16, 4096, 8);
    TDeviceInfo r;
    ASSERT_TRUE(ApplyLayout(layout, r));
    EXPECT_EQ(r.Layout.size(), 1u);
    // One byte short of two extents: (55 - 8) / 24 gives 1.
    Bytes extents(8 + 24 * 2 - 1);
    // The largest 32-bit count; multiplied by 24 in 32 bits it would wrap, so the bound has to
    // come from the buffer's size.
    Put(extents, 0, 0xFFFFFFFF, 4);
    Put(extents, 24, 100, 8);
    ASSERT_TRUE(ApplyVolumeExtents(extents, r));
    EXPECT_EQ(r.DiskExtents.size(), 1u);
}

TEST(StorageAnswers, DescriptorOffsetsOutsideTheAnswerGiveEmptyTexts) {
    Bytes d(64);
    Put(d, 12, 40, 4);    // vendor inside
    Put(d, 16, 5000, 4);  // product outside
    // Offset 64 equals the size, so it is the first one outside; a check with > instead of >=
    // would read past the buffer.
    Put(d, 24, 64, 4);    // serial just past the end
    Put(d, 28, 11, 4);
    d[40] = 'A';
    d[41] = 'B';
    const auto desc = DecodeDeviceDescriptor(d, false);
    ASSERT_TRUE(desc);
    EXPECT_EQ(desc->Vendor, "AB");
    EXPECT_EQ(desc->Product, "");
    EXPECT_EQ(desc->Serial, "");
    EXPECT_EQ(desc->BusType, 11u);
    EXPECT_FALSE(DecodeDeviceDescriptor(Bytes(35), false));
}

TEST(StorageAnswers, WrappedDataNeedsItsWholeLengthAndNoError) {
    Bytes drive(16 + 512);
    EXPECT_TRUE(DriveCommandData(drive, 512));
    drive[4] = 1;  // driver error
    EXPECT_FALSE(DriveCommandData(drive, 512));
    EXPECT_FALSE(DriveCommandData(Bytes(16 + 511), 512));
    Bytes ata(48 + 512);
    EXPECT_TRUE(AtaPassThroughData(ata, 512));
    ata[46] = 0x51;  // status with the error bit
    EXPECT_FALSE(AtaPassThroughData(ata, 512));
    Bytes nvme(48 + 512);
    // The offset counts from the protocol block, which starts at byte 8, so 40 means byte 48,
    // where the 512 data bytes begin.
    Put(nvme, 24, 40, 4);
    Put(nvme, 28, 512, 4);
    EXPECT_TRUE(NvmeProtocolData(nvme, 512));
    // Added to 512 in 32 bits this would wrap to 496, which looks inside the 560-byte answer, so
    // the range check must not overflow.
    Put(nvme, 24, 0xFFFFFFF0, 4);  // offset pointing far outside
    EXPECT_FALSE(NvmeProtocolData(nvme, 512));
}

TEST(StorageText, SerialsAndUsbPaths) {
    struct Case {
        std::string field;
        bool swap;
        std::string expected;
    } cases[] = {
        {"  WD-WCC4N1234567  ", false, "WD-WCC4N1234567"},
        {"3532303236423737", false, "52026B77"},  // hexadecimal pairs of printable characters
        {"3532303236423737", true, "2520B677"},   // ... swapped in pairs on systems before Windows 8
        {"35zz", false, "35zz"},
        {std::string("AB\0\0CD", 6), false, "AB"},
    };
    // 35zz stays as it is because z is no hexadecimal digit. The last row carries its zeros
    // through to the decoder, which ends the text at the first one.
    for (const Case& c : cases) {
        const Bytes field(c.field.begin(), c.field.end());
        EXPECT_EQ(DecodeSerial(field, c.swap), c.expected) << c.field;
    }
    // The serial is the part after the second # up to the &.
    EXPECT_EQ(UsbSerialFromPath("\\\\?\\usbstor#disk&ven_sandisk&prod_cruzer&rev_1.00#4C530001230412&0#{"
                                "53f56307-b6bf-11d0-94f2-00a0c91efb8b}",
                                false),
              "4C530001230412");
    // The part from the path is decoded like a serial field: 31 32 33 34 35 are the characters 1
    // to 5.
    EXPECT_EQ(UsbSerialFromPath("\\\\?\\usbstor#disk&ven_x#3132333435&0#{guid}", false), "12345");
}

TEST(Merging, UnknownFieldsTakeTheSourceAndShortSerialsYield) {
    TDeviceInfo target;
    target.Model = "KEEP";
    target.SerialNumber = "123";
    // A known device type is not kept as the model is: 34 gives way to the source's 7.
    target.DeviceType = 34;
    TDeviceInfo source;
    source.Model = "OTHER";
    source.Revision = "1.0";
    source.SerialNumber = "LONGER-SERIAL";
    source.DeviceType = 7;
    source.HaId = 2;
    source.SMART[2] = 9;
    MergeDeviceInfo(source, target);
    EXPECT_EQ(target.Model, "KEEP");
    EXPECT_EQ(target.Revision, "1.0");
    EXPECT_EQ(target.SerialNumber, "LONGER-SERIAL");
    EXPECT_EQ(target.DeviceType, 7u);
    EXPECT_EQ(target.HaId, 2);
    EXPECT_EQ(target.SMART[2], 9);
}

TEST(Linking, DeviceNumberThenExtentThenOwnPartition) {
    std::vector<TDeviceInfo> physical(2);
    physical[0].Number = 0;
    physical[0].DeviceType = 7;
    physical[0].Model = "DISK ZERO";
    physical[1].Number = 1;
    physical[1].DeviceType = 7;
    physical[1].Model = "DISK ONE";
    physical[1].Layout = {TPartitionInfo{}, TPartitionInfo{}};
    physical[1].Layout[1].StartingOffset = 1048576;
    physical[1].Layout[1].Length = 4096;
    std::vector<TDeviceInfo> logical(3);
    logical[0].Drive = 'C';  // same device number
    logical[0].Number = 0;
    logical[0].DeviceType = 7;
    logical[1].Drive = 'S';  // a substituted folder: reached through its real drive's extent
    logical[1].Number = kUnknownNumber;
    // Disk 1, start and length point at physical[1].Layout[1]; without a device number this extent
    // is the only lead.
    logical[1].DiskExtents = {TDiskExtent{1, 1048576, 4096}};
    logical[2].Drive = 'X';
    logical[2].Number = kUnknownNumber;
    // No number and no extent here, so the drive's own partition is matched by start and length.
    logical[2].Layout = {TPartitionInfo{}};
    logical[2].Layout[0].StartingOffset = 1048576;
    logical[2].Layout[0].Length = 4096;
    LinkLogicalDrives(physical, logical);
    EXPECT_EQ(logical[0].PhysicalIndex, 0);
    EXPECT_EQ(logical[0].Model, "DISK ZERO");
    EXPECT_EQ(logical[1].PhysicalIndex, 1);
    EXPECT_EQ(logical[1].LayoutIndex, 1);
    EXPECT_EQ(logical[1].Model, "DISK ONE");
    EXPECT_EQ(logical[2].PhysicalIndex, 1);
    EXPECT_EQ(logical[2].LayoutIndex, 1);
}

}  // namespace

namespace {

TEST(MountedDevices, EveryDataForm) {
    using inventory::storage::DecodeMountedDevice;
    // MBR: disk signature 0x1A2B3C4D, partition at 1 MiB.
    const Bytes mbr{0x4D, 0x3C, 0x2B, 0x1A, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
    // The signature is read as a number, while the eight offset bytes keep their stored order and
    // fill the last 16 digits: 00 00 10 00 becomes 0000-1000 and so on.
    EXPECT_EQ(DecodeMountedDevice(mbr), "{1A2B3C4D-0000-0000-0000-100000000000}");
    // GPT partitions of dynamic disks: "DMIO:ID:" and the partition GUID's 16 bytes.
    Bytes dmio{'D', 'M', 'I', 'O', ':', 'I', 'D', ':'};
    for (std::uint8_t b :
         {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}) {
        dmio.push_back(b);
    }
    // The first three GUID fields are little-endian, so 33 22 11 00 prints as 00112233; the last
    // eight bytes print in order.
    EXPECT_EQ(DecodeMountedDevice(dmio), "DMIO:ID:{00112233-4455-6677-8899-AABBCCDDEEFF}");
    // A device path as UTF-16.
    const std::string path =
        "_??_USBSTOR#Disk&Ven_SanDisk&Prod_Cruzer#4C530001&0#{53f56307-b6bf-11d0-94f2-00a0c91efb8b}";
    Bytes utf16;
    for (char c : path) {
        utf16.push_back(static_cast<std::uint8_t>(c));
        utf16.push_back(0);
    }
    EXPECT_EQ(DecodeMountedDevice(utf16),
              "USBSTOR\\Disk&Ven_SanDisk&Prod_Cruzer\\4C530001&0\\{53f56307-b6bf-11d0-94f2-00a0c91efb8b}");
    EXPECT_EQ(DecodeMountedDevice(Bytes{'a', 'b'}), "ab");
    EXPECT_EQ(DecodeMountedDevice(Bytes{}), "");
}

}  // namespace

namespace {

TEST(HostCounters, UnitsByMakerFamily) {
    using inventory::storage::HostCounterUnit;
    EXPECT_EQ(HostCounterUnit("INTEL SSDSC2BB120G4L", 241), 32ull << 20);
    EXPECT_EQ(HostCounterUnit("KINGSTON SA400S37240G", 242), 1ull << 30);
    EXPECT_EQ(HostCounterUnit("Samsung SSD 860 EVO 500GB", 241), 512u);
    // The model is the one of the first check, so the 0 comes from the attribute: 9 is no host
    // counter.
    EXPECT_EQ(HostCounterUnit("INTEL SSDSC2BB120G4L", 9), 0u);
}

}  // namespace
