// The System, CPU and RAM pages filled from fake and captured machines, and the copy of a value.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/form_main.h"
#include "inventory/os/os_snapshot.h"
#include "inventory/smbios/smbios_table_builder.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"
#include "ui/recording_form_host.h"

namespace {

using namespace std::string_literals;

// The registry setup and the type lookups below share this one key, so a lookup cannot miss
// because of a different spelling.
constexpr std::string_view kMemoryKey =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

// Members are destroyed in reverse order, so the window goes first, while the bundle, the host and
// the machine it uses still exist. Keep form last.
struct PagesTest {
    platform::fake::FakePlatform machine;
    ui::RecordingFormHost host;
    platform::Platform bundle;  // the window keeps a reference to it
    std::unique_ptr<app::TFormMain> form;

    // Prepare the machine before calling this: the OS snapshot is taken from the bundle here and
    // the window is built on it. The bundle is assigned first because the window refers to this
    // member and not to a copy.
    void Create() {
        bundle = machine.Get();
        inventory::InitOSSnapshot(bundle);
        form = std::make_unique<app::TFormMain>(bundle, std::vector<std::string>{});
        form->SetHost(&host);
    }
};

std::string MachineFolder(const char* name) {
    return (std::filesystem::path(QUILLON_TEST_DATA) / "machines" / name).string();
}

// Filled as at start-up (gathering begun while the window is built, then the page filled) or as
// a page button fills it: the same rows either way.
class SystemPageOfWindows11 : public testing::TestWithParam<bool> {};

TEST_P(SystemPageOfWindows11, RowsOfTheCapturedMachine) {
    PagesTest t;
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(t.machine, MachineFolder("win11-pro")));
    // The snapshot is taken once per process: this machine's replaces whatever an earlier test took.
    inventory::ReplaceOSSnapshot(inventory::ComputeOSSnapshot(t.machine.Get()));
    // Create also initialises the snapshot. It must come after the replacement above, so that it
    // finds this machine's snapshot in place.
    t.Create();
    const bool begunAtStartUp = GetParam();
    // With true the gathering begins before the fill and the details follow it. With false
    // FillSystemPage has to produce every row on its own.
    if (begunAtStartUp) {
        t.form->BeginSystemPage();
    }
    t.form->FillSystemPage();
    if (begunAtStartUp) {
        t.form->GatherSystemPageDetails();
    }
    const app::TFormMain& f = *t.form;
    const std::pair<ui::TValueLabel*, std::string> rows[] = {
        {f.LabelSystemOSName, "Windows 11 Pro x64"},
        {f.LabelSystemOSVersion, "10.0.22631"},
        {f.LabelSystemOSUpdates, "23H2"},
        {f.LabelSystemOSReleaseID, "2009"},
        {f.LabelSystemOSInstalled, "16.11.2023 19:50:50"},
        {f.LabelSystemOSInstallType, "Client"},
        {f.LabelSystemOSID, "00330-80000-00000-AA123"},
        {f.LabelSystemOSKey, "VK7JG-NPHTM-C97JM-9MPGT-3V66T"},
        {f.LabelSystemOSUser, "Erika Muster"},
        {f.LabelSystemOSOrganization, "Muster \"Test\" GmbH"},
        {f.LabelSystemOSLastUpdateInstall, "08.04.2024 12:00:00"},
        {f.LabelSystemOSLastUpdateCheck, "09.04.2024 06:00:00"},
        // The capture holds no clock reading (no machine.txt), so the boot time is unknown.
        {f.LabelSystemOSBooted, ""},
        {f.LabelSystemMachineName, "DESKTOP-1"},
        // No firmware tables in this capture: a legacy machine without Secure Boot, SMBIOS 0.0.
        {f.LabelSystemMainboardBIOS, ""},
        {f.LabelSystemMainboardSecureBoot, "NotPresent"},
        {f.LabelSystemMainboardSMBIOS, "0.0"},
        {f.LabelSystemGraphicsModell, ""},
    };
    // All rows are checked on the same source line, so the label's name is printed to tell which
    // one failed.
    for (const auto& [label, expected] : rows) {
        EXPECT_EQ(label->Caption(), expected) << label->Name();
    }
}

INSTANTIATE_TEST_SUITE_P(FilledAs, SystemPageOfWindows11, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             // These words become the end of the test name, so they have to differ
                             // and may hold only letters, digits and underscores.
                             return info.param ? "AtStartUp" : "ByThePageButton";
                         });

