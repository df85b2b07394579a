/*
 * Checks how scheduled monitoring tasks are created, deleted and repaired, and how monitoring
 * records are kept in the registry, with in-memory fakes in place of the system. The fixture puts
 * a fake scheduler behind the automation object and fills a context with a fixed user, time and
 * program path. Tests pass that context to the app functions, then look in the scheduler's task
 * map, whose keys are the folder "\Quillon\" followed by the serial. The record test stands apart
 * from the fixture and brings its own registry, which can be told to refuse writes.
 */
#include "app/monitoring_tasks.h"

#include <gtest/gtest.h>

#include "app/monitoring_store.h"
#include "platform/fake/fake_automation.h"
#include "platform/fake/fake_environment.h"
#include "platform/fake/fake_registry.h"
#include "platform/fake/fake_schedule_service.h"

namespace {

using platform::DispatchValue;
using platform::fake::FakeScheduleService;

struct MonitoringTasks : ::testing::Test {
    platform::fake::FakeAutomation automation;
    platform::fake::FakeEnvironment environment;
    FakeScheduleService scheduler;
    app::TMonitoringTaskContext context;

    // The context holds plain pointers to the fixture's own members, so both live equally long.
    // The test framework builds a new fixture for each test, so a test may change the fakes
    // without putting them back.
    void SetUp() override {
        automation.scheduler = &scheduler;
        // These two values come back joined as "OFFICE\anna" in the task's author and user id.
        environment.variables["USERNAME"] = "anna";
        environment.variables["USERDOMAIN"] = "OFFICE";
        context.automation = &automation;
        context.environment = &environment;
        // The last day of a month, so that a start on the following day has to roll over: 31 May
        // 09:15:07 gives a first start at 2026-06-01T08:00:00.
        context.now = *core::EncodeDateTime({2026, 5, 31, 9, 15, 7, 0});
        // The folder name contains a space, which is why the registered action must hold this path
        // in quotes.
        context.programPath = "C:\\Program Files\\Quillon\\quillon.exe";
        context.runLevel = 1;
    }
    // Gives null for a task that is not there, so a test asserts the result before reading several
    // values from it. The shared pointer keeps the definition readable even if the task is
    // replaced later.
    std::shared_ptr<platform::fake::FakeDispatch> Definition(const std::string& serial) {
        const auto it = scheduler.tasks.find("\\Quillon\\" + serial);
        return it == scheduler.tasks.end() ? nullptr : it->second.definition;
    }
    // A task as another copy of the program registered it.
    void PlaceTask(const std::string& name, const std::string& path, const std::string& arguments, int days) {
        // The task goes straight into the map and not through registration, so the folder has to
        // be added by hand.
        scheduler.folders.insert("\\Quillon");
        auto definition = FakeScheduleService::NewDefinition();
        // The same trigger type, 2, that the registration test expects of a task made by the
        // program itself.
        auto trigger = platform::AsObject(
            platform::AsObject(definition->Get("Triggers", {}))->Call("Create", {std::int64_t{2}}));
        trigger->Put("DaysInterval", std::int64_t{days});
        auto action = platform::AsObject(
            platform::AsObject(definition->Get("Actions", {}))->Call("Create", {std::int64_t{0}}));
        action->Put("Path", path);
        action->Put("Arguments", arguments);
        scheduler.tasks["\\Quillon\\" + name] = {name, definition};
    }
};

TEST_F(MonitoringTasks, RegistersEveryValueAndRunsOnce) {
    ASSERT_TRUE(app::CreateMonitoringTask(context, "S3Z9NB0K", 31));
    const auto definition = Definition("S3Z9NB0K");
    ASSERT_TRUE(definition);
    // Each name is a path through the definition's objects. A number in it picks an item of a
    // collection counted from 1, so "Triggers.1.DaysInterval" is the interval of the first
    // trigger. Values are written with their exact type, for example std::int64_t{1} for a number
    // but true for a switch.
    const std::pair<const char*, DispatchValue> expected[] = {
        {"RegistrationInfo.Author", std::string("OFFICE\\anna")},
        {"RegistrationInfo.Description", std::string("Runs Quillon to check a specific drive.")},
        {"RegistrationInfo.Date", std::string("2026-05-31T09:15:07")},
        {"Principal.UserId", std::string("OFFICE\\anna")},
        {"Principal.LogonType", std::int64_t{3}},
        {"Principal.RunLevel", std::int64_t{1}},
        {"Settings.Enabled", true},
        {"Settings.StartWhenAvailable", true},
        {"Settings.Hidden", false},
        {"Settings.DisallowStartIfOnBatteries", false},
        {"Settings.StopIfGoingOnBatteries", false},
        {"Settings.AllowHardTerminate", true},
        {"Settings.AllowDemandStart", true},
        {"Settings.ExecutionTimeLimit", std::string("PT0S")},
        {"Settings.MultipleInstances", std::int64_t{2}},
        {"Settings.RunOnlyIfNetworkAvailable", false},
        {"Settings.RunOnlyIfIdle", false},
        {"Settings.WakeToRun", false},
        {"Settings.Priority", std::int64_t{7}},
        {"Settings.IdleSettings.StopOnIdleEnd", false},
        {"Settings.IdleSettings.RestartOnIdle", false},
        {"Triggers.Count", std::int64_t{1}},
        {"Triggers.1.Type", std::int64_t{2}},
        {"Triggers.1.Enabled", true},
        {"Triggers.1.DaysInterval", std::int64_t{31}},
        {"Triggers.1.StartBoundary", std::string("2026-06-01T08:00:00")},
        {"Actions.Count", std::int64_t{1}},
        {"Actions.1.Type", std::int64_t{0}},
        {"Actions.1.Path", std::string("\"C:\\Program Files\\Quillon\\quillon.exe\"")},
        {"Actions.1.Arguments", std::string("DEVICE=S3Z9NB0K")},
    };
    // The expected value is wrapped in an optional, so an empty result fails the comparison too.
    // The path in the message tells which row failed.
    for (const auto& [path, value] : expected) {
        EXPECT_EQ(FakeScheduleService::Read(definition, path), std::optional(value)) << path;
    }
    const auto& task = scheduler.tasks.at("\\Quillon\\S3Z9NB0K");
    EXPECT_EQ(task.flags, 6);
    EXPECT_EQ(task.logonType, 3);
    // One check for three flags: a user, a password or a security descriptor passed at
    // registration would each make it fail.
    EXPECT_FALSE(task.userGiven || task.passwordGiven || task.securityGiven);
    // Creating the task also starts it once, without waiting for the first trigger.
    EXPECT_EQ(task.runs, 1);
    EXPECT_TRUE(scheduler.folders.contains("\\Quillon"));
}

TEST_F(MonitoringTasks, LeastPrivilegeFromAWritableFolder) {
    // Replaces the level 1 from SetUp, so the 0 read back below can only come from
    // TaskRunLevel(false).
    context.runLevel = app::TaskRunLevel(false);
    ASSERT_TRUE(app::CreateMonitoringTask(context, "S1", 1));
    EXPECT_EQ(FakeScheduleService::Read(Definition("S1"), "Principal.RunLevel"),
              std::optional(DispatchValue{std::int64_t{0}}));
}

TEST_F(MonitoringTasks, FailuresGiveNoTask) {
    // Each cause of failure is undone before the next one is set, so every refusal has a single
    // reason. The check at the end covers all three attempts: none may leave a task behind.
    environment.variables.erase("USERNAME");
    EXPECT_FALSE(app::CreateMonitoringTask(context, "S1", 1));
    environment.variables["USERNAME"] = "anna";
    scheduler.running = false;
    EXPECT_FALSE(app::CreateMonitoringTask(context, "S1", 1));
    scheduler.running = true;
    scheduler.failRegistration = true;
    EXPECT_FALSE(app::CreateMonitoringTask(context, "S1", 1));
    EXPECT_TRUE(scheduler.tasks.empty());
}

TEST_F(MonitoringTasks, DeleteTellsRemovedMissingAndFailed) {
    ASSERT_TRUE(app::CreateMonitoringTask(context, "S1", 8));
    // Created as "S1" and removed as "s1": the letter case of a serial does not matter.
    EXPECT_EQ(app::DeleteMonitoringTask(context, "s1"), app::TTaskRemoval::Removed);
    EXPECT_TRUE(scheduler.tasks.empty());
    EXPECT_EQ(app::DeleteMonitoringTask(context, "S1"), app::TTaskRemoval::NotPresent);
    // With the service down nobody can tell whether the task exists, so the answer is Failed and
    // not NotPresent, although the task was removed above.
    scheduler.running = false;
    EXPECT_EQ(app::DeleteMonitoringTask(context, "S1"), app::TTaskRemoval::Failed);
}

TEST_F(MonitoringTasks, RepairRecreatesTasksOfAnotherCopyOnly) {
    // Same program file name in another folder and in other letter case: the one task here that
    // repair must take over. Its interval of 8 days differs from the others' 1, to show that it is
    // carried over.
    PlaceTask("OLD1", "\"D:\\Portable\\Quillon\\QUILLON.EXE\"", "DEVICE=OLD1", 8);
    PlaceTask("OWN", "\"c:\\program files\\quillon\\QUILLON.exe\"", "DEVICE=OWN",
              1);                                                         // this copy, other case
    PlaceTask("OTHER", "\"D:\\Tools\\checker.exe\"", "DEVICE=OTHER", 1);  // another program
    PlaceTask("EMPTY", "\"D:\\Old\\quillon.exe\"", "device=", 1);         // no serial: left alone
    // Only OLD1 counts. OWN already points to this copy, OTHER runs a different program and EMPTY
    // has no serial to recreate a task for.
    EXPECT_EQ(app::RepairMonitoringTasks(context), 1);
    const auto definition = Definition("OLD1");
    ASSERT_TRUE(definition);
    EXPECT_EQ(FakeScheduleService::Read(definition, "Actions.1.Path"),
              std::optional(DispatchValue{std::string("\"C:\\Program Files\\Quillon\\quillon.exe\"")}));
    EXPECT_EQ(FakeScheduleService::Read(definition, "Triggers.1.DaysInterval"),
              std::optional(DispatchValue{std::int64_t{8}}));
    EXPECT_EQ(FakeScheduleService::Read(Definition("OTHER"), "Actions.1.Path"),
              std::optional(DispatchValue{std::string("\"D:\\Tools\\checker.exe\"")}));
    // Still four: OLD1 was replaced under its own name, and no second task was added.
    EXPECT_EQ(scheduler.tasks.size(), 4u);
    // A second run finds nothing to do, because OLD1 now holds this copy's path.
    EXPECT_EQ(app::RepairMonitoringTasks(context), 0);
}

// With failWrites set, a write returns false before it reaches the base class, so no value is
// stored. Everything else works as in FakeRegistry.
struct FailingRegistry : platform::fake::FakeRegistry {
    bool failWrites = false;
    bool WriteValue(platform::RegRoot root, std::string_view path, std::string_view name,
                    const platform::RegValue& value) override {
        return !failWrites && FakeRegistry::WriteValue(root, path, name, value);
    }
};

TEST(MonitoringStore, RoundTripAndPartialWriteLeavesNoKey) {
    FailingRegistry registry;
    const app::TMonitoringRecord record{
        "Samsung SSD 870",     "SSD", app::TMonitorData::Lifetime, 40, 2, app::TMonitorAction::Both,
        "anna+box@example.com"};
    ASSERT_TRUE(app::WriteMonitoringRecord(registry, "S3Z9", record));
    // Written as "S3Z9" and read as "s3z9". The whole record is compared, so a field lost on the
    // way fails the test.
    EXPECT_EQ(app::ReadMonitoringRecord(registry, "s3z9"), std::optional(record));
    // The first record has to go before the failing write, or the check for a left-over key at the
    // end would find this one.
    EXPECT_TRUE(app::DeleteMonitoringRecord(registry, "S3Z9"));
    EXPECT_FALSE(app::ReadMonitoringRecord(registry, "S3Z9"));
    registry.failWrites = true;
    EXPECT_FALSE(app::WriteMonitoringRecord(registry, "S3Z9", record));
    EXPECT_FALSE(app::MonitoringRecordExists(registry, "S3Z9"));
}

}  // namespace
