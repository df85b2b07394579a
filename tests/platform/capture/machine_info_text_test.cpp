// machine.txt: a run of the machine collector through the recorder, written and loaded again, gives
// the same machine; a folder without it reads as an unprivileged machine that says nothing.
#include "platform/capture/machine_info_text.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/datetime.h"
#include "inventory/machine.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/machine_writer.h"
#include "platform/capture/temp_folder.h"

namespace platform::capture {
namespace {

using testing::TempFolder;

// FillMachine must create this key before stamping it, because setting a write time is not relied
// on to create a key.
constexpr const char* kWindowsControlKey = "SYSTEM\\CurrentControlSet\\Control\\Windows";

// Every answer differs from the in-memory machine's defaults.
void FillMachine(fake::FakePlatform& m) {
    m.machine.wow64 = true;
    // The two values differ, so a loader that took one for the other would fail the comparison of
    // process and native below.
    m.machine.wow64Machines = Wow64Machines{kImageMachineI386, 0xAA64};
    m.machine.elevatedAdministrator = true;
    m.machine.deviceDescriptionByClass["computer"] = "ACPI x64-based PC";
    // MachineView keeps only an on/off flag per key, so the round trip compares these bytes as
    // flags and not bit by bit.
    m.machine.lockKeys = {0, 1, 0x81};
    m.machine.tpmVersion = 2;
    // Milliseconds: 3'725'500 is 3725.5 seconds, which the up time rounds to 3726. The half second
    // shows that the rounding goes up and does not cut off.
    m.clock.tick = 3'725'500;
    // A date in days with nine decimals. Values worked out from the clock are compared for
    // equality after the reload, so the text has to keep the fraction.
    m.clock.localNow = 45678.123456789;
    m.registry.CreateKey(RegRoot::LocalMachine, kWindowsControlKey);
    m.registry.SetLastWriteTime(RegRoot::LocalMachine, kWindowsControlKey, 133'500'000'000'000'000ULL);
    m.wmi.Add("root\\CIMV2", "Win32_ComputerSystem", {{"Domain", "corp.example"}, {"PartOfDomain", "True"}});
    m.wmi.Add("root\\CIMV2\\Security\\MicrosoftTpm", "Win32_Tpm",
              {{"SpecVersion", "2.0, 0, 1.59"},
               {"IsEnabled_InitialValue", "True"},
               {"IsActivated_InitialValue", "True"},
               {"ManufacturerIdTxt", "AMD"},
               {"ManufacturerId", "1095582720"},
               {"ManufacturerVersion", "3.87.0.5"}});
    // The temperature is in tenths of a kelvin: 3132 is 313.2 K, about 40 degrees Celsius, so the
    // zone reads "=40". The counter below works alike: 3032 is 303.2 K and reads "=30".
    m.wmi.Add("root\\WMI", "MSAcpi_ThermalZoneTemperature",
              {{"InstanceName", "ACPI\\ThermalZone\\TZ00_0"}, {"CurrentTemperature", "3132"}});
    m.wmi.Add("root\\CIMV2", "Win32_PerfFormattedData_Counters_ThermalZoneInformation",
              {{"Name", "\\_TZ.TZ00"}, {"HighPrecisionTemperature", "3032"}});
}

// Plain copies of the results, so they can still be compared once the inventory object and the
// recorder are gone. The members are filled by position: keep their order in step with the list
// Refresh returns, since neighbours of one type could be swapped without a compile error.
struct MachineView {
    bool admin, inDomain, scroll, num, caps;
    std::string domain, computer, tpmInterface, tpmVersion, tpmMaker;
    core::DateTime lastShutdown, lastBoot;
    std::uint64_t upTime;
    std::uint16_t process, native;
    std::vector<std::string> zones, counters;
};

// Builds a new inventory object for each call, so nothing but the platform passed in can carry
// answers from one run to the next. The live run and the replay both go through here and therefore
// ask the same questions.
MachineView Refresh(const Platform& p) {
    inventory::TOrdex_Machine machine(nullptr, p);
    // Has to be set before RefreshData, since the zones are gathered during that call.
    machine.SetEvaluateThermalZones(true);
    machine.RefreshData(inventory::kAllScanObjects);
    return {machine.AdminRights(),
            machine.IsInDomain(),
            machine.ScrollLock(),
            machine.NumLock(),
            machine.CapsLock(),
            machine.JoinedTo(),
            machine.Computer(),
            machine.TPM().InterfaceVersion(),
            machine.TPM().Version(),
            machine.TPM().Manufacturer(),
            machine.LastShutdown(),
            machine.LastBoot(),
            machine.SystemUpTime(),
            machine.ProcessMachine(),
            machine.NativeProcessMachine(),
            machine.ThermalZones(),
            machine.ThermalZoneCounters()};
}

// Runs the collector on the filled fake while recording, writes the folder, loads it into a second
// fake and runs the collector again. A new field in MachineView needs its own comparison at the
// end, or its loss in the text goes unnoticed.
TEST(MachineInfoText, ACapturedRunReplaysToTheSameMachine) {
    fake::FakePlatform source;
    FillMachine(source);
    Platform p = source.Get();
    TempFolder folder;
    MachineView live;
    {
        // The recorder is attached to p before Refresh uses p, and WriteFolder comes after it: a
        // folder written earlier would lack the answers of the run. The block ends the recorder
        // before the replay starts.
        MachineRecorder recorder(p);
        live = Refresh(p);
        ASSERT_TRUE(recorder.WriteFolder(folder.Path(), {}));
    }
    // The live run saw everything the source holds, so the comparison below covers every field.
    EXPECT_TRUE(live.admin);
    // The expected name is the description filed under the class "computer", not a computer name.
    EXPECT_EQ(live.computer, "ACPI x64-based PC");
    EXPECT_EQ(live.tpmMaker, "AMD");
    EXPECT_EQ(live.zones, std::vector<std::string>{"ACPI\\ThermalZone\\TZ00_0=40"});
    EXPECT_EQ(live.upTime, 3726u);

    // A new fake that shares nothing with the source, so the matches below can come only from the
    // folder or from defaults; FillMachine rules out the defaults.
    fake::FakePlatform replay;
    ASSERT_TRUE(LoadCapturedMachine(replay, folder.Str()));
    const MachineView again = Refresh(replay.Get());
    EXPECT_EQ(again.admin, live.admin);
    EXPECT_EQ(again.inDomain, live.inDomain);
    EXPECT_EQ(again.domain, live.domain);
    EXPECT_EQ(again.computer, live.computer);
    EXPECT_EQ(std::tie(again.scroll, again.num, again.caps), std::tie(live.scroll, live.num, live.caps));
    EXPECT_EQ(again.tpmInterface, live.tpmInterface);
    EXPECT_EQ(again.tpmVersion, live.tpmVersion);
    EXPECT_EQ(again.tpmMaker, live.tpmMaker);
    EXPECT_EQ(again.lastShutdown, live.lastShutdown);
    EXPECT_EQ(again.lastBoot, live.lastBoot);
    EXPECT_EQ(again.upTime, live.upTime);
    EXPECT_EQ(again.process, live.process);
    EXPECT_EQ(again.native, live.native);
    EXPECT_EQ(again.zones, live.zones);
    EXPECT_EQ(again.counters, live.counters);
}

TEST(MachineInfoText, AFolderWithoutItSaysNothing) {
    fake::FakePlatform source;
    FillMachine(source);
    Platform p = source.Get();
    TempFolder folder;
    {
        MachineRecorder recorder(p);
        Refresh(p);
        ASSERT_TRUE(recorder.WriteFolder(folder.Path(), {}));
    }
    // Deleted after writing and before loading, so the rest of the folder is a normal capture.
    std::filesystem::remove(folder.Path() / "machine.txt");

    fake::FakePlatform replay;
    ASSERT_TRUE(LoadCapturedMachine(replay, folder.Str()));
    const MachineView v = Refresh(replay.Get());
    EXPECT_FALSE(v.admin);
    EXPECT_EQ(v.computer, "");
    EXPECT_FALSE(v.scroll || v.num || v.caps);
    EXPECT_EQ(v.tpmInterface, "");
    EXPECT_EQ(v.tpmMaker, "");  // the TPM class answers administrators only
    // Zero stands for an unknown date here, and likewise for the boot time and the up time below,
    // which have no clock to start from.
    EXPECT_EQ(v.lastShutdown, 0.0);
    EXPECT_EQ(v.lastBoot, 0.0);
    EXPECT_EQ(v.upTime, 0u);
    EXPECT_TRUE(v.zones.empty());  // administrators only
    // What WMI answered still stands: it lies in wmi/, not in machine.txt.
    EXPECT_EQ(v.domain, "corp.example");
    // The counters need no administrator rights, so they survive while the zones are gone: 3032
    // still gives 30.
    EXPECT_EQ(v.counters, std::vector<std::string>{"\\_TZ.TZ00=30"});
}

TEST(MachineInfoText, MalformedLinesAreIgnored) {
    fake::FakePlatform m;
    // Drops the fake's defaults first, so the checks below compare with empty answers.
    ClearMachineAnswers(m);
    // This key exists, so the line with "five" can fail only on its number, while the line for
    // "Missing" fails on the key.
    m.registry.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\K");
    // Each line breaks one rule: 65536 is one above the 16-bit limit, 12x has a trailing letter,
    // nan is no usable date, and "device." names no class. The last line is spelled properly
    // except for its case, so it shows that prefixes are case-sensitive.
    ApplyMachineInfoText(m,
                         "wow64=yes\nelevatedAdministrator=2\nlockKeys=1,2\nlockKeys=1,2,256\n"
                         "tpmVersion=-1\nwow64.process=65536\nclock.tickCount=12x\nclock.localNow=nan\n"
                         "device.=x\nregistryWritten.HKEY_NOWHERE\\SOFTWARE\\K=5\n"
                         "registryWritten.HKEY_LOCAL_MACHINE\\SOFTWARE\\Missing=5\n"
                         "registryWritten.HKEY_LOCAL_MACHINE\\SOFTWARE\\K=five\n"
                         "Device.Computer=Case\n");
    EXPECT_FALSE(m.machine.wow64);
    EXPECT_FALSE(m.machine.elevatedAdministrator);
    // One line has two numbers and the other has 256, which no byte holds. Neither leaves its
    // leading 1 and 2 behind: the three bytes change together or not at all.
    EXPECT_EQ(m.machine.lockKeys, (std::array<std::uint8_t, 3>{}));
    EXPECT_EQ(m.machine.tpmVersion, std::nullopt);
    EXPECT_EQ(m.machine.wow64Machines, std::nullopt);
    EXPECT_EQ(m.clock.tick, 0u);
    EXPECT_EQ(m.clock.localNow, 0.0);
    EXPECT_TRUE(m.machine.deviceDescriptionByClass.empty());
    EXPECT_EQ(m.registry.LastWriteTime(RegRoot::LocalMachine, "SOFTWARE\\K"), std::nullopt);
    // A write time for an unknown key must not create that key.
    EXPECT_FALSE(m.registry.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Missing"));
}

}  // namespace
}  // namespace platform::capture