TEST(SystemPage, UnknownDatesShowEmpty) {
    PagesTest t;
    t.Create();
    t.form->FillSystemPage();
    EXPECT_EQ(t.form->LabelSystemOSInstalled->Caption(), "");
    EXPECT_EQ(t.form->LabelSystemOSLastUpdateCheck->Caption(), "");
}

// The block is an 8-byte header followed by the table. Its bytes 3, 4 and 2 come back in the
// caption as "3.4 Rev. 2".
TEST(SystemPage, SmbiosVersionWithItsRevisionFromTheFirmwareTable) {
    PagesTest t;
    // The raw block of the firmware-table call: calling method, 3.4, DMI revision 2, table length.
    const auto table = smbios_test::TableBuilder().End().Bytes();
    // The length is a 32-bit little-endian number and only its low byte is filled. That holds for
    // a table below 256 bytes; a longer one would need the next byte as well.
    std::vector<std::uint8_t> block = {0, 3, 4, 2, static_cast<std::uint8_t>(table.size()), 0, 0, 0};
    block.insert(block.end(), table.begin(), table.end());
    t.machine.firmware.tables[{0x52534D42, 0}] = block;  // 'RSMB'
    t.Create();
    t.form->FillSystemPage();
    EXPECT_EQ(t.form->LabelSystemMainboardSMBIOS->Caption(), "3.4 Rev. 2");
}

// A processor that reports nothing about itself still fills the page: the vendor falls back to
// "Unknown", and the caches are shown as zeros instead of an empty label.
TEST(CpuPage, ProcessorWithoutIdentificationShowsItsMeasuredClock) {
    PagesTest t;
    t.Create();
    t.form->FillCPUPage();
    EXPECT_EQ(t.form->LabelCPUInfoVendor->Caption(), "Unknown");
    EXPECT_EQ(t.form->LabelCPUInfoFrequency->Caption(), "3600 MHz");
    // Only the first 15 characters are compared, which cuts the list inside its fourth name. Flags
    // added further back do not break the test.
    EXPECT_EQ(t.form->LabelCPUInfoFeatures->Caption().substr(0, 15), "FPU, VME, DE, P");
    EXPECT_EQ(t.form->LabelCPUInfoCache->Caption(), "0 x 0 KB L1 + 0 x 0 KB L2 + 0 x 0 KB L3");
}

// Takes a value of any type, so that a test can also store one that is not a multi-string. A
// second call replaces the value of the first.
void SetPagingFiles(platform::fake::FakePlatform& machine, platform::RegValue value) {
    machine.registry.CreateKey(platform::RegRoot::LocalMachine, kMemoryKey);
    machine.registry.WriteValue(platform::RegRoot::LocalMachine, kMemoryKey, "PagingFiles", value);
}

TEST(RamPage, FiguresModulesAndPageFiles) {
    PagesTest t;
    platform::MemoryStatusFigures status;
    // 34242076672 bytes are 31.89 GB of 2^30 bytes and are shown as 32. The page file figure is
    // exactly 5 GB larger, 36.89, and is shown as 37.
    status.totalPhys = 34242076672ull;
    status.totalPageFile = 39610785792ull;
    t.machine.memory.statusEx = status;
    SetPagingFiles(t.machine,
                   platform::MakeMultiString({"C:\\pagefile.sys 0 0", "D:\\pagefile.sys 1024 2048"}));
    t.Create();
    t.form->FillRAMPage();
    EXPECT_EQ(t.form->LabelRAMPhysicalCapacity->Caption(), "32 GB");
    EXPECT_EQ(t.form->LabelRAMVirtualCapacity->Caption(), "37 GB");
    // Each entry ends with a line break, the last one too.
    EXPECT_EQ(t.form->LabelRAMVirtualPagefiles->Caption(),
              "C:\\pagefile.sys 0 0\r\nD:\\pagefile.sys 1024 2048\r\n");
    EXPECT_EQ(t.form->PageFiles.size(), 2u);
    // 7 is the registry's number for a multi-string (REG_MULTI_SZ). A value that does not exist
    // gives 0.
    EXPECT_EQ(t.form->GetRegistryValueType(platform::RegRoot::LocalMachine, kMemoryKey, "PagingFiles"), 7);
    EXPECT_EQ(t.form->GetRegistryValueType(platform::RegRoot::LocalMachine, kMemoryKey, "Missing"), 0);
}

