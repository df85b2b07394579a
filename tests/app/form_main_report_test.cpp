// The report link: the file under the data folder, Explorer asked to select it, the language of the page,
// write failures reported with their path, and a whole report from a captured machine.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/form_main_fixture.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"

namespace {

using platform::RegRoot;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kDataDir[] = "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\";
// The folder below kDataDir, without a trailing backslash, because it is compared as a path and a
// file name is appended to it.
constexpr char kReports[] = "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\Reports";

// Gives the window known texts and a fixed clock, so that the report's name and contents can be
// compared literally.
struct ReportTest : apptest::FormMainTest {
    ReportTest() {
        form->AppDataDir = kDataDir;
        // The messages count from 1. Each text names its own number, so "M63" in a report shows
        // which message was used there.
        for (int i = 1; i <= app::kMessageCount; ++i) {
            form->LangStrings[static_cast<std::size_t>(i)] = std::string("M").append(std::to_string(i));
        }
        // These two are formats and not texts, so they have to be set after the loop, which would
        // overwrite them with "M64" and "M66".
        form->LangStrings[64] = "yyyy-mm-dd";
        form->LangStrings[66] = "hh:nn:ss";
        form->LabelLanguage->SetCaption("EN");
        machine.clock.localNow = *core::EncodeDateTime({2025, 3, 7, 14, 5, 9, 0});
    }
    // The name the report gets at the clock set above. The time has dashes because a Windows file
    // name cannot hold colons.
    std::string ReportPath() const {
        return std::string(kReports) + "\\System Report 2025-03-07 14-05-09.html";
    }
};

TEST(ReportLink, WritesTheFileAndAsksExplorerToSelectIt) {
    ReportTest t;
    t.form->LabelReportClick(*t.form->LabelReport);
    const std::optional<std::string> bytes = t.machine.files.ReadFile(t.ReportPath());
    ASSERT_TRUE(bytes.has_value());
    // A search that starts at position 0 and yields 0 means that the file begins with this text:
    // the UTF-8 byte order mark, then the document type.
    EXPECT_EQ(bytes->rfind("\xEF\xBB\xBF<!DOCTYPE html>\r\n<html lang=\"en\">\r\n", 0), 0u);
    EXPECT_THAT(*bytes,
                HasSubstr("M63 2025-03-07 M65 14:05:09"));  // the join word is copied as it is
    ASSERT_EQ(t.machine.processes.shellStarts.size(), 1u);
    EXPECT_EQ(t.machine.processes.shellStarts[0].path, "C:\\Windows\\explorer.exe");
    // The path is quoted because the data folder's name contains a space.
    EXPECT_EQ(t.machine.processes.shellStarts[0].parameters, "/select,\"" + t.ReportPath() + "\"");
    EXPECT_TRUE(t.host.dialogs.empty());
}

TEST(ReportLink, TwoClicksInOneSecondOverwriteTheFile) {
    ReportTest t;
    t.form->LabelReportClick(*t.form->LabelReport);
    t.form->LabelVersion->SetCaption("Version 9");
    // The clock counts in days, so 0.4 / 86400 is 0.4 seconds: 14:05:09.4 still gives the file
    // name of 14:05:09.
    t.machine.clock.localNow += 0.4 / 86400;  // same second
    t.form->LabelReportClick(*t.form->LabelReport);
    EXPECT_EQ(t.machine.files.ListFiles(kReports, "*.html").size(), 1u);
    // The changed version text shows that the second click rewrote the file and did not just leave
    // the first one in place.
    EXPECT_THAT(*t.machine.files.ReadFile(t.ReportPath()), HasSubstr("(Quillon Version 9, "));
    EXPECT_EQ(t.machine.processes.shellStarts.size(), 2u);
}

TEST(ReportLink, GermanInterfaceGivesLangDeAndTheGermanSiteFromTheSettings) {
    ReportTest t;
    t.form->LabelLanguage->SetCaption("DE");
    t.form->LabelReportClick(*t.form->LabelReport);
    const std::string html = *t.machine.files.ReadFile(t.ReportPath());
    EXPECT_THAT(html, HasSubstr("<html lang=\"de\">"));
    EXPECT_THAT(html, HasSubstr("<a href=\"https://www.brevant.de/\">www.brevant.de</a>)"));

    // The setting is read at the click, so the window that is already open picks it up. The link
    // keeps the full address, while its text drops the scheme and the path.
    t.machine.registry.Set(RegRoot::CurrentUser, app::kProgramKey, "WebSite",
                           platform::MakeString("https://quillon.example.org/en"));
    t.form->LabelLanguage->SetCaption("EN");
    t.form->LabelReportClick(*t.form->LabelReport);
    EXPECT_THAT(*t.machine.files.ReadFile(t.ReportPath()),
                HasSubstr("<a href=\"https://quillon.example.org/en\">quillon.example.org</a>)"));
}

// The key must not reach the file even in part, which is why only its first group is searched for.
// The other captions are copied with the HTML characters escaped.
TEST(ReportLink, ProductKeyIsMaskedAndCaptionsComeFromThePages) {
    ReportTest t;
    t.form->LabelSystemOSKey->SetCaption("VK7JG-NPHTM-C97JM-9MPGT-3V66T");
    t.form->LabelSystemOSUser->SetCaption("Muster <Test> & Co");
    t.form->LabelReportClick(*t.form->LabelReport);
    const std::string html = *t.machine.files.ReadFile(t.ReportPath());
    EXPECT_THAT(html, Not(HasSubstr("VK7JG")));
    EXPECT_THAT(html, HasSubstr("<div class=\"info-label\">Produkt-Key</div>\r\n"
                                "                <div class=\"info-value\">XXXX-XXXX-XXXX-XXXX-XXXX</div>"));
    EXPECT_THAT(html, HasSubstr("Muster &lt;Test&gt; &amp; Co"));
}

// Each half has its own block and its own ReportTest, so files and dialogs start empty both times.
TEST(ReportLink, AFolderOrFileThatCannotBeWrittenIsReportedWithItsPath) {
    {
        ReportTest t;
        // A file named like the Reports folder keeps the folder from being created, so the dialog
        // names the folder and not the report.
        t.machine.files.AddFile(kReports, "in the way");
        t.form->LabelReportClick(*t.form->LabelReport);
        ASSERT_EQ(t.host.dialogs.size(), 1u);
        EXPECT_EQ(t.host.dialogs[0].content, kReports);
        EXPECT_EQ(t.host.dialogs[0].instruction, "Der Bericht konnte nicht gespeichert werden.");
        EXPECT_TRUE(t.machine.processes.shellStarts.empty());
    }
    {
        ReportTest t;
        // This also creates the Reports folder above it, so the folder step succeeds and only
        // writing the file fails. The dialog then names the file.
        t.machine.files.CreateDirectories(t.ReportPath());  // a folder where the file goes
        t.form->LabelReportClick(*t.form->LabelReport);
        ASSERT_EQ(t.host.dialogs.size(), 1u);
        EXPECT_EQ(t.host.dialogs[0].content, t.ReportPath());
        EXPECT_TRUE(t.machine.processes.shellStarts.empty());
    }
}

// A whole report of a captured machine, through the real page code. With QUILLON_REPORT_OUT set the
// document is also written there (scripts/check-report.sh opens it in a browser).
TEST(ReportLink, WholeReportOfACapturedMachine) {
    platform::fake::FakePlatform machine;
    const std::string folder = (std::filesystem::path(QUILLON_TEST_DATA) / "machines" / "win11-pro").string();
    ASSERT_TRUE(platform::capture::LoadCapturedMachine(machine, folder));
    // Set after loading, so that nothing from the capture can replace them. The report's path
    // depends on both the folder and the clock.
    machine.files.specialFolders[app::kCsidlAppData] = "C:\\Users\\Ann\\AppData\\Roaming";
    machine.clock.localNow = *core::EncodeDateTime({2025, 3, 7, 14, 5, 9, 0});
    platform::Platform bundle = machine.Get();
    inventory::InitOSSnapshot(bundle);
    ui::RecordingFormHost host;
    app::TFormMain form(bundle, {});
    form.SetHost(&host);
    form.AppDataDir = kDataDir;
    form.FillSystemPage();
    form.MonInterval = 500;
    for (int i = 0; i < 40; ++i) {
        // The CPU values jump about between 20 and 69 (20, 57, 44 and so on), and the RAM values
        // run from 55 to 61 and start again. Both charts thus have a curve to draw.
        form.AddCPUUsageValue(20 + (i * 37 % 50), false);
        form.AddRAMUsageValue(55 + (i % 7), false);
    }
    std::vector<ui::TBarRow> procs;
    // Eight bars, from 10 to 73 percent in steps of 9.
    for (int p = 0; p < 8; ++p) {
        procs.push_back({std::to_string(p), 10.0 + p * 9, 5});
    }
    form.ChartCPUProcs->SetRows(procs, false);
    form.LabelReportClick(*form.LabelReport);

    const std::string path = std::string(kReports) + "\\System Report 2025-03-07 14-05-09.html";
    const std::optional<std::string> html = machine.files.ReadFile(path);
    ASSERT_TRUE(html.has_value());
    EXPECT_THAT(*html, HasSubstr("Windows 11 Pro x64"));
    EXPECT_THAT(*html, HasSubstr("id=\"cpu\""));
    EXPECT_THAT(*html, HasSubstr("cpuGradient"));
    EXPECT_THAT(*html, HasSubstr("ramGradient"));
    EXPECT_THAT(*html, HasSubstr("cpu-bar-row"));
    // Without the variable the pointer is null and nothing is written. Binary mode keeps the
    // report's line breaks as they are.
    if (const char* out = std::getenv("QUILLON_REPORT_OUT")) {
        std::ofstream(out, std::ios::binary) << *html;
    }
}

}  // namespace
