// Drive monitoring against the real task scheduler: tasks the program registers are read back
// through the scheduler's typed interfaces, the repair at start and the scheduled run are checked
// with the real program, and the monitor panel is driven through the automation pipe.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "app/monitoring_rules.h"
#include "app/monitoring_store.h"
#include "app/monitoring_tasks.h"
#include "core/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/make_platform.h"
#include "platform/win32/wide.h"
#include "task_scheduler_reader.h"
#include "ui/automation_protocol.h"
#include "ui/win32/automation_client.h"
#include "wine/captured_machines.h"
#include "wine/program_under_test.h"

namespace {

using monitoring::wine::ReadTask;
using monitoring::wine::TaskNames;
using monitoring::wine::TTaskValues;
using platform::win32::Narrow;
using platform::win32::Widen;

constexpr unsigned kStartTimeoutMs = testing_wine::kProgramStartTimeoutMs;
constexpr unsigned kRequestTimeoutMs = testing_wine::kProgramRequestTimeoutMs;

std::string FullPath(const std::wstring& relative) {
    wchar_t buffer[MAX_PATH * 2] = {};
    const DWORD length = ::GetFullPathNameW(relative.c_str(), MAX_PATH * 2, buffer, nullptr);
    return Narrow(std::wstring_view(buffer, length));
}

// The program the tests start, as a task's path names it.
std::string ProgramPath() {
    return FullPath(L"..\\bin\\quillon.exe");
}

// Wine's scheduler (8.0) keeps neither the principal, the idle settings and the instance policy nor
// the triggers and the program action of a task: its setters of the principal and its idle settings
// are stubs, and the task file it writes holds an empty <Triggers/> and <Exec/>. Those values are
// checked only on Windows.
bool UnderWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The text of the first <tag> element of the task file; "<none>" when there is none.
std::wstring Element(const std::wstring& xml, const std::wstring& tag) {
    const std::wstring open = L"<" + tag + L">";
    const std::size_t start = xml.find(open);
    const std::size_t end = start == std::wstring::npos ? start : xml.find(L"</" + tag + L">", start);
    return end == std::wstring::npos ? L"<none>" : xml.substr(start + open.size(), end - start - open.size());
}

core::DateTime At(int year, int month, int day, int hour, int minute) {
    return core::EncodeDateTime({year, month, day, hour, minute, 0, 0}).value_or(0);
}

class MonitoringWine : public ::testing::Test {
  protected:
    void SetUp() override {
        // What the monitoring code logs shows beside a failure.
        core::log::AddSink([](core::log::Level, std::string_view line) {
            std::fprintf(stderr, "log: %.*s\n", static_cast<int>(line.size()), line.data());
        });
        std::string failure;
        ASSERT_TRUE(monitoring::wine::StartScheduleService(failure)) << failure;
        owner_ = platform::win32::MakeWin32Platform();
        platform_ = owner_->Get();
    }

    void TearDown() override {
        program_.End();
        testing_wine::RemoveCapturedMachines();
        for (const std::string& serial : serials_) {
            app::DeleteMonitoringTask(Context(), serial);
            app::DeleteMonitoringRecord(*platform_.registry, serial);
        }
        core::log::Reset();
    }

    app::TMonitoringTaskContext Context(std::string programPath = ProgramPath(), int runLevel = 0,
                                        core::DateTime now = At(2026, 3, 31, 9, 0)) {
        app::TMonitoringTaskContext context;
        context.automation = platform_.automation;
        context.environment = platform_.environment;
        context.now = now;
        context.programPath = std::move(programPath);
        context.runLevel = runLevel;
        return context;
    }

    // A serial of this test run; removed again at the end whatever happens.
    std::string Serial(const char* stem) {
        std::string serial = std::string(stem) + std::to_string(::GetCurrentProcessId());
        serials_.push_back(serial);
        return serial;
    }

    std::string User() const {
        return platform_.environment->GetVariable("USERDOMAIN").value_or("") + "\\" +
               platform_.environment->GetVariable("USERNAME").value_or("");
    }

