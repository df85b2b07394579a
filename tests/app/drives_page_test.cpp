// The Drives page filled from physical and logical records, the disk-health library and the TRIM
// query, on a fake machine.
#include <gtest/gtest.h>

#include <vector>

#include "app/form_main.h"
#include "platform/capture/captured_machine.h"
#include "platform/fake/fake_platform.h"
#include "ui/recording_form_host.h"

namespace {

using inventory::TDeviceInfo;

// Serves both as the key of the fake's prepared answer and as the text compared with the recorded
// runs, so it has to match the window's command line character for character.
constexpr char kTrimCommand[] = "C:\\Windows\\System32\\cmd.exe /C fsutil behavior query DisableDeleteNotify";
// 64 bits wide because the sizes below need it: 500 * kGiB is 536,870,912,000, far above what 32
// bits hold.
constexpr std::uint64_t kGiB = 1ull << 30;

// A window whose storage records and disk-health library are the test's.
class DrivesForm : public app::TFormMain {
  public:
    using TFormMain::TFormMain;

    // The position in each vector is the record index the window works with. Tests may replace the
    // contents between two calls, since the overrides below read the vectors afresh each time.
    std::vector<TDeviceInfo> physical, logical;
    // The same answer for every query, whatever drive number is asked for.
    sensors::DiskHealthResult library;
    std::vector<std::int32_t> libraryQueries;
    // Comma-separated names of the tall visible panels, added to at each query and not cleared in
    // between, so compare it before causing another query.
    std::string pagesDuringQuery;
    int refreshes = 0;

    // Only counts, so the records a test has put into the vectors survive the refresh that
    // FillDrivesList asks for.
    void RefreshDriveRecords() override { ++refreshes; }
    int DrivePhysicalCount() const override { return static_cast<int>(physical.size()); }
    // at() throws for an index outside the vector, so a window that mixes up list entries and
    // record numbers fails loudly instead of reading a wrong record.
    TDeviceInfo DrivePhysInfo(int i) const override { return physical.at(static_cast<std::size_t>(i)); }
    int DriveLogicalCount() const override { return static_cast<int>(logical.size()); }
    TDeviceInfo DriveLogInfo(int i) const override { return logical.at(static_cast<std::size_t>(i)); }
    // Runs in the middle of filling the page, which makes it the one place where a test can see
    // what the window shows while the library is busy. It notes the drive number and the visible
    // panels before it hands back the prepared result.
    sensors::DiskHealthResult QueryDiskHealth(std::int32_t driveNumber) override {
        libraryQueries.push_back(driveNumber);
        for (const ui::TControl* c : Controls()) {
            // The height limit picks out page-sized panels. Small ones such as the thermometer
            // column, 46 high at 44 degrees, would otherwise end up in the list of pages.
            if (dynamic_cast<const ui::TPanel*>(c) != nullptr && c->Visible() && c->Height() > 400) {
                pagesDuringQuery += (pagesDuringQuery.empty() ? "" : ",") + c->Name();
            }
        }
        return library;
    }
};

// A fixed disk whose figures are all known, so the library is not asked.
TDeviceInfo KnownDisk(std::string model, std::uint32_t device) {
    TDeviceInfo r;
    // The list takes a record with this device type and media type together. The first test
    // changes one of the two at a time and expects the record to be left out.
    r.DeviceType = 7;
    r.MediaType = 12;
    r.Device = device;
    r.Model = std::move(model);
    // The serial follows from the device number: device 3 gets "S3". Tests use it to tell drives
    // apart and to name the monitoring key.
    r.SerialNumber = "S" + std::to_string(device);
    // Shown as "SATA", and makes the totals below count in sectors of 512 bytes. Tests that need
    // NVMe units set 17 instead.
    r.BusType = 11;
    r.Size = 500 * kGiB;
    r.Temperature = 44;
    r.PowerOnHours = 1234;
    // Wear, not remaining life: 3 used is displayed as 97%.
    r.UsedPercentage = 3;
    r.TotalLBARead = 1000000000;
    r.TotalLBAWritten = 2000000000;
    return r;
}

// A volume belongs to a disk through physicalIndex. Its free space is not part of the record;
// AddFreeSpace supplies it under the root path, such as "C:\\" for the letter C.
TDeviceInfo Volume(char letter, int physicalIndex) {
    TDeviceInfo r;
    r.Drive = letter;
    r.PhysicalIndex = physicalIndex;
    return r;
}

// The window is declared last and so destroyed first, while the fake machine, the host and the
// bundle it was built on still exist.
struct DrivesPageTest : ::testing::Test {
    platform::fake::FakePlatform machine;
    ui::RecordingFormHost host;
    platform::Platform bundle;
    std::unique_ptr<DrivesForm> form;

