// The monitor panel's handlers and the scheduled check, on a fake machine with a fake scheduler.
#include <gtest/gtest.h>

#include "app/monitoring_store.h"
#include "form_main_fixture.h"
#include "platform/fake/fake_schedule_service.h"

namespace {

using app::TMonitorAction;
using app::TMonitorData;

// Names both the registry record and the scheduled task. Some checks pass it in lower case on
// purpose.
constexpr char kSerial[] = "S3Z9NB0K";

// A form whose Drives page shows one drive and whose storage answers fixed health figures.
class MonitoringForm : public apptest::RecordingFormMain {
  public:
    using RecordingFormMain::RecordingFormMain;
    TShownDrive shown{"Samsung SSD 870", "SSD", kSerial};
    // Whether the drive was found, its operating hours, and the percentage of its life already
    // used, with -1 for not reported. Lifetime is shown and compared as what remains, so 60 here
    // means 40 % left.
    TDriveHealth health{true, 20000, 60};
    std::string askedSerial;
    TShownDrive ShownDrive() const override { return shown; }
    // The shared fixture only records the scheduled check; these tests run the real one.
    void RunScheduledCheck(const std::string& serial) override { app::TFormMain::RunScheduledCheck(serial); }
    TDriveHealth GetDriveHealthBySerial(const std::string& serial) override {
        askedSerial = serial;
        return health;
    }
};

// A registry whose writes can be made to fail. A refused write never reaches the base class, so
// the stored content stays as it was, while reads and deletions keep working.
struct FailingRegistry : platform::fake::FakeRegistry {
    bool failWrites = false;
    bool WriteValue(platform::RegRoot root, std::string_view path, std::string_view name,
                    const platform::RegValue& value) override {
        return !failWrites && FakeRegistry::WriteValue(root, path, name, value);
    }
};

// The form is declared last and therefore destroyed first, while the registry, scheduler and host
// it was given pointers to still exist.
struct Monitoring : ::testing::Test {
    apptest::FormMainTest t;
    FailingRegistry registry;
    platform::fake::FakeScheduleService scheduler;
    std::unique_ptr<MonitoringForm> form;

    // Connects the fakes before the form is constructed. Calling it again replaces only the form:
    // records, tasks, dialogs and counters from earlier calls remain, so loops have to clear what
    // they count.
    void Make(std::vector<std::string> arguments = {}) {
        t.machine.automation.scheduler = &scheduler;
        t.machine.environment.variables["USERNAME"] = "anna";
        t.machine.environment.variables["USERDOMAIN"] = "OFFICE";
        t.bundle.registry = &registry;
        form = std::make_unique<MonitoringForm>(t.bundle, std::move(arguments));
        form->SetHost(&t.host);
        // Each wait slice lets 25 ms pass on the fake clock.
        form->SleepSlice = [this](unsigned ms) { t.machine.clock.tick += ms; };
    }
    bool TaskExists() const { return scheduler.tasks.contains(std::string("\\Quillon\\") + kSerial); }
    bool RecordExists() const { return app::MonitoringRecordExists(registry, kSerial); }
    // Opens the panel for the shown drive and starts monitoring with the panel's start values.
    // These are enough for a record and a task, because the initial notification choice needs no
    // mail address.
    void OpenAndStart() {
        form->AdvSmoothButtonDrivesMonitoringCreateClick(*form);
        form->AdvSmoothButtonMonitorStartClick(*form->AdvSmoothButtonMonitorStart);
    }
};

// Follows the panel's choices into both stores. The data and notification indexes 1 and 2 become
// Lifetime and Both, while the interval index 1 is kept as it is in the record and turns into 8
// days in the task's trigger.
TEST_F(Monitoring, StartWritesTheRecordAndTheTaskTogether) {
    Make();
    form->AdvSmoothButtonDrivesMonitoringCreateClick(*form);
    EXPECT_EQ(form->LabelMonitorDeviceSerial->Caption(), kSerial);
    form->ElComboBoxMonitorData->SetItemIndex(1);
    form->ElEditMonitorValue->SetText("40");
    form->ElComboBoxMonitorInterval->SetItemIndex(1);
    form->ElComboBoxMonitorNotification->SetItemIndex(2);
    // The change handler decides whether the mail field is visible, so it runs before the field is
    // checked and filled.
    form->ElComboBoxMonitorNotificationChange(*form->ElComboBoxMonitorNotification);
    ASSERT_TRUE(form->ElEditMonitorMail->Visible());
    form->ElEditMonitorMail->SetText("anna+box@example.com");
    form->AdvSmoothButtonMonitorStartClick(*form->AdvSmoothButtonMonitorStart);

    const auto record = app::ReadMonitoringRecord(registry, kSerial);
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (app::TMonitoringRecord{"Samsung SSD 870", "SSD", TMonitorData::Lifetime, 40, 1,
                                               TMonitorAction::Both, "anna+box@example.com"}));
    ASSERT_TRUE(TaskExists());
    // begin() is the right task because the scheduler started empty and a single monitoring was
    // created.
    EXPECT_EQ(platform::fake::FakeScheduleService::Read(scheduler.tasks.begin()->second.definition,
                                                        "Triggers.1.DaysInterval"),
              std::optional(platform::DispatchValue{std::int64_t{8}}));
    EXPECT_TRUE(t.host.dialogs.empty());
    // Cancel ran: the panel is back at its start values.
    EXPECT_EQ(form->ElEditMonitorValue->Text(), "0");
    EXPECT_EQ(form->ElEditMonitorMail->Text(), "@");
    EXPECT_FALSE(form->ElEditMonitorMail->Visible());
    EXPECT_EQ(form->LabelMonitorDeviceSerial->Caption(), "");
}