    // `capturedDrives`: a captured machine (tests/machines) whose drives stand in for Wine's disk,
    // which reports no serial number.
    void StartProgram(const std::wstring& arguments, bool automation, const char* capturedDrives = nullptr) {
        std::vector<std::pair<std::wstring, std::wstring>> environment;
        if (capturedDrives) {
            environment.emplace_back(L"QUILLON_CAPTURED_DEVICES",
                                     testing_wine::CapturedMachineInProgramFolder(capturedDrives));
        }
        ASSERT_TRUE(program_.Start(arguments, automation, environment));
    }
    ui::automation::TAnswer Ask(const std::string& request, unsigned timeoutMs = kRequestTimeoutMs) {
        return program_.Ask(request, timeoutMs);
    }
    std::map<std::string, ui::automation::TItem> List() { return program_.List(); }
    std::string WaitForCaption(const std::string& name) { return program_.WaitForCaption(name); }
    void QuitProgram() { program_.Quit(); }

    std::unique_ptr<platform::win32::PlatformOwner> owner_;
    platform::Platform platform_;
    std::vector<std::string> serials_;
    testing_wine::TProgramUnderTest program_;
};

// Every value the program puts into a task, read back through the scheduler's own interfaces.
TEST_F(MonitoringWine, RegisteredTaskCarriesEveryValueAndRemovalLeavesNoTask) {
    const struct {
        int days;
        core::DateTime now;
        int runLevel;
        const wchar_t* date;
        const wchar_t* start;
    } cases[] = {
        {1, At(2026, 5, 12, 7, 0), 0, L"2026-05-12T07:00:00", L"2026-05-12T08:00:00"},
        {8, At(2026, 5, 12, 9, 0), 1, L"2026-05-12T09:00:00", L"2026-05-13T08:00:00"},
        {31, At(2026, 12, 31, 23, 30), 0, L"2026-12-31T23:30:00", L"2027-01-01T08:00:00"},
    };
    const std::string serial = Serial("WD-WX41A7");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        ASSERT_TRUE(app::CreateMonitoringTask(Context(ProgramPath(), c.runLevel, c.now), serial, c.days));
        std::string failure;
        const std::optional<TTaskValues> task = ReadTask(Widen(serial), failure);
        ASSERT_TRUE(task) << failure;
        SCOPED_TRACE(Narrow(task->xml));
        if (UnderWine()) {
            // Wine reads back only part of the settings it stores: its task file is the record.
            const struct {
                const wchar_t* tag;
                const wchar_t* value;
            } stored[] = {{L"Enabled", L"true"},
                          {L"StartWhenAvailable", L"true"},
                          {L"Hidden", L"false"},
                          {L"DisallowStartIfOnBatteries", L"false"},
                          {L"StopIfGoingOnBatteries", L"false"},
                          {L"AllowHardTerminate", L"true"},
                          {L"AllowStartOnDemand", L"true"},
                          {L"ExecutionTimeLimit", L"PT0S"},
                          {L"RunOnlyIfNetworkAvailable", L"false"},
                          {L"RunOnlyIfIdle", L"false"},
                          {L"WakeToRun", L"false"},
                          {L"Priority", L"7"},
                          {L"Date", c.date},
                          {L"Author", nullptr},
                          {L"Description", L"Runs Quillon to check a specific drive."}};
            for (const auto& e : stored) {
                const std::wstring expected = e.value ? std::wstring(e.value) : Widen(User());
                EXPECT_EQ(Element(task->xml, e.tag), expected) << Narrow(e.tag);
            }
            continue;
        }
        EXPECT_EQ(task->author, Widen(User()));
        EXPECT_EQ(task->description, L"Runs Quillon to check a specific drive.");
        EXPECT_EQ(task->date, c.date);
        EXPECT_TRUE(task->enabled);
        EXPECT_TRUE(task->startWhenAvailable);
        EXPECT_FALSE(task->hidden);
        EXPECT_FALSE(task->disallowOnBatteries);
        EXPECT_FALSE(task->stopOnBatteries);
        EXPECT_TRUE(task->allowHardTerminate);
        EXPECT_TRUE(task->allowDemandStart);
        EXPECT_EQ(task->executionTimeLimit, L"PT0S");
        EXPECT_FALSE(task->runOnlyIfNetwork);
        EXPECT_FALSE(task->runOnlyIfIdle);
        EXPECT_FALSE(task->wakeToRun);
        EXPECT_EQ(task->priority, 7);
        EXPECT_EQ(task->userId, Widen(User()));
        EXPECT_EQ(task->logonType, 3);
        EXPECT_EQ(task->runLevel, c.runLevel);
        EXPECT_EQ(task->multipleInstances, 2);
        EXPECT_FALSE(task->stopOnIdleEnd);
        EXPECT_FALSE(task->restartOnIdle);
        ASSERT_EQ(task->triggerCount, 1);
        EXPECT_EQ(task->triggerType, 2);
        EXPECT_TRUE(task->triggerEnabled);
        EXPECT_EQ(task->daysInterval, c.days);
        EXPECT_EQ(task->startBoundary, c.start);
        ASSERT_EQ(task->actionCount, 1);
        EXPECT_EQ(task->actionType, 0);
        EXPECT_EQ(task->path, Widen("\"" + ProgramPath() + "\""));
        EXPECT_EQ(task->arguments, Widen("DEVICE=" + serial));
    }