    void SetUp() override {
        // The value 0 means that TRIM is on, so tests that do not care about TRIM see message 58.
        // TrimQueryAnswers replaces this answer case by case.
        machine.commands.Prints(kTrimCommand, "NTFS DisableDeleteNotify = 0\r\n");
        bundle = machine.Get();
        form = std::make_unique<DrivesForm>(bundle, std::vector<std::string>{});
        form->SetHost(&host);
        // Messages as their numbers, so that a label tells which message it shows.
        for (int i = 1; i <= app::kMessageCount; ++i) {
            // Messages are indexed by their own number, starting at 1, hence the loop bounds. A
            // label showing message 23 then reads "#23", whatever the wording in a language file.
            form->LangStrings[static_cast<std::size_t>(i)] = std::string("#").append(std::to_string(i));
        }
    }
    // Only the free bytes matter to the tests here; the used space they expect is the disk size
    // less the sum of these figures.
    void AddFreeSpace(const char* root, std::uint64_t freeBytes) {
        platform::fake::FakeVolume v;
        v.space = platform::FreeSpaceFigures{freeBytes, 0, freeBytes};
        machine.volumes.Add(root, v);
    }
};

// One record fails on its media type and one on its device type, and they stand before and between
// the good disks. That shifts the numbering: list entry 0 is record 1 and list entry 1 is record
// 3.
TEST_F(DrivesPageTest, ListsFixedDisksOnlyAndShowsTheFirst) {
    TDeviceInfo removable = KnownDisk("USB Stick", 1);
    removable.MediaType = 11;
    TDeviceInfo optical = KnownDisk("DVD", 2);
    optical.DeviceType = 2;
    form->physical = {removable, KnownDisk("Disk A", 0), optical, KnownDisk("Disk B", 3)};
    form->FillDrivesList();
    EXPECT_EQ(form->refreshes, 1);
    EXPECT_EQ(form->ElComboBoxDrivesSelected->Items(), (std::vector<std::string>{"Disk A", "Disk B"}));
    EXPECT_EQ(form->ElComboBoxDrivesSelected->ItemIndex(), 0);
    EXPECT_EQ(form->LabelDrivesInfoModel->Caption(), "Disk A");

    // The second entry is the second fixed disk, not the second record.
    form->ElComboBoxDrivesSelected->SetItemIndex(1);
    // The handler is called directly after the index is set, which fills the labels for the new
    // selection without going through mouse input.
    form->ElComboBoxDrivesSelectedChange(*form->ElComboBoxDrivesSelected);
    EXPECT_EQ(form->LabelDrivesInfoModel->Caption(), "Disk B");
    EXPECT_EQ(form->LabelDrivesInfoSerial->Caption(), "S3");
}

// Both record vectors start empty, so FillDrivesList has no drive to select and must not write to
// the labels.
TEST_F(DrivesPageTest, NoFixedDiskLeavesTheLabelsAsTheyWere) {
    form->LabelDrivesInfoModel->SetCaption("before");
    form->FillDrivesList();
    EXPECT_TRUE(form->ElComboBoxDrivesSelected->Items().empty());
    EXPECT_EQ(form->LabelDrivesInfoModel->Caption(), "before");
}

// Each expected "#n" names the message chosen for a flag: 23 for the device row of an SSD, 58 for
// TRIM being on.
TEST_F(DrivesPageTest, IdentityRows) {
    TDeviceInfo disk = KnownDisk("Samsung SSD 870", 0);
    disk.SSD = true;
    disk.Revision = "SVT02B6Q";
    disk.SMARTSupport = true;
    // Supported but not active is a case of its own and gives message 26. The SATA drive of the
    // captured machine further down shows 25.
    disk.SMARTActive = false;
    form->physical = {disk};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesInfoDevice->Caption(), "#23");
    EXPECT_EQ(form->LabelDrivesInfoBus->Caption(), "SATA");
    EXPECT_EQ(form->LabelDrivesInfoRevision->Caption(), "SVT02B6Q");
    EXPECT_EQ(form->LabelDrivesInfoSmart->Caption(), "#26");
    EXPECT_EQ(form->LabelDrivesInfoTrim->Caption(), "#58");
}

