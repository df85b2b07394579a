// The WMI source of the SMBIOS table: MSSmBios_RawSMBiosTables carries the table as a byte array, which
// the WMI rows hold as "0,1,255" text; the collector reads a real table through it as through the
// firmware call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inventory/smbios/smbios.h"
#include "inventory/smbios/smbios_acquire.h"
#include "inventory/smbios/smbios_dump.h"
#include "inventory/smbios/smbios_test_files.h"
#include "platform/byte_list_text.h"
#include "platform/fake/fake_platform.h"

namespace {

using namespace inventory;
using smbios_test::Bytes;

// The sample in the first check mixes one-, two- and three-digit numbers, so padding or a trailing
// comma in the text would show. The round trip then covers every byte value.
TEST(SmbiosWmiSource, ByteListTextReadsBack) {
    const Bytes all = [] {
        Bytes b;
        // The counter is an int because a uint8_t would wrap from 255 to 0, stay below 256 and
        // never end the loop.
        for (int i = 0; i < 256; ++i) {
            b.push_back(static_cast<std::uint8_t>(i));
        }
        return b;
    }();
    EXPECT_EQ(platform::ByteListText(Bytes{0, 9, 10, 99, 100, 255}), "0,9,10,99,100,255");
    EXPECT_EQ(platform::ByteListText(Bytes{}), "");
    EXPECT_EQ(ParseByteList(platform::ByteListText(all)), all);
}

TEST(SmbiosWmiSource, MalformedListsGiveNoTable) {
    // One bad item rejects the whole list instead of cutting it at the fault: "1,,2" gives no
    // bytes, not {1}. The rows cover an empty list, an empty item, 256 as the first value too
    // large for a byte, a sign, a hex prefix, a wrong separator, a trailing comma and a letter.
    for (const char* text : {"", "1,,2", "1,256", "1,-2", "0x10", "1;2", "1,2,", "a"}) {
        EXPECT_TRUE(ParseByteList(text).empty()) << text;
    }
    // Spaces around a number are accepted, unlike the faults above.
    EXPECT_EQ(ParseByteList(" 1, 2 ,3"), (Bytes{1, 2, 3}));
}

TEST(SmbiosWmiSource, RealTableThroughWmiDecodesAsThroughTheFirmwareCall) {
    const Bytes file = smbios_test::ReadFile(smbios_test::FixtureDir() / "Lenovo-ThinkPad-T480.bin");
    const SmbiosDump dump = ReadSmbiosDump(file, TSMBIOSHeader{});
    // An empty dump must stop the test here, or the comparisons below would say nothing about a
    // real table.
    ASSERT_FALSE(dump.table.empty());

    platform::fake::FakePlatform viaWmi;
    viaWmi.wmi.Add("root\\WMI", "MSSmBios_RawSMBiosTables",
                   {{"Active", "True"},
                    {"DmiRevision", std::to_string(dump.header.DmiRevision)},
                    {"InstanceName", "SMBiosData"},
                    {"SmbiosMajorVersion", std::to_string(dump.header.MajorVersion)},
                    {"SmbiosMinorVersion", std::to_string(dump.header.MinorVersion)},
                    {"SMBiosData", platform::ByteListText(dump.table)},
                    {"Size", std::to_string(dump.table.size())}});
    TSMBIOSHeader header;
    Bytes table;
    ASSERT_TRUE(AcquireSmbiosTable(viaWmi.Get(), header, table));  // the firmware call answers nothing
    EXPECT_EQ(table, dump.table);
    EXPECT_EQ(header.MajorVersion, dump.header.MajorVersion);
    EXPECT_EQ(header.MinorVersion, dump.header.MinorVersion);
    EXPECT_EQ(header.Length, dump.table.size());

    // This platform gets only the firmware block and the other one only the WMI row, so each
    // collector has a single source to read from.
    platform::fake::FakePlatform viaFirmware;
    viaFirmware.firmware.tables[{platform::kProviderRSMB, 0}] =
        smbios_test::RawBlock(dump.table, dump.header.MajorVersion, dump.header.MinorVersion);
    TOrdex_SMBIOS wmiSmbios(nullptr, viaWmi.Get());
    wmiSmbios.RefreshData(kAllScanObjects);
    TOrdex_SMBIOS firmwareSmbios(nullptr, viaFirmware.Get());
    firmwareSmbios.RefreshData(kAllScanObjects);
    // The literal anchors the comparisons that follow: two collectors that both decoded nothing
    // would still agree with each other.
    EXPECT_EQ(wmiSmbios.SystemManufacturer(), "LENOVO");
    EXPECT_EQ(wmiSmbios.SystemManufacturer(), firmwareSmbios.SystemManufacturer());
    EXPECT_EQ(wmiSmbios.SystemModel(), firmwareSmbios.SystemModel());
    EXPECT_EQ(wmiSmbios.BIOSVersion(), firmwareSmbios.BIOSVersion());
    EXPECT_EQ(wmiSmbios.VersionString(), firmwareSmbios.VersionString());
    EXPECT_EQ(wmiSmbios.MemoryDeviceCount(), firmwareSmbios.MemoryDeviceCount());
    EXPECT_EQ(wmiSmbios.Reader().Data(), firmwareSmbios.Reader().Data());
    EXPECT_EQ(wmiSmbios.Reader().Tables().size(), firmwareSmbios.Reader().Tables().size());
}

}  // namespace