    EXPECT_EQ(app::DeleteMonitoringTask(Context(), serial), app::TTaskRemoval::Removed);
    std::string failure;
    EXPECT_FALSE(ReadTask(Widen(serial), failure));
    EXPECT_EQ(app::DeleteMonitoringTask(Context(), serial), app::TTaskRemoval::NotPresent);
}

// A task left by a copy of the program in another folder points at this copy after it starts.
TEST_F(MonitoringWine, InteractiveStartRecreatesTasksOfAMovedProgram) {
    if (UnderWine()) {
        GTEST_SKIP() << "Wine's scheduler does not keep a task's program path, so no task looks stale";
    }
    const std::string serial = Serial("S3Z9NB0K");
    const std::string oldCopy = "C:\\Old Place\\Quillon\\quillon.exe";
    ASSERT_TRUE(app::CreateMonitoringTask(Context(oldCopy, 0, At(2026, 2, 2, 10, 0)), serial, 31));
    std::string failure;
    ASSERT_EQ(ReadTask(Widen(serial), failure).value_or(TTaskValues{}).path, Widen("\"" + oldCopy + "\""))
        << failure;

    StartProgram(L"", true);
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);
    const std::optional<TTaskValues> task = ReadTask(Widen(serial), failure);
    ASSERT_TRUE(task) << failure;
    EXPECT_EQ(task->path, Widen("\"" + ProgramPath() + "\""));
    EXPECT_EQ(task->arguments, Widen("DEVICE=" + serial));
    EXPECT_EQ(task->daysInterval, 31) << "the interval survives the repair";
    QuitProgram();
}

// The scheduled run for a drive that is not present ends without a window and keeps record and
// task for the next start.
TEST_F(MonitoringWine, ScheduledRunForAnAbsentDriveEndsSilentlyAndKeepsRecordAndTask) {
    const std::string serial = Serial("ABSENT");
    app::TMonitoringRecord record;
    record.Device = "Absent Disk";
    ASSERT_TRUE(app::WriteMonitoringRecord(*platform_.registry, serial, record));
    ASSERT_TRUE(app::CreateMonitoringTask(Context(), serial, 1));

    StartProgram(Widen(" DEVICE=" + serial), false);
    ASSERT_EQ(::WaitForSingleObject(program_.Process(), kStartTimeoutMs), WAIT_OBJECT_0)
        << "the check did not end";
    DWORD exitCode = 1;
    ::GetExitCodeProcess(program_.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    std::string failure;
    EXPECT_TRUE(ReadTask(Widen(serial), failure)) << failure;
    EXPECT_TRUE(app::MonitoringRecordExists(*platform_.registry, serial));
}

// With the schedule service stopped no task can be registered, and none appears later.
TEST_F(MonitoringWine, StoppedSchedulerRegistersNoTask) {
    if (UnderWine()) {
        GTEST_SKIP() << "Wine's schedule service accepts no stop request";
    }
    const std::string serial = Serial("STOPPED");
    std::string failure;
    ASSERT_TRUE(monitoring::wine::StopScheduleService(failure)) << failure;
    const bool created = app::CreateMonitoringTask(Context(), serial, 1);
    ASSERT_TRUE(monitoring::wine::StartScheduleService(failure)) << failure;
    EXPECT_FALSE(created);
    const std::optional<std::wstring> names = TaskNames(failure);
    ASSERT_TRUE(names) << failure;
    EXPECT_EQ(names->find(Widen(serial)), std::wstring::npos) << Narrow(*names);
}

// Subkeys and values under the monitoring key; 0 when the key does not exist.
DWORD MonitoringEntries() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brevant\\Quillon\\Monitoring", 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return 0;
    }
    DWORD subKeys = 0, values = 0;
    ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values, nullptr, nullptr,
                       nullptr, nullptr);
    ::RegCloseKey(key);
    return subKeys + values;
}