// Disk A owns C and E but not D. Used space is 500 - (100 + 50) = 350 GiB; counting D as well
// would give 343 and list a third letter.
TEST_F(DrivesPageTest, VolumesOfTheDiskAndItsUsedSpace) {
    AddFreeSpace("C:\\", 100 * kGiB);
    AddFreeSpace("E:\\", 50 * kGiB);
    AddFreeSpace("D:\\", 7 * kGiB);
    form->physical = {KnownDisk("Disk A", 0), KnownDisk("Disk B", 1)};
    form->logical = {Volume('C', 0), Volume('D', 1), Volume('E', 0)};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesInfoCapacity->Caption(), "C, E");
    const ui::TCapacityBar& bar = *form->AdvSmoothCapacityBarDrivesUsage;
    EXPECT_DOUBLE_EQ(bar.Items().at(0).Value, 350);
    EXPECT_DOUBLE_EQ(bar.TotalCapacity(), 500);

    // A disk without volumes: nothing listed, the whole size used.
    form->logical = {Volume('C', 0)};
    form->ElComboBoxDrivesSelected->SetItemIndex(1);
    form->ElComboBoxDrivesSelectedChange(*form->ElComboBoxDrivesSelected);
    EXPECT_EQ(form->LabelDrivesInfoCapacity->Caption(), "");
    EXPECT_DOUBLE_EQ(bar.Items().at(0).Value, 500);
}

// The column grows upwards from a fixed bottom edge at 441: a height of 46 puts its top at 395,
// and 48 puts it at 393. Height and top must therefore be changed together.
TEST_F(DrivesPageTest, TemperatureOnTheThermometer) {
    form->physical = {KnownDisk("Disk A", 0)};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesTemperatureC->Caption(), "44°C");
    EXPECT_EQ(form->LabelDrivesTemperatureCelsius->Hint(), "44°C");
    // 44 * 9 / 5 + 32 is 111.2, shown without the fraction.
    EXPECT_EQ(form->LabelDrivesTemperatureFahrenheit->Hint(), "111°F");
    const ui::TPanel& mercury = *form->RzPanelDrivesTemperature;
    EXPECT_EQ(mercury.Height(), 46);
    EXPECT_EQ(mercury.Top() + mercury.Height(), 441);
    EXPECT_EQ(mercury.Width(), 12);
    EXPECT_EQ(mercury.Color(), ui::TColor::Rgb(0x069044));

    form->physical[0].Temperature = 45;
    form->FillDrivesList();
    EXPECT_EQ(mercury.Height(), 48);
    EXPECT_EQ(mercury.Top(), 441 - 48);

    // At 144 DPI the column keeps its design size; the window scales it with everything else.
    form->SetDpi(144);
    // Height() stays in design units of 96 DPI; only DeviceRect scales: 48 * 144 / 96 = 72.
    // Scaling the column in the fill code too would enlarge it twice.
    EXPECT_EQ(mercury.DeviceRect(144).Height(), 72);
}