// The address has nothing before the @, so it is refused before anything is stored. The field
// takes the focus with all 12 characters of "@example.com" selected, so the next key replaces the
// text.
TEST_F(Monitoring, InvalidMailBeepsFocusesAndStoresNothing) {
    Make();
    form->AdvSmoothButtonDrivesMonitoringCreateClick(*form);
    form->ElComboBoxMonitorNotification->SetItemIndex(1);
    form->ElComboBoxMonitorNotificationChange(*form->ElComboBoxMonitorNotification);
    form->ElEditMonitorMail->SetText("@example.com");
    form->AdvSmoothButtonMonitorStartClick(*form->AdvSmoothButtonMonitorStart);
    EXPECT_EQ(t.host.beeps, 1);
    EXPECT_EQ(form->FocusedControl(), form->ElEditMonitorMail);
    EXPECT_EQ(form->ElEditMonitorMail->SelLength(), 12u);
    EXPECT_FALSE(RecordExists());
    EXPECT_FALSE(TaskExists());
}

// Typing and pasting go through the same digit filter: "x9y8z7" replaces the selection with "987"
// and leaves the caret behind the third digit. The length stops at 9 digits, which keeps the value
// within a 32-bit integer. A blank field turns into "0" when it is left.
TEST_F(Monitoring, ThresholdFieldKeepsDigits) {
    Make();
    ui::TEdit& edit = *form->ElEditMonitorValue;
    edit.SetText("");
    for (const char* key : {"1", "a", "2", "-", "3"}) {
        edit.KeyPress(key);
    }
    EXPECT_EQ(edit.Text(), "123");
    edit.SelectAll();
    edit.InsertText("x9y8z7");  // paste
    EXPECT_EQ(edit.Text(), "987");
    EXPECT_EQ(edit.SelStart(), 3u);
    edit.SetText("");
    edit.InsertText("12345678901");
    EXPECT_EQ(edit.Text(), "123456789");
    edit.SetText(" ");
    edit.Exit();
    EXPECT_EQ(edit.Text(), "0");
}

// After each failure the record and the task either both exist or neither does.
TEST_F(Monitoring, RecordAndTaskNeverDisagree) {
    struct Case {
        const char* what;
        bool registryFails, registrationFails, schedulerStopped;
    };
    // The three failures strike at different points of the start, so whichever half was already
    // written has to be taken back.
    const Case cases[] = {
        {"registry write fails", true, false, false},
        {"task registration fails", false, true, false},
        {"scheduler not running", false, false, true},
    };
    for (const Case& c : cases) {
        Make();
        registry.failWrites = c.registryFails;
        scheduler.failRegistration = c.registrationFails;
        scheduler.running = !c.schedulerStopped;
        // The host outlives each form, so old dialogs must go before exactly one is expected for
        // this case.
        t.host.dialogs.clear();
        OpenAndStart();
        EXPECT_FALSE(RecordExists()) << c.what;
        EXPECT_FALSE(TaskExists()) << c.what;
        ASSERT_EQ(t.host.dialogs.size(), 1u) << c.what;
        EXPECT_EQ(t.host.dialogs[0].content, form->Message(app::TMessage::MonitoringTaskFailedBefore) +
                                                 "Samsung SSD 870" +
                                                 form->Message(app::TMessage::MonitoringTaskFailedAfter));
        // The next round's Make builds a form on these same fakes, so they have to work again
        // first.
        registry.failWrites = false;
        scheduler.failRegistration = false;
        scheduler.running = true;
    }
}