// Wine's own disk reports no serial number: the Drives page offers no monitoring for it and says
// why (record and task are named by the serial). A program with administrator rights (every one
// under Wine) ignores captured drives outside its folder.
TEST_F(MonitoringWine, DriveWithoutSerialOffersNoMonitoringThroughThePipe) {
    const std::wstring outside = testing_wine::SourcePath("machines/two-drives");
    ASSERT_TRUE(program_.Start(L"", true, {{L"QUILLON_CAPTURED_DEVICES", outside}}));
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);
    ASSERT_TRUE(Ask("click RzBmpButtonDrives").ok);
    ASSERT_FALSE(WaitForCaption("LabelDrivesInfoModel").empty()) << "the Drives page shows a drive";
    auto items = List();
    if (platform_.machine->IsElevatedAdministrator()) {
        EXPECT_NE(items["LabelDrivesInfoModel"].caption, "KINGSTON SA400S37240G") << "captured drives taken";
    }
    const bool hasSerial = !items["LabelDrivesInfoSerial"].caption.value_or("").empty();
    EXPECT_EQ(items["AdvSmoothButtonDrivesMonitoringCreate"].visible, hasSerial);
    EXPECT_EQ(items["LabelDrivesMonitoringUnavailable"].visible, !hasSerial);
    EXPECT_FALSE(items["AdvSmoothButtonDrivesMonitoringDelete"].visible);
    QuitProgram();
}