// With nothing from the collector or the library, every row has to say that the figure is unknown
// rather than show a zero as if it had been measured.
TEST_F(DrivesPageTest, UnknownFiguresTheLibraryCannotSupply) {
    TDeviceInfo disk = KnownDisk("Disk A", 0);
    disk.Temperature = 0;
    disk.PowerOnHours = 0;
    // Unknown is -1 here and 0 for the other figures, because 0 percent used is a real reading of
    // a new drive.
    disk.UsedPercentage = -1;
    disk.TotalLBARead = disk.TotalLBAWritten = 0;
    form->physical = {disk};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesTemperatureC->Caption(), "?°C");
    EXPECT_EQ(form->LabelDrivesTemperatureCelsius->Hint(), "?°C");
    EXPECT_EQ(form->LabelDrivesTemperatureFahrenheit->Hint(), "?°F");
    // The column keeps a height of 10 for an unknown temperature, so it does not vanish.
    EXPECT_EQ(form->RzPanelDrivesTemperature->Height(), 10);
    // The casts give the braced list one common element type, which the loop needs to deduce it
    // when the labels are of different classes.
    for (const ui::TControl* label : {static_cast<ui::TControl*>(form->LabelDrivesStateHours),
                                      static_cast<ui::TControl*>(form->LabelDrivesStateLifetime),
                                      static_cast<ui::TControl*>(form->LabelDrivesLifetimeState),
                                      static_cast<ui::TControl*>(form->LabelDrivesInfoRead),
                                      static_cast<ui::TControl*>(form->LabelDrivesInfoWrite)}) {
        EXPECT_EQ(label->Caption(), "#28") << label->Name();
    }
    EXPECT_DOUBLE_EQ(form->AdvSmoothCapacityBarDrivesLifetime->Items().at(0).Value, 0);
}

// Remaining life is 100 less the used percentage, and the rating text follows from it: message 40
// at 97% and message 48 at 0%.
TEST_F(DrivesPageTest, LifetimeHoursAndTotals) {
    form->physical = {KnownDisk("Disk A", 0)};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesStateHours->Caption(), "1234");
    EXPECT_EQ(form->LabelDrivesStateLifetime->Caption(), "97%");
    EXPECT_DOUBLE_EQ(form->AdvSmoothCapacityBarDrivesLifetime->Items().at(0).Value, 97);
    EXPECT_DOUBLE_EQ(form->AdvSmoothCapacityBarDrivesLifetime->TotalCapacity(), 100);
    EXPECT_EQ(form->LabelDrivesLifetimeState->Caption(), "#40");
    // ATA counters in sectors: 10^9 and 2 * 10^9 of 512 bytes.
    EXPECT_EQ(form->LabelDrivesInfoRead->Caption(), "512 GB");
    EXPECT_EQ(form->LabelDrivesInfoWrite->Caption(), "1024 GB");

    TDeviceInfo nvme = KnownDisk("NVMe Disk", 1);
    nvme.BusType = 17;
    // NVMe counts in units of 512,000 bytes: 1,000,000 * 512,000 / 10^9 = 512 GB. That is the same
    // text as for the SATA disk, from a counter a thousand times smaller, so the bus type has to
    // pick the unit.
    nvme.TotalLBARead = 1000000;
    // 100 - 112 would be -12; both the label and the bar stop at 0.
    nvme.UsedPercentage = 112;  // worn beyond its rating
    form->physical = {nvme};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesInfoRead->Caption(), "512 GB");
    EXPECT_EQ(form->LabelDrivesStateLifetime->Caption(), "0%");
    EXPECT_DOUBLE_EQ(form->AdvSmoothCapacityBarDrivesLifetime->Items().at(0).Value, 0);
    EXPECT_EQ(form->LabelDrivesLifetimeState->Caption(), "#48");
}