// Two outcomes are kept apart: without the value the label is not touched, while a value that
// yields no entries clears it.
TEST(RamPage, EmptyMultiStringEmptiesTheLabelAMissingValueKeepsIt) {
    PagesTest t;
    t.Create();
    t.form->LabelRAMVirtualPagefiles->SetCaption("before");
    t.form->FillRAMPage();  // no key
    EXPECT_EQ(t.form->LabelRAMVirtualPagefiles->Caption(), "before");
    SetPagingFiles(t.machine, platform::MakeBinary({0, 0}));
    t.form->FillRAMPage();  // a value of another type: no entries
    EXPECT_EQ(t.form->LabelRAMVirtualPagefiles->Caption(), "");
    // Set again because the step before left the label empty; otherwise the last check would pass
    // without the fill doing anything.
    t.form->LabelRAMVirtualPagefiles->SetCaption("before");
    // Two zero bytes are a single UTF-16 terminator, a multi-string without entries.
    platform::RegValue empty{platform::RegType::MultiString, {0, 0}};
    SetPagingFiles(t.machine, empty);
    t.form->FillRAMPage();
    EXPECT_EQ(t.form->LabelRAMVirtualPagefiles->Caption(), "");
}

TEST(RamPage, ModuleLinesFromTheSmbiosMemoryDevices) {
    PagesTest t;
    t.Create();
    // Type 17 of a 2.3 table: bank locator string 2, size 16384 MB, manufacturer string 3, speed 3200.
    auto device = [](std::uint16_t sizeMb) {
        // The fields are little-endian. 16384 is 0x4000, so 0x0C gets 0x00 and 0x0D gets 0x40; the
        // speed bytes 0x80 and 0x0C make 0x0C80, which is 3200. Type 0x1A is what the page shows
        // as DDR4.
        return smbios_test::Fields(0x1B, {{0x0C, static_cast<std::uint8_t>(sizeMb)},
                                          {0x0D, static_cast<std::uint8_t>(sizeMb >> 8)},
                                          {0x10, 1},
                                          {0x11, 2},
                                          {0x12, 0x1A},
                                          {0x15, 0x80},
                                          {0x16, 0x0C},
                                          {0x17, 3}});
    };
    smbios_test::TableBuilder table;
    // The middle device has size 0, an empty slot. It gets no line and adds nothing to the
    // capacity: 16384 + 16384 MB make 32 GB.
    table.Add(17, device(16384), {"DIMM A", "BANK 0", "Samsung"})
        .Add(17, device(0), {"DIMM B", "BANK 1", "Unknown"})
        .Add(17, device(16384), {"DIMM C", "BANK 2", "Samsung"})
        .End();
    // The table is decoded straight into the window's machine information, without the firmware
    // call. This has to happen before the page is filled.
    t.form->Ordex_SystemInfo->Machine()->SMBIOS().DecodeTable({2, 3, 0, 0}, table.Bytes());
    t.form->FillRAMPage();
    EXPECT_EQ(t.form->LabelRAMPhysicalCapacity->Caption(), "32 GB");
    EXPECT_EQ(t.form->LabelRAMPhysicalType->Caption(), "DDR4");
    EXPECT_EQ(t.form->LabelRAMPhysicalModules->Caption(),
              "BANK 0: 16 GB (Samsung, 3200 MHz)\r\nBANK 2: 16 GB (Samsung, 3200 MHz)\r\n");
}

TEST(ValueLabels, EveryOneCopiesItsTextExactlyAndIsNamedByItsTitle) {
    PagesTest t;
    t.Create();
    int count = 0;
    for (core::TComponent* component : t.form->Components()) {
        auto* label = dynamic_cast<ui::TValueLabel*>(component);
        // The cast gives null for components of other kinds. Among the value labels, the tab stop
        // separates the values from the titles.
        if (label == nullptr || !label->TabStop()) {
            continue;  // titles
        }
        ++count;
        // The label's name makes each text different, so the last clipboard entry cannot be one
        // left by the label before. The line break has to survive the copy.
        label->SetCaption("line 1\r\nline 2 of " + label->Name());
        label->OnClick(*label);
        EXPECT_EQ(t.host.clipboard.back(), "line 1\r\nline 2 of " + label->Name());
        EXPECT_EQ(label->Hint(), "In Zwischenablage kopieren");
        EXPECT_EQ(label->Cursor(), ui::TCursor::HandPoint);
        EXPECT_FALSE(label->AccessibleName().empty()) << label->Name();
    }
    // The sum also shows that the loop really met the labels. Adding or removing a value label
    // means changing this number.
    EXPECT_EQ(count, 59);  // System 21, CPU 7, RAM 5, GPU 9, Drives 12, drive notification 5
}

}  // namespace