// A stopped scheduler keeps the task from being deleted, and the record must then stay too, or a
// task would run without one. Once the scheduler is back, a second attempt removes both. The
// dialog count stays at 1 to the end, so neither the successful removal nor the one without a task
// reports anything.
TEST_F(Monitoring, RemovalDeletesBothOrReports) {
    Make();
    OpenAndStart();
    ASSERT_TRUE(RecordExists() && TaskExists());
    scheduler.running = false;  // the task cannot be deleted: both stay, the user is told
    form->AdvSmoothButtonDrivesMonitoringDeleteClick(*form);
    EXPECT_TRUE(RecordExists() && TaskExists());
    EXPECT_EQ(t.host.dialogs.size(), 1u);
    scheduler.running = true;
    form->AdvSmoothButtonDrivesMonitoringDeleteClick(*form);
    EXPECT_FALSE(RecordExists() || TaskExists());
    // A task that is already gone: the record goes quietly.
    ASSERT_TRUE(app::WriteMonitoringRecord(registry, kSerial, {}));
    form->AdvSmoothButtonDrivesMonitoringDeleteClick(*form);
    EXPECT_FALSE(RecordExists());
    EXPECT_EQ(t.host.dialogs.size(), 1u);
}

// What a check does once the threshold is reached. With the panel shown the program stays open for
// the user to read it; with mail alone nothing is left to show, so it ends.
struct CheckCase {
    TMonitorAction action;
    bool panelShown, requestSent, ends;
};

TEST_F(Monitoring, ScheduledCheckByAction) {
    const CheckCase cases[] = {
        {TMonitorAction::Program, true, false, false},
        {TMonitorAction::Mail, false, true, true},
        {TMonitorAction::Both, true, true, false},
    };
    for (const CheckCase& c : cases) {
        // Host and machine are shared by all rounds, so the counter and the recorded transfers
        // start afresh for each action.
        t.host.terminateCount = 0;
        t.machine.http.transfers.clear();
        t.machine.system.internetConnected = true;
        // The argument is lower case while the record is stored in upper case. Finding and
        // removing the monitoring must ignore case, whereas the panel shows the serial as it was
        // passed.
        Make({"DEVICE=s3z9nb0k"});
        // The threshold equals the 20000 hours reported below, which fixes the boundary: reaching
        // the value is enough, it need not be exceeded.
        ASSERT_TRUE(app::WriteMonitoringRecord(
            registry, kSerial,
            {"Samsung SSD 870", "SSD", TMonitorData::Hours, 20000, 0, c.action, "a+b@c.de"}));
        const app::TMonitoringTaskContext context{&t.machine.automation, &t.machine.environment, 0,
                                                  "C:\\Quillon\\quillon.exe", 0};
        ASSERT_TRUE(app::CreateMonitoringTask(context, kSerial, 1));
        form->health = {true, 20000, -1};
        form->RunScheduledCheck("s3z9nb0k");
        EXPECT_EQ(form->LabelNotificationDeviceSerial->Caption() == "s3z9nb0k", c.panelShown);
        EXPECT_EQ(!t.machine.http.transfers.empty(), c.requestSent);
        EXPECT_EQ(t.host.terminateCount > 0, c.ends);
        // Monitoring reports once. Whatever the action, the record and the task are gone after a
        // threshold has been reached, so the next scheduled day does not repeat the message.
        EXPECT_FALSE(RecordExists());
        EXPECT_FALSE(TaskExists());
        if (c.panelShown) {
            EXPECT_EQ(form->LabelNotificationDataHours->Caption(), "20000");
            // The lifetime the drive does not report is unknown, not 100 % minus -1.
            EXPECT_EQ(form->LabelNotificationDataPercentage->Caption(),
                      form->Message(app::TMessage::ValueUnknown));
            // Just the figure that triggered the check is marked as reached.
            EXPECT_TRUE(form->LabelNotificationReachedHours->Visible());
            EXPECT_FALSE(form->LabelNotificationReachedPercentage->Visible());
        }
        if (c.requestSent) {
            const auto& request = t.machine.http.transfers[0]->request;
            // The plus sign must be escaped as %2B, since a bare + in a query is commonly read as
            // a space and the mail would go to another address.
            EXPECT_NE(request.url.find("?recipient=a%2Bb%40c.de&language="), std::string::npos)
                << request.url;
            EXPECT_NE(request.url.find("&value=20000&hash="), std::string::npos) << request.url;
            EXPECT_EQ(request.userName, "api");
            // No answer within the wait: the error dialog, and the monitoring is still removed.
            ASSERT_EQ(t.host.dialogs.size(), 1u);
            EXPECT_EQ(t.host.dialogs[0].instruction, form->Message(app::TMessage::NotificationFailed));
            // The wait ends because SleepSlice moves the fake clock forward. The transfer still
            // pending at that moment has to be aborted and not left running.
            EXPECT_TRUE(t.machine.http.transfers[0]->aborted);
        }
        t.host.dialogs.clear();
    }
}