// The library fills gaps and does not overrule: temperature and wear are missing and come from it,
// while hours and totals are known and stay as the collector read them.
TEST_F(DrivesPageTest, TheLibraryIsAskedBehindTheWaitPanelForMissingFiguresOnly) {
    TDeviceInfo disk = KnownDisk("Disk A", 4);
    disk.Temperature = 0;
    disk.UsedPercentage = -1;
    form->physical = {disk};
    // The second figure is life remaining, not life used: 88 appears as 88%, whereas the
    // collector's used percentage is subtracted from 100. The 9999 hours differ from the disk's
    // 1234 so that a wrong choice shows.
    form->library = {true, sensors::DiskHealth{37, 88, 9999, -1, 1, 1}};
    // The Drives page has to be in front beforehand, or the test could not tell that the window
    // returns to it after the wait panel.
    form->ShowPage(form->RzPanelDrives);
    form->FillDrivesList();
    // The library is asked by the record's device number, 4, and not by its position in the list,
    // which is 0.
    EXPECT_EQ(form->libraryQueries, std::vector<std::int32_t>{4});
    EXPECT_EQ(form->pagesDuringQuery, "RzPanelWait");
    EXPECT_TRUE(form->RzPanelDrives->Visible());
    EXPECT_FALSE(form->RzPanelWait->Visible());
    EXPECT_EQ(form->LabelDrivesTemperatureC->Caption(), "37°C");
    EXPECT_EQ(form->LabelDrivesStateLifetime->Caption(), "88%");
    EXPECT_EQ(form->LabelDrivesStateHours->Caption(), "1234");  // the collector's, not the library's
    EXPECT_EQ(form->LabelDrivesInfoRead->Caption(), "512 GB");

    // All figures known: no library session.
    form->physical = {KnownDisk("Disk A", 4)};
    form->FillDrivesList();
    EXPECT_EQ(form->libraryQueries.size(), 1u);

    // A failing library leaves the collector's values.
    form->physical = {disk};
    // The figures look plausible on purpose: if the failure flag were ignored, the label would
    // read 50°C instead of the unknown text.
    form->library = {false, sensors::DiskHealth{50, 50, 50, 50, 50, 50}};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesTemperatureC->Caption(), "?°C");
}

// The presence of a registry key named by the serial decides which button shows. S1 belongs to
// Disk B, so Disk A offers to create monitoring and Disk B to delete it, and the two buttons swap
// when the selection changes.
TEST_F(DrivesPageTest, OneMonitoringButtonDependingOnTheDrivesKey) {
    form->physical = {KnownDisk("Disk A", 0), KnownDisk("Disk B", 1)};
    machine.registry.CreateKey(platform::RegRoot::CurrentUser, "Software\\Brevant\\Quillon\\Monitoring\\S1");
    form->FillDrivesList();
    EXPECT_TRUE(form->AdvSmoothButtonDrivesMonitoringCreate->Visible());
    EXPECT_FALSE(form->AdvSmoothButtonDrivesMonitoringDelete->Visible());

    form->ElComboBoxDrivesSelected->SetItemIndex(1);
    form->ElComboBoxDrivesSelectedChange(*form->ElComboBoxDrivesSelected);
    EXPECT_FALSE(form->AdvSmoothButtonDrivesMonitoringCreate->Visible());
    EXPECT_TRUE(form->AdvSmoothButtonDrivesMonitoringDelete->Visible());
    EXPECT_FALSE(form->LabelDrivesMonitoringUnavailable->Visible());
}