// The Drives page's monitoring through the window, on a captured drive with a serial number: the
// panel takes the shown drive, the threshold field keeps digits only, and starting stores record
// and task together; removing takes both away.
TEST_F(MonitoringWine, MonitorPanelThroughThePipeStoresRecordAndTaskTogether) {
    ASSERT_EQ(MonitoringEntries(), 0u) << "a record of an earlier run is left";
    StartProgram(L"", true, "two-drives");
    ASSERT_TRUE(
        Ask("wait-visible RzPanelSystem " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000).ok);
    ASSERT_TRUE(Ask("click RzBmpButtonDrives").ok);
    const std::string model = WaitForCaption("LabelDrivesInfoModel");
    auto items = List();
    const std::string serial = items["LabelDrivesInfoSerial"].caption.value_or("");
    ASSERT_FALSE(model.empty()) << "the Drives page shows a drive";
    ASSERT_FALSE(serial.empty()) << "the captured drive has a serial number";
    serials_.push_back(serial);
    ASSERT_TRUE(items["AdvSmoothButtonDrivesMonitoringCreate"].visible);
    EXPECT_FALSE(items["LabelDrivesMonitoringUnavailable"].visible);

    const auto open = Ask("click AdvSmoothButtonDrivesMonitoringCreate");
    ASSERT_TRUE(open.ok) << open.payload;
    items = List();
    ASSERT_TRUE(items["RzPanelMonitor"].visible);
    EXPECT_EQ(items["LabelMonitorDeviceName"].caption, model);
    EXPECT_EQ(items["LabelMonitorDeviceSerial"].caption, serial);
    EXPECT_TRUE(items["ElEditMonitorValue"].visible);
    EXPECT_FALSE(items["ElEditMonitorMail"].visible) << "notification in the program needs no address";

    // Typed or pasted text alike: only the digits stay, in order.
    ASSERT_TRUE(Ask("set ElEditMonitorValue Text 4a0x00").ok);
    EXPECT_EQ(List()["ElEditMonitorValue"].caption, "4000");
    EXPECT_FALSE(Ask("set NoSuchComponent Text 1").ok);

    wchar_t shot[MAX_PATH];
    ::GetFullPathNameW(L"..\\monitor-panel-test.png", MAX_PATH, shot, nullptr);
    EXPECT_TRUE(Ask("screenshot " + Narrow(shot)).ok);

    const auto start = Ask("click AdvSmoothButtonMonitorStart");
    ASSERT_TRUE(start.ok) << start.payload;
    std::string failure;
    const std::optional<TTaskValues> task = ReadTask(Widen(serial), failure);
    ASSERT_TRUE(task) << failure;
    const std::optional<app::TMonitoringRecord> record =
        app::ReadMonitoringRecord(*platform_.registry, serial);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Value, 4000u);
    EXPECT_EQ(record->Device, model);
    items = List();
    EXPECT_TRUE(items["AdvSmoothButtonDrivesMonitoringDelete"].visible);
    EXPECT_FALSE(items["AdvSmoothButtonDrivesMonitoringCreate"].visible);

    ASSERT_TRUE(Ask("click AdvSmoothButtonDrivesMonitoringDelete").ok);
    EXPECT_FALSE(ReadTask(Widen(serial), failure));
    EXPECT_FALSE(app::MonitoringRecordExists(*platform_.registry, serial));
    EXPECT_TRUE(List()["AdvSmoothButtonDrivesMonitoringCreate"].visible);
    QuitProgram();
}

// The scheduled check of a captured drive whose threshold is reached: the notification panel shows
// the drive with the reached value, and record and task are gone afterwards.
TEST_F(MonitoringWine, ScheduledRunWithReachedThresholdNotifiesAndEndsTheMonitoring) {
    // The first drive of the capture has 9002 operating hours; the serial's case does not matter.
    const std::string serial = "50026b7782159949";
    serials_.push_back(serial);
    app::TMonitoringRecord record;
    record.Device = "KINGSTON SA400S37240G";
    record.Type = "SSD";
    record.Data = app::TMonitorData::Hours;
    record.Value = 9000;
    record.Action = app::TMonitorAction::Program;
    ASSERT_TRUE(app::WriteMonitoringRecord(*platform_.registry, serial, record));
    ASSERT_TRUE(app::CreateMonitoringTask(Context(), serial, 8));

    StartProgram(Widen(" DEVICE=" + serial), true, "two-drives");
    ASSERT_TRUE(
        Ask("wait-visible RzPanelNotification " + std::to_string(kStartTimeoutMs), kStartTimeoutMs + 10000)
            .ok);
    auto items = List();
    EXPECT_EQ(items["LabelNotificationDeviceName"].caption, record.Device);
    EXPECT_EQ(items["LabelNotificationDeviceSerial"].caption, serial);
    EXPECT_EQ(items["LabelNotificationDataHours"].caption, "9002");
    // Remaining life of an ATA drive comes from the disk-health library, which reads the real
    // devices: unknown here.
    EXPECT_NE(items["LabelNotificationDataPercentage"].caption.value_or("101%"), "101%");
    EXPECT_TRUE(items["LabelNotificationReachedHours"].visible);
    EXPECT_FALSE(items["LabelNotificationReachedPercentage"].visible);

    wchar_t shot[MAX_PATH];
    ::GetFullPathNameW(L"..\\notification-panel-test.png", MAX_PATH, shot, nullptr);
    EXPECT_TRUE(Ask("screenshot " + Narrow(shot)).ok);

    std::string failure;
    EXPECT_FALSE(ReadTask(Widen(serial), failure)) << "the task ends with the notification";
    EXPECT_FALSE(app::MonitoringRecordExists(*platform_.registry, serial));
    QuitProgram();
}

}  // namespace