// Remaining lifetime counts down, so it triggers at or below the threshold: 100 - 60 = 40 is still
// above 39. In that case, and when the drive cannot be found, the program ends without a message
// and keeps the monitoring for the next run.
TEST_F(Monitoring, ScheduledCheckBelowThresholdOrUnknownDriveEndsQuietly) {
    Make({"DEVICE=" + std::string(kSerial)});
    ASSERT_TRUE(app::WriteMonitoringRecord(
        registry, kSerial, {"M", "SSD", TMonitorData::Lifetime, 39, 0, TMonitorAction::Program, "@"}));
    form->health = {true, 100, 60};  // 40 % left, threshold 39
    form->RunScheduledCheck(kSerial);
    EXPECT_EQ(t.host.terminateCount, 1);
    EXPECT_TRUE(RecordExists());
    form->health = {false, 0, -1};
    form->RunScheduledCheck(kSerial);
    // The counter carries on from the first check, so 2 means that each check ended the program
    // once.
    EXPECT_EQ(t.host.terminateCount, 2);
    EXPECT_TRUE(RecordExists());
    EXPECT_TRUE(t.host.dialogs.empty());
}

// A task may start the program after its record has disappeared. The user is told, and the program
// ends instead of staying open without a result.
TEST_F(Monitoring, ScheduledCheckWithoutRecordReportsAndEnds) {
    Make({"DEVICE=" + std::string(kSerial)});
    form->RunScheduledCheck(kSerial);
    ASSERT_EQ(t.host.dialogs.size(), 1u);
    EXPECT_EQ(t.host.dialogs[0].instruction, form->Message(app::TMessage::MonitoringKeyMissing));
    EXPECT_EQ(t.host.terminateCount, 1);
}

// The default health leaves 100 - 60 = 40 %, exactly the threshold, so the lifetime check triggers
// at equality as well.
TEST_F(Monitoring, AcceptedMailNeedsNoDialog) {
    t.machine.system.internetConnected = true;
    Make({"DEVICE=" + std::string(kSerial)});
    ASSERT_TRUE(app::WriteMonitoringRecord(
        registry, kSerial, {"Disk #1", "HDD", TMonitorData::Lifetime, 40, 0, TMonitorAction::Mail, "x@y.z"}));
    // The service answers during the wait.
    t.dispatcher.onPump = [this] {
        // The wait pumps messages repeatedly. Checking completed makes sure the transfer is
        // answered a single time, and the empty check covers pumps before the request exists.
        if (!t.machine.http.transfers.empty() && !t.machine.http.transfers[0]->completed) {
            platform::HttpResult ok;
            ok.ok = true;
            ok.status = 200;
            ok.body = "{\"result\":true}";
            t.machine.http.Complete(0, ok);
        }
    };
    form->RunScheduledCheck(kSerial);
    EXPECT_TRUE(t.host.dialogs.empty());
    // Both values need escaping: "Disk #1" becomes Disk%20%231, as a bare # would cut off the rest
    // of the query, and the percent sign in "40%" becomes %25. Hours are sent without a unit.
    EXPECT_NE(t.machine.http.transfers[0]->request.url.find("&device=Disk%20%231&"), std::string::npos);
    EXPECT_NE(t.machine.http.transfers[0]->request.url.find("&value=40%25&"), std::string::npos);
    EXPECT_EQ(t.host.terminateCount, 1);
    EXPECT_FALSE(RecordExists());
}

}  // namespace