// Record and task are named by the serial number: a drive without one offers no monitoring
// and says why, and the next drive with a serial gets its button back.
TEST_F(DrivesPageTest, DriveWithoutSerialOffersNoMonitoring) {
    TDeviceInfo anonymous = KnownDisk("Disk A", 0);
    // Without this the disk would carry the serial "S0" from KnownDisk.
    anonymous.SerialNumber.clear();
    form->physical = {anonymous, KnownDisk("Disk B", 1)};
    // An empty serial must not find the Monitoring key itself.
    machine.registry.CreateKey(platform::RegRoot::CurrentUser, "Software\\Brevant\\Quillon\\Monitoring");
    form->FillDrivesList();
    EXPECT_FALSE(form->AdvSmoothButtonDrivesMonitoringCreate->Visible());
    EXPECT_FALSE(form->AdvSmoothButtonDrivesMonitoringDelete->Visible());
    EXPECT_TRUE(form->LabelDrivesMonitoringUnavailable->Visible());

    form->ElComboBoxDrivesSelected->SetItemIndex(1);
    form->ElComboBoxDrivesSelectedChange(*form->ElComboBoxDrivesSelected);
    EXPECT_TRUE(form->AdvSmoothButtonDrivesMonitoringCreate->Visible());
    EXPECT_FALSE(form->LabelDrivesMonitoringUnavailable->Visible());
}

// The setting is a double negative: DisableDeleteNotify = 0 means TRIM is enabled. A failed query
// shows the same caption as TRIM being off, so TrimQueryFailure and the label's hint are what tell
// the two apart.
TEST_F(DrivesPageTest, TrimQueryAnswers) {
    using platform::CommandEnd;
    using platform::CommandResult;
    // The text in what is printed with a failed expectation, since all cases share the same lines
    // below.
    struct Case {
        const char* what;
        CommandResult answer;
        bool enabled;
        bool failed;
    } cases[] = {
        {"on", {CommandEnd::Finished, 0, "NTFS DisableDeleteNotify = 0\r\n", {}}, true, false},
        {"off", {CommandEnd::Finished, 0, "NTFS DisableDeleteNotify = 1\r\n", {}}, false, false},
        {"garbage", {CommandEnd::Finished, 1, "\x01\x02 = 0 ???", {}}, false, true},
        {"hangs", {CommandEnd::TimedOut, 0, "", "No answer within 5 s"}, false, true},
        {"cannot start", {CommandEnd::NotStarted, 0, "", "Access is denied."}, false, true},
    };
    form->physical = {KnownDisk("Disk A", 0)};
    for (const Case& c : cases) {
        // Each FillDrivesList must run the query again for the new answer to take effect; a result
        // kept from the first round would fail from "off" onwards. The garbage case even contains
        // "= 0" and still has to count as a failure.
        machine.commands.answers[kTrimCommand] = c.answer;
        form->FillDrivesList();
        EXPECT_EQ(form->LabelDrivesInfoTrim->Caption(), c.enabled ? "#58" : "#59") << c.what;
        EXPECT_EQ(form->TrimQueryFailure.empty(), !c.failed) << c.what;
        if (c.failed) {
            EXPECT_NE(form->LabelDrivesInfoTrim->Hint().find(form->TrimQueryFailure), std::string::npos)
                << c.what;
        }
    }
    // Always cmd.exe by its full path, with a time limit of a few seconds.
    for (std::size_t i = 0; i < machine.commands.runs.size(); ++i) {
        // The fake keeps runs and timeouts in step, so one index describes one start of the
        // command.
        EXPECT_EQ(machine.commands.runs[i], kTrimCommand);
        EXPECT_GT(machine.commands.timeouts[i], 0u);
        EXPECT_LE(machine.commands.timeouts[i], 10000u);
    }
}

// The verdict comes from the health log, not from UsedPercentage, which is still 3 here. Spare at
// 100 is well above its threshold of 10, which leaves the 95 percent used as the reason for
// "Caution".
TEST_F(DrivesPageTest, HealthVerdictNextToTheRating) {
    TDeviceInfo nvme = KnownDisk("NVMe Disk", 0);
    nvme.BusType = 17;
    // All 512 bytes start at zero, so only the three set below carry a reading.
    nvme.NvmeHealthLog.assign(512, 0);
    nvme.NvmeHealthLog[3] = 100;  // available spare
    nvme.NvmeHealthLog[4] = 10;   // its threshold
    nvme.NvmeHealthLog[5] = 95;   // percentage used
    form->physical = {nvme};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesHealthState->Caption(), "Caution");
    EXPECT_NE(form->LabelDrivesHealthState->Font().color, ui::kAccentColor);
    // A line break in the hint shows that it holds more than one line of explanation.
    EXPECT_NE(form->LabelDrivesHealthState->Hint().find('\n'), std::string::npos);

    // This disk has no health log. The same label is filled again, so the caption and the hint of
    // the previous drive must both be replaced, the hint by nothing.
    form->physical = {KnownDisk("No health data", 0)};
    form->FillDrivesList();
    EXPECT_EQ(form->LabelDrivesHealthState->Caption(), "Unknown");
    EXPECT_EQ(form->LabelDrivesHealthState->Hint(), "");
}

}  // namespace

