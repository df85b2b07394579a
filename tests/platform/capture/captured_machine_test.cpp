/*
 * Checks that a machine saved as text files can be loaded into a FakePlatform and then answers as
 * the source did. Loading is tested with a sample folder, and the formats for WMI rows, registry
 * keys and system facts are each written and read back. Recording is tested from the other end: a
 * recorder is placed over a platform, some reads are made through it, and the written folder must
 * hold what those reads touched. Tests that refresh an operating-system collector must first
 * replace the shared snapshot with one computed from the loaded machine.
 */
#include "platform/capture/captured_machine.h"

#include <gtest/gtest.h>

#include "inventory/operating_system.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/reg_file_loader.h"
#include "platform/capture/machine_capture.h"
#include "platform/capture/machine_writer.h"
#include "platform/capture/os_info_text.h"
#include "platform/capture/temp_folder.h"

namespace platform::capture {
namespace {

const std::string kMachine = std::string(QUILLON_TEST_DATA) + "/machines/win11-pro";

TEST(CapturedMachine, Win11ProRefreshesToItsKnownValues) {
    fake::FakePlatform m;
    ASSERT_TRUE(capture::LoadCapturedMachine(m, kMachine));
    // Must come after the load and before the collector is built, or the values would stem from
    // whichever machine an earlier test left in the shared snapshot.
    inventory::ReplaceOSSnapshot(inventory::ComputeOSSnapshot(m.Get()));
    inventory::TOrdex_OperatingSystem os(nullptr, m.Get());
    // Options go in before the refresh, since that is when the collector gathers its data.
    os.SetDetectUpdatesAndHotfixes(true);
    os.RefreshData(inventory::kAllScanObjects);
    EXPECT_EQ(os.TrueWindowsName(), "Windows 11 Pro x64");
    EXPECT_EQ(os.TrueWindowsVersion(), "10.0.22631");
    EXPECT_EQ(os.DisplayVersion(), "23H2");
    EXPECT_EQ(os.ProductKey(), "VK7JG-NPHTM-C97JM-9MPGT-3V66T");
    EXPECT_EQ(os.RegisteredOrg(), "Muster \"Test\" GmbH");
    EXPECT_EQ(os.UpdateBuildRevision(), 3147u);
    EXPECT_EQ(os.NumberOfUsers(), 2u);
    EXPECT_EQ(os.LicensedUsers(), 20u);
    // The value counts days, with the time of day as the fraction: .25 is a quarter of a day, or
    // 06:00.
    EXPECT_DOUBLE_EQ(os.LastUpdateSearch(), 45391.25);
    EXPECT_EQ(os.LanguageID(), "$0407");
    // Ends the test if there is no record, because the next line reads record 0.
    ASSERT_EQ(os.UpdateCount(), 1u);
    EXPECT_EQ(os.GetUpdateRec(0).InstalledBy, "NT AUTHORITY\\SYSTEM");
    EXPECT_EQ(os.AppThemeMode(), inventory::tmDark);
}

TEST(CapturedMachine, MissingFolder) {
    fake::FakePlatform m;
    // A folder that does not exist is reported by the return value, not by an exception.
    EXPECT_FALSE(capture::LoadCapturedMachine(m, kMachine + "/nothing-here"));
}

TEST(CapturedMachine, WmiRowsRoundTrip) {
    // The values contain what could break a line-based "name=value" text: an equals sign, a
    // backslash, a line feed, a carriage return and an empty value. Two rows also check that the
    // boundary between rows survives.
    const std::vector<WmiRow> rows = {{{"A", "x=y"}, {"B", "C:\\dir\nline2\r"}}, {{"A", ""}}};
    EXPECT_EQ(ParseWmiRows(FormatWmiRows(rows)), rows);
    // Backslashes in the namespace become folders below wmi, and the class name becomes the file
    // name.
    EXPECT_EQ(WmiFilePath("root\\CIMV2", "Win32_OperatingSystem"),
              "wmi/root/CIMV2/Win32_OperatingSystem.txt");
}

TEST(CapturedMachine, RecordingRegistryCapturesWhatWasRead) {
    fake::FakeRegistry source;
    source.Set(RegRoot::LocalMachine, "SOFTWARE\\A", "x", MakeString("1"));
    source.Set(RegRoot::LocalMachine, "SOFTWARE\\A", "y", MakeDword(2));  // not read, captured with its key
    // Enumerating A reveals the name Sub but nothing beneath it. The capture must therefore
    // contain Sub as a key without Deeper.
    source.Set(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub\\Deeper", "z", MakeDword(3));
    source.Set(RegRoot::LocalMachine, "SOFTWARE\\Unread", "q", MakeDword(4));
    RecordingRegistry recorder(source);
    // The path begins with a backslash here and is still found. The capture files the key under
    // the plain path, as the reads from the copy show.
    EXPECT_EQ(ReadString(recorder, RegRoot::LocalMachine, "\\SOFTWARE\\A", "x"), "1");
    EXPECT_EQ(recorder.EnumKeys(RegRoot::LocalMachine, "SOFTWARE\\A").size(), 1u);
    // A question about an absent key must not create that key in the capture, which the last check
    // below confirms.
    EXPECT_FALSE(recorder.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Missing"));

    fake::FakeRegistry copy;
    // Goes through the real file format in memory, so the writer and the loader are tested against
    // each other.
    ASSERT_TRUE(capture::LoadRegFileBytes(copy, WriteRegFile(recorder.Capture())));
    EXPECT_EQ(ReadDword(copy, RegRoot::LocalMachine, "SOFTWARE\\A", "y"), 2u);
    EXPECT_TRUE(copy.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub"));
    EXPECT_FALSE(copy.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub\\Deeper"));
    EXPECT_FALSE(copy.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Unread"));
    EXPECT_FALSE(copy.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Missing"));
}

TEST(CapturedMachine, OsInfoTextRoundTrip) {
    fake::FakePlatform original;
    // The values set from here on include backslashes and an equals sign inside the environment
    // entries, which the text format must carry unchanged.
    original.os.version.suiteMask = 0x110;
    original.os.serverInfo = ServerInfo{"c\\x", 3, 4, 5};
    original.os.metrics[kSmServerR2] = 1;
    original.os.environment = {"A=1", "B=x\\y"};
    original.files.specialFolders[26] = "C:\\Users\\x\\AppData";
    original.os.knownFolders[KnownFolder::ProgramFilesX86] = "C:\\Program Files (x86)";
    // The folder numbers to write are listed by the caller. Number 5 has no path in the source, so
    // it must come back as no value instead of an empty path.
    const std::string text = FormatOsInfo(original.os, original.environment, &original.files,
                                          &original.versions, {26, 5}, {{"P|R.D", 42.5}});
    fake::FakePlatform loaded;
    capture::ApplyOsInfoText(loaded, text);
    EXPECT_EQ(loaded.os.version.suiteMask, 0x110);
    EXPECT_EQ(loaded.os.serverInfo->comment, "c\\x");
    EXPECT_EQ(loaded.os.SystemMetric(kSmServerR2), 1);
    EXPECT_EQ(loaded.os.KnownFolderPath(KnownFolder::ProgramFilesX86), "C:\\Program Files (x86)");
    EXPECT_EQ(loaded.versions.FileVersionOf("C:\\Windows\\kernel32.dll")->build, 22621);
    EXPECT_EQ(loaded.automation.dates.at("P|R.D"), 42.5);
    EXPECT_EQ(loaded.os.environment, original.os.environment);
    EXPECT_EQ(loaded.files.SpecialFolder(26), "C:\\Users\\x\\AppData");
    EXPECT_EQ(loaded.files.SpecialFolder(5), std::nullopt);
}

TEST(CapturedMachine, RecorderWritesAFolderTheLoaderReadsBack) {
    fake::FakePlatform source;
    source.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Read", "v", MakeString("read"));
    source.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Unread", "v", MakeString("unread"));
    source.wmi.Add("root\\CIMV2", "Win32_Thing", {{"Name", "first"}, {"Path", "C:\\x\ny"}});
    source.wmi.Add("root\\CIMV2", "Win32_Thing", {{"Name", "second"}});
    source.wmi.Add("root\\Other", "Win32_Unasked", {{"Name", "x"}});
    // The key joins the object's name and the property path: "P|A.B" is what ReadDateProperty("P",
    // {"A", "B"}) looks up.
    source.automation.dates["P|A.B"] = 45000.5;
    source.os.version.build = 19045;
    source.files.specialFolders[26] = "C:\\Users\\x\\AppData\\Roaming";

    Platform p = source.Get();
    testing::TempFolder folder;
    {
        // The recorder works through this bundle, so the reads below use its pointers. Reading
        // from source directly would go unnoticed and be absent from the folder.
        MachineRecorder recorder(p);
        EXPECT_EQ(ReadString(*p.registry, RegRoot::LocalMachine, "SOFTWARE\\Read", "v"), "read");
        EXPECT_EQ(p.wmi->QueryInstances("root\\CIMV2", "Win32_Thing")->size(), 2u);
        EXPECT_EQ(p.automation->ReadDateProperty("P", {"A", "B"}), 45000.5);
        // Writing comes after the reads, since they decide which keys, classes and dates are
        // included. The special folders are the exception and are named here by number.
        ASSERT_TRUE(recorder.WriteFolder(folder.Path(), {26}));
    }

    fake::FakePlatform replay;
    ASSERT_TRUE(LoadCapturedMachine(replay, folder.Str()));
    EXPECT_EQ(ReadString(replay.registry, RegRoot::LocalMachine, "SOFTWARE\\Read", "v"), "read");
    EXPECT_FALSE(replay.registry.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Unread"));
    EXPECT_EQ(replay.wmi.QueryInstances("root\\CIMV2", "Win32_Thing"),
              source.wmi.QueryInstances("root\\CIMV2", "Win32_Thing"));
    // A class nobody asked for was not recorded. The replay answers with an empty list, not with a
    // missing one, so the arrow is valid.
    EXPECT_EQ(replay.wmi.QueryInstances("root\\Other", "Win32_Unasked")->size(), 0u);
    EXPECT_EQ(replay.automation.ReadDateProperty("P", {"A", "B"}), 45000.5);
    // The build was never read through the bundle, so writing the folder must fetch the system
    // facts by itself.
    EXPECT_EQ(replay.os.ExtendedVersion()->build, 19045u);
    EXPECT_EQ(replay.files.SpecialFolder(26), "C:\\Users\\x\\AppData\\Roaming");
}

TEST(CapturedMachine, RecorderReportsAFolderItCannotWrite) {
    fake::FakePlatform source;
    Platform p = source.Get();
    testing::TempFolder folder;
    // A plain file occupies the path, so no directory can be made there. The recorder must return
    // false instead of throwing.
    folder.Write("blocked", "a file where the capture folder should go");
    MachineRecorder recorder(p);
    EXPECT_FALSE(recorder.WriteFolder(folder.Path() / "blocked", {}));
}

}  // namespace
}  // namespace platform::capture
