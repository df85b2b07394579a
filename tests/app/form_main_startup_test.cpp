/*
 * Runs the main window's start-up on a fake machine and checks which steps it takes, in which
 * order and with what result. FormCreate does the immediate steps, while the work it puts off
 * waits in the dispatcher until a test calls ProcessPendingMessages. The fixture's window records
 * the larger steps in its calls list, which most order and count checks read. Arguments, registry
 * values, folders and the system language therefore have to be set before FormCreate, and the
 * dispatcher has to run before deferred calls are counted. The data folder, the start language and
 * the scaling to the monitor are checked on the same window.
 */
#include <gtest/gtest.h>

#include "form_main_fixture.h"
#include "platform/fake/fake_schedule_service.h"

namespace {

using apptest::FormMainTest;
using platform::RegRoot;

TEST(Startup, InteractiveStartRunsItsStepsInOrder) {
    FormMainTest t;
    t.machine.system.internetConnected = true;
    t.form->FormCreate();
    // The whole list is compared, so an additional step, a missing one or a changed order fails
    // here.
    EXPECT_EQ(t.form->calls, (std::vector<std::string>{"ConfigureCrashReporter", "SetLanguage en",
                                                       "PrepareCharts", "FillSystemPage"}));
    // The task repair and the update check wait for the message loop, which runs once the window
    // has shown.
    t.dispatcher.ProcessPendingMessages();
    EXPECT_EQ(t.form->calls,
              (std::vector<std::string>{"ConfigureCrashReporter", "SetLanguage en", "PrepareCharts",
                                        "FillSystemPage", "RepairMonitoringTasks", "StartUpdateCheck"}));
    EXPECT_EQ(t.machine.system.privilegeCalls, 1);
    EXPECT_EQ(t.host.roundCornersCount, 1);
    EXPECT_EQ(t.form->MonInterval, 500);
    EXPECT_EQ(t.form->ChartPointCount(), 120);
    EXPECT_EQ(t.form->CurrentDisplayAdapter, -1);
    EXPECT_TRUE(t.form->LabelReport->Visible());
    EXPECT_TRUE(t.form->Visible());
    EXPECT_TRUE(t.form->DeviceSerial.empty());
}

// BeginSystemPage already asks for the privilege, and FormCreate must notice that and not ask a
// second time.
TEST(Startup, TheFirmwarePrivilegeIsAskedForOnceWhenTheSystemPageBeganEarly) {
    FormMainTest t;
    t.form->BeginSystemPage();
    t.form->FormCreate();
    EXPECT_EQ(t.machine.system.privilegeCalls, 1);
}

// The connection is left at the fake's default. The messages are still processed, since a check
// that was merely waiting would otherwise go unseen.
TEST(Startup, WithoutInternetNoUpdateCheckStarts) {
    FormMainTest t;
    t.form->FormCreate();
    t.dispatcher.ProcessPendingMessages();
    EXPECT_EQ(std::count(t.form->calls.begin(), t.form->calls.end(), "StartUpdateCheck"), 0);
    EXPECT_TRUE(t.form->LabelReport->Visible());
}

TEST(Startup, FailuresOfPrivilegeAndUpdateStartAreIgnored) {
    FormMainTest t;
    t.machine.system.privilegeResult = false;
    t.machine.system.internetConnected = true;
    // The recorded start throws after it has been entered in the list, so the count below is 1
    // although the start failed. The exception must not get out of the message loop.
    t.form->updateStartThrows = true;
    EXPECT_NO_THROW(t.form->FormCreate());
    EXPECT_NO_THROW(t.dispatcher.ProcessPendingMessages());
    EXPECT_EQ(std::count(t.form->calls.begin(), t.form->calls.end(), "StartUpdateCheck"), 1);
    EXPECT_TRUE(t.form->LabelReport->Visible());
}

TEST(Startup, DeviceArgumentRunsTheScheduledCheckWithoutShowingTheWindow) {
    // The first argument is no device argument and is passed over. The prefix matches in either
    // case, the first match wins over "other", and the serial number keeps its space.
    FormMainTest t({"/silent", "device=WD-WX41A 77", "DEVICE=other"});
    t.machine.system.internetConnected = true;
    t.form->FormCreate();
    EXPECT_EQ(t.form->calls,
              (std::vector<std::string>{"ConfigureCrashReporter", "SetLanguage en", "PrepareCharts",
                                        "FillSystemPage", "RunScheduledCheck WD-WX41A 77"}));
    // Without this the two counts below would be 0 in an interactive start as well, and would
    // prove nothing.
    t.dispatcher.ProcessPendingMessages();
    EXPECT_EQ(std::count(t.form->calls.begin(), t.form->calls.end(), "RepairMonitoringTasks"), 0);
    EXPECT_EQ(std::count(t.form->calls.begin(), t.form->calls.end(), "StartUpdateCheck"), 0);
    EXPECT_EQ(t.form->DeviceSerial, "WD-WX41A 77");
    EXPECT_FALSE(t.form->Visible());
    EXPECT_FALSE(t.host.windowVisible);
    EXPECT_FALSE(t.form->LabelReport->Visible());
}

// A prefix without a serial number names no drive, so it must not lead to a scheduled check with a
// hidden window.
TEST(Startup, BareDeviceArgumentStartsInteractively) {
    FormMainTest t({"DEVICE="});
    t.form->FormCreate();
    t.dispatcher.ProcessPendingMessages();
    EXPECT_EQ(std::count(t.form->calls.begin(), t.form->calls.end(), "RepairMonitoringTasks"), 1);
    EXPECT_TRUE(t.form->Visible());
}

// The repair itself runs on a worker; the window waits for it when it goes.
TEST(Startup, TaskRepairOnItsWorkerRecreatesTheTaskOfAnotherCopy) {
    FormMainTest t;
    platform::fake::FakeScheduleService scheduler;
    t.machine.automation.scheduler = &scheduler;
    t.machine.environment.variables["USERNAME"] = "anna";
    scheduler.folders.insert("\\Quillon");
    auto definition = platform::fake::FakeScheduleService::NewDefinition();
    // The task is built through the same late-bound calls a real scheduler object takes. Type 0 is
    // an action that starts a program.
    auto action = platform::AsObject(
        platform::AsObject(definition->Get("Actions", {}))->Call("Create", {std::int64_t{0}}));
    // The task belongs to a copy of the program in another folder. Its argument carries the serial
    // number that is also the task's name.
    action->Put("Path", std::string("\"D:\\Old\\quillon.exe\""));
    action->Put("Arguments", std::string("DEVICE=S1"));
    scheduler.tasks["\\Quillon\\S1"] = {"S1", definition};

    // The qualified name calls the window's own repair and goes past the fixture's version, which
    // only records the call.
    t.form->TFormMain::RepairMonitoringTasks();
    // Waits for the worker, so the task can be read from this thread afterwards. The scheduler is
    // declared after t and is destroyed before it, so no worker may still be using it by then.
    t.form->FormDestroy();
    const auto it = scheduler.tasks.find("\\Quillon\\S1");
    ASSERT_NE(it, scheduler.tasks.end());
    // The actions count from 1. The new path is quoted because of the space in "Program Files".
    EXPECT_EQ(
        platform::fake::FakeScheduleService::Read(it->second.definition, "Actions.1.Path"),
        std::optional(platform::DispatchValue{std::string("\"C:\\Program Files\\Quillon\\quillon.exe\"")}));
}

// The stored folder ends with a backslash so that file names can be appended directly; the check
// for its existence leaves it out.
TEST(AppData, FolderBelowRoamingAppDataIsCreatedWithParents) {
    FormMainTest t;
    t.form->FormCreate();
    EXPECT_EQ(t.form->AppDataDir, "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\");
    EXPECT_TRUE(
        t.machine.files.DirectoryExists("C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon"));
}

TEST(AppData, ShellFolderWithTrailingBackslashGivesNoDoubleSeparator) {
    FormMainTest t;
    // The fake's folder already ends with a separator, as the root of a drive does. Only the path
    // is built here, and the window is not started.
    t.machine.files.specialFolders[app::kCsidlAppData] = "D:\\Profile\\";
    EXPECT_EQ(t.form->BuildAppDataDir(), "D:\\Profile\\Brevant Software\\Quillon\\");
}

TEST(AppData, FolderThatCannotBeCreatedDoesNotStopTheStart) {
    FormMainTest t;
    // The file has the name of the parent folder, so neither that folder nor the one below it can
    // be created. The path is kept all the same and the start goes on.
    t.machine.files.AddFile("C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software", "a file in the way");
    t.form->FormCreate();
    EXPECT_EQ(t.form->AppDataDir, "C:\\Users\\Ann\\AppData\\Roaming\\Brevant Software\\Quillon\\");
    EXPECT_FALSE(t.machine.files.DirectoryExists(t.form->AppDataDir));
    EXPECT_TRUE(t.form->LabelReport->Visible());
}

TEST(AppData, UnknownShellFolderLeavesItEmptyAndCreatesNothing) {
    FormMainTest t;
    t.machine.files.specialFolders.clear();
    t.form->FormCreate();
    EXPECT_EQ(t.form->AppDataDir, "");
    // Appending the program's folders to an unknown base would give a path at the root of the
    // current drive, so nothing may be created there.
    EXPECT_FALSE(t.machine.files.DirectoryExists("\\Brevant Software"));
}

// No stored value and an empty one are different cases: the first lets the system decide, the
// second is handed on as it is.
struct LanguageCase {
    const char* stored;  // nullptr: no value
    std::uint16_t systemLangId;
    const char* expected;
};

TEST(StartLanguage, StoredValueElseGermanSystemElseEnglish) {
    // The primary language is the low ten bits of the identifier: 0x0C07 & 0x3FF is 0x07, German,
    // while 0x0417 & 0x3FF is 0x17. A stored value wins over the system in both directions.
    const LanguageCase cases[] = {
        {nullptr, 0x0407, "de"},                           // German (Germany)
        {nullptr, 0x0C07, "de"},                           // German (Austria): same primary language
        {nullptr, 0x0807, "de"},                           // German (Switzerland)
        {nullptr, 0x0409, "en"}, {nullptr, 0x040C, "en"},  // French
        {nullptr, 0x0007, "de"},                           // neutral German
        {nullptr, 0x0417, "en"},  // primary 0x17 shares its low three bits with German but is not German
        {"fr", 0x0407, "fr"},    {"de", 0x0409, "de"},
        {"", 0x0407, ""},  // an empty value is passed on; applying it falls back to English
    };
    for (const LanguageCase& c : cases) {
        // A new fixture for each case, because the registry value and the recorded calls would
        // carry over into the next.
        FormMainTest t;
        t.machine.os.langId = c.systemLangId;
        if (c.stored != nullptr) {
            t.machine.registry.Set(RegRoot::CurrentUser, app::kProgramKey, "Language",
                                   platform::MakeString(c.stored));
        }
        t.form->FormCreate();
        // The language is the second step, after the crash reporter. at() throws if the start
        // never got that far, which fails the test instead of reading past the end.
        EXPECT_EQ(t.form->calls.at(1), std::string("SetLanguage ") + c.expected)
            << (c.stored ? c.stored : "(none)") << " " << c.systemLangId;
    }
}

TEST(StartLanguage, ProgramKeyIsCreatedAndAValueOfAnotherTypeIsIgnored) {
    FormMainTest t;
    t.machine.os.langId = 0x0407;
    EXPECT_FALSE(t.machine.registry.KeyExists(RegRoot::CurrentUser, app::kProgramKey));
    EXPECT_EQ(t.form->ChooseStartLanguage(), "de");
    EXPECT_TRUE(t.machine.registry.KeyExists(RegRoot::CurrentUser, app::kProgramKey));
    // A number under the same name is not taken for a language, so the German system decides
    // again.
    t.machine.registry.Set(RegRoot::CurrentUser, app::kProgramKey, "Language", platform::MakeDword(9));
    EXPECT_EQ(t.form->ChooseStartLanguage(), "de");
}

TEST(Dpi, PageButtonMarginsAndHintFontFollowTheMonitor) {
    FormMainTest t;
    // Set before FormCreate, so the start itself has to apply the scale. At 144 DPI the margin 58
    // becomes 87 and the font height 13 becomes 19.5, rounded to 20.
    t.form->SetDpi(144);  // window created on a 150 % monitor
    t.form->FormCreate();
    for (ui::TBmpButton* b : t.form->PageButtons()) {
        EXPECT_EQ(b->Margin(), 87) << b->Name();
    }
    EXPECT_EQ(t.form->AdvMetroHintMain->FontHeight(), 20);

    t.form->SetDpi(120);  // moved to a 125 % monitor
    for (ui::TBmpButton* b : t.form->PageButtons()) {
        // 58 * 1.25 is 72.5 and rounds up to 73.
        EXPECT_EQ(b->Margin(), 73) << b->Name();
    }
    // 13 * 1.25 is 16.25, hence 16. Scaling the 20 from the previous monitor would give 16.67 and
    // so 17: the sizes have to come from the values at 96 DPI.
    EXPECT_EQ(t.form->AdvMetroHintMain->FontHeight(), 16);

    t.form->SetDpi(96);
    EXPECT_EQ(t.form->RzBmpButtonGPU->Margin(), 58);
    EXPECT_EQ(t.form->AdvMetroHintMain->FontHeight(), 13);
}

}  // namespace