namespace {

// The whole path on a captured machine: the storage collector's records of a SATA SSD and an NVMe
// drive, no disk-health library, no TRIM answer.
TEST(DrivesPageCaptured, TwoDrivesAsTheCollectorReportsThem) {
    // Uses TFormMain itself instead of DrivesForm, so the records come through the real storage
    // collector and the window's own record methods.
    platform::fake::FakePlatform machine;
    // Everything below depends on the captured data, so a failed load ends the test at once.
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(machine, QUILLON_TEST_DATA "/machines/two-drives"));
    platform::Platform bundle = machine.Get();
    app::TFormMain form(bundle, {});
    ui::RecordingFormHost host;
    form.SetHost(&host);
    for (int i = 1; i <= app::kMessageCount; ++i) {
        form.LangStrings[static_cast<std::size_t>(i)] = std::string("#").append(std::to_string(i));
    }
    form.FillDrivesList();
    // Stops the test when the list differs, because the steps below select entry 1 and rely on it
    // being the NVMe drive.
    ASSERT_EQ(form.ElComboBoxDrivesSelected->Items(),
              (std::vector<std::string>{"KINGSTON SA400S37240G", "SHPP41-2000GM"}));
    EXPECT_EQ(form.LabelDrivesInfoBus->Caption(), "SATA");
    EXPECT_EQ(form.LabelDrivesInfoSerial->Caption(), "50026B7782159949");
    EXPECT_EQ(form.LabelDrivesInfoRevision->Caption(), "SBFK71B1");
    EXPECT_EQ(form.LabelDrivesInfoSmart->Caption(), "#25");
    EXPECT_EQ(form.LabelDrivesInfoTrim->Caption(), "#59");
    EXPECT_FALSE(form.TrimQueryFailure.empty());
    // This capture reads no used percentage for the SATA drive and no library is installed.
    EXPECT_EQ(form.LabelDrivesStateLifetime->Caption(), "#28");
    EXPECT_NE(form.LabelDrivesStateHours->Caption(), "#28");

    form.ElComboBoxDrivesSelected->SetItemIndex(1);
    form.ElComboBoxDrivesSelectedChange(*form.ElComboBoxDrivesSelected);
    // Both records are fixed disks, so list entry 1 is also record 1 here. In a capture with other
    // devices the two numbers could differ.
    const inventory::TDeviceInfo nvme = form.Ordex_Storage->GetPhysInfo(1);
    EXPECT_EQ(form.LabelDrivesInfoBus->Caption(), "NVMe");
    EXPECT_EQ(form.LabelDrivesTemperatureC->Caption(), "57°C");
    EXPECT_EQ(form.LabelDrivesStateHours->Caption(), "28414");
    // The expected text is computed from the raw counter in units of 512,000 bytes, so this checks
    // the unit and the label, not a fixed figure of the capture.
    EXPECT_EQ(form.LabelDrivesInfoRead->Caption(),
              app::GigabytesText(static_cast<double>(nvme.TotalLBARead) * 512000 / 1e9));
    EXPECT_EQ(form.LabelDrivesStateLifetime->Caption(), std::to_string(100 - nvme.UsedPercentage) + "%");
    EXPECT_EQ(form.LabelDrivesHealthState->Caption(), "Good");
}

}  // namespace
