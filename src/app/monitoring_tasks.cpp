/*
 * Creates, removes and repairs the scheduled tasks that start the program for a monitored drive,
 * using the Task Scheduler's automation objects. The public functions each open their own
 * connection through ConnectedService and work in kTaskFolder, so they share no state. Creating
 * fills a definition, registers it under the drive's serial number and then starts it once.
 * Repairing looks for tasks that point to another copy of the program, deletes them and creates
 * them anew through the same path.
 */
#include "app/monitoring_tasks.h"

#include "app/monitoring_rules.h"
#include "core/log.h"
#include "core/text.h"

namespace app {
namespace {

using platform::AsInteger;
using platform::AsObject;
using platform::AsText;
using platform::DispatchRef;
using platform::DispatchValue;

constexpr std::int64_t kTaskTriggerDaily = 2;
constexpr std::int64_t kTaskActionExec = 0;
// Lets a registration replace a task of the same name, so setting up a drive twice leaves one
// task.
constexpr std::int64_t kTaskCreateOrUpdate = 6;
// The task runs in the session of the logged-on user, so no password has to be stored.
constexpr std::int64_t kTaskLogonInteractiveToken = 3;
constexpr std::int64_t kTaskInstancesStopExisting = 2;
constexpr std::int64_t kTaskPriority = 7;

DispatchValue Int(std::int64_t v) {
    return DispatchValue{v};
}
DispatchValue Str(std::string_view v) {
    return DispatchValue{std::string(v)};
}

// Null means that there is no automation object, that the service could not be created or that it
// refused the connection; callers have to test for it before using the service.
DispatchRef ConnectedService(const TMonitoringTaskContext& context) {
    if (!context.automation) {
        return nullptr;
    }
    DispatchRef service = context.automation->CreateObject("Schedule.Service");
    // The four optional arguments (server, user, domain, password) are passed as empty values:
    // Wine's scheduler refuses a Connect whose arguments are left out.
    if (!service ||
        !service->Call("Connect", {DispatchValue{}, DispatchValue{}, DispatchValue{}, DispatchValue{}})) {
        core::log::Warning("monitoring", "the task scheduler could not be reached");
        return nullptr;
    }
    return service;
}

// Needs a connected service. A null answer is normal before the first task exists: creation then
// makes the folder, and removal reports NotPresent.
DispatchRef TaskFolder(const DispatchRef& service) {
    return AsObject(service->Call("GetFolder", {Str(kTaskFolder)}));
}

// Takes a null object as a failure, so callers can pass the result of AsObject untested. It stops
// at the first refused property and leaves the earlier ones set.
bool PutAll(const DispatchRef& object, std::initializer_list<std::pair<const char*, DispatchValue>> values) {
    if (!object) {
        return false;
    }
    for (const auto& [name, value] : values) {
        if (!object->Put(name, value)) {
            core::log::Error("monitoring", std::string("task property refused: ") + name);
            return false;
        }
    }
    return true;
}

// The quotes keep a path with spaces together as one program name. RepairMonitoringTasks compares
// against this same quoted form, so a change here makes existing tasks look as if they belonged to
// another copy.
std::string QuotedProgramPath(const TMonitoringTaskContext& context) {
    return "\"" + context.programPath + "\"";
}

// Expects a non-null definition. Registration details, settings, trigger and action are required
// and give false when refused, while the idle settings and the principal only log a warning.
bool FillDefinition(const TMonitoringTaskContext& context, const DispatchRef& definition,
                    const std::string& user, std::string_view serial, int days) {
    const std::string date = FormatTaskDate(context.now);
    const DispatchRef settings = AsObject(definition->Get("Settings", {}));
    const DispatchRef triggers = AsObject(definition->Get("Triggers", {}));
    const DispatchRef actions = AsObject(definition->Get("Actions", {}));
    // PutAll fails on null settings, which is why they are used untested further down.
    // StartWhenAvailable makes up for a start missed while the computer was off, and "PT0S"
    // removes the limit on running time.
    if (!PutAll(AsObject(definition->Get("RegistrationInfo", {})),
                {{"Author", Str(user)}, {"Description", Str(kTaskDescription)}, {"Date", Str(date)}}) ||
        !PutAll(settings, {{"Enabled", true},
                           {"StartWhenAvailable", true},
                           {"Hidden", false},
                           {"DisallowStartIfOnBatteries", false},
                           {"StopIfGoingOnBatteries", false},
                           {"AllowHardTerminate", true},
                           {"AllowDemandStart", true},
                           {"ExecutionTimeLimit", Str("PT0S")},
                           {"MultipleInstances", Int(kTaskInstancesStopExisting)},
                           {"RunOnlyIfNetworkAvailable", false},
                           {"RunOnlyIfIdle", false},
                           {"WakeToRun", false},
                           {"Priority", Int(kTaskPriority)}})) {
        return false;
    }
    // Idle settings only act when the task waits for idle time, which it never does; a scheduler
    // without them (Wine's) still gets the task.
    const DispatchRef idle = AsObject(settings->Get("IdleSettings", {}));
    if (!PutAll(idle, {{"StopOnIdleEnd", false}, {"RestartOnIdle", false}})) {
        core::log::Warning("monitoring", "task idle settings not taken");
    }
    // The principal is best effort: the registration call names the logon type and the user again,
    // and a run level that is not taken leaves the least privilege, never more. (Wine's scheduler
    // implements none of the principal's setters.)
    const DispatchRef principal = AsObject(definition->Get("Principal", {}));
    // Unlike PutAll, this loop goes on after a refusal, so each of the three values gets its try.
    for (const auto& [name, value] : {std::pair<const char*, DispatchValue>{"UserId", Str(user)},
                                      {"LogonType", Int(kTaskLogonInteractiveToken)},
                                      {"RunLevel", Int(context.runLevel)}}) {
        if (!principal || !principal->Put(name, value)) {
            core::log::Warning("monitoring", std::string("task principal value not taken: ") + name);
        }
    }
    if (!triggers || !actions) {
        return false;
    }
    const DispatchRef trigger = AsObject(triggers->Call("Create", {Int(kTaskTriggerDaily)}));
    // The days come from the caller. Set up at 10:00 with 8 days, the task first fires at 08:00
    // tomorrow and then every eighth day.
    if (!PutAll(trigger, {{"Enabled", true},
                          {"DaysInterval", Int(days)},
                          {"StartBoundary", Str(FormatTaskDate(NextMorningStart(context.now)))}})) {
        return false;
    }
    const DispatchRef action = AsObject(actions->Call("Create", {Int(kTaskActionExec)}));
    // RepairMonitoringTasks recovers the serial number by cutting "DEVICE=" from these arguments,
    // so both places must agree on the prefix.
    return PutAll(action, {{"Path", Str(QuotedProgramPath(context))},
                           {"Arguments", Str("DEVICE=" + std::string(serial))}});
}

}  // namespace

// True means that the task is registered, not that its first run started. A missing environment,
// serial, user name or scheduler gives false before anything is changed.
bool CreateMonitoringTask(const TMonitoringTaskContext& context, std::string_view serial, int days) {
    if (!context.environment || serial.empty()) {
        return false;
    }
    const std::string userName = context.environment->GetVariable("USERNAME").value_or("");
    const std::string domain = context.environment->GetVariable("USERDOMAIN").value_or("");
    if (userName.empty()) {
        core::log::Warning("monitoring", "no USERNAME: no task");
        return false;
    }
    const std::string user = domain + "\\" + userName;
    const DispatchRef service = ConnectedService(context);
    if (!service) {
        return false;
    }
    DispatchRef folder = TaskFolder(service);
    if (!folder) {
        // The new folder is named relative to the root, hence the first character of kTaskFolder
        // is dropped.
        const DispatchRef root = AsObject(service->Call("GetFolder", {Str("\\")}));
        folder = root ? AsObject(root->Call("CreateFolder", {Str(kTaskFolder.substr(1)), DispatchValue{}}))
                      : nullptr;
    }
    const DispatchRef definition = AsObject(service->Call("NewTask", {Int(0)}));
    if (!folder || !definition || !FillDefinition(context, definition, user, serial, days)) {
        core::log::Error("monitoring", "the task definition could not be made");
        return false;
    }
    // The serial number serves as the task name, by which DeleteMonitoringTask finds the task
    // again.
    if (!folder->Call("RegisterTaskDefinition",
                      {Str(serial), DispatchValue{definition}, Int(kTaskCreateOrUpdate), DispatchValue{},
                       DispatchValue{}, Int(kTaskLogonInteractiveToken), DispatchValue{}})) {
        core::log::Error("monitoring", "the task of " + std::string(serial) + " was not registered");
        return false;
    }
    // One check right away; the task stands even when this start fails.
    const DispatchRef again = TaskFolder(service);
    const DispatchRef task = again ? AsObject(again->Call("GetTask", {Str(serial)})) : nullptr;
    if (!task || !task->Call("Run", {DispatchValue{}})) {
        core::log::Warning("monitoring", "the new task of " + std::string(serial) + " did not start");
    }
    return true;
}

// Removing a task twice is no error: the second call answers NotPresent, as does a missing folder.
// Failed is kept for an unreachable scheduler or a refused deletion.
TTaskRemoval DeleteMonitoringTask(const TMonitoringTaskContext& context, std::string_view serial) {
    const DispatchRef service = ConnectedService(context);
    if (!service) {
        return TTaskRemoval::Failed;
    }
    const DispatchRef folder = TaskFolder(service);
    if (!folder || !folder->Call("GetTask", {Str(serial)})) {
        return TTaskRemoval::NotPresent;
    }
    if (!folder->Call("DeleteTask", {Str(serial), Int(0)})) {
        core::log::Error("monitoring", "the task of " + std::string(serial) + " could not be deleted");
        return TTaskRemoval::Failed;
    }
    return TTaskRemoval::Removed;
}

// Returns how many tasks were created anew. An unreadable task or a refused deletion ends the run
// early with the count so far; tasks that need no repair are passed over.
int RepairMonitoringTasks(const TMonitoringTaskContext& context) {
    const DispatchRef service = ConnectedService(context);
    const DispatchRef folder = service ? TaskFolder(service) : nullptr;
    const DispatchRef tasks = folder ? AsObject(folder->Call("GetTasks", {Int(0)})) : nullptr;
    if (!tasks) {
        return 0;
    }
    // Windows paths ignore letter case, so both sides are compared in lower case.
    const std::string ownPath = core::LowerCase(QuotedProgramPath(context));
    const std::int64_t count = AsInteger(tasks->Get("Count", {})).value_or(0);
    int repaired = 0;
    // Scheduler collections count from 1, which also makes Item 1 the first action and the first
    // trigger below.
    for (std::int64_t i = 1; i <= count; ++i) {
        const DispatchRef task = AsObject(tasks->Get("Item", {Int(i)}));
        const DispatchRef definition = task ? AsObject(task->Get("Definition", {})) : nullptr;
        const std::optional<std::string> name = task ? AsText(task->Get("Name", {})) : std::nullopt;
        const DispatchRef actions = definition ? AsObject(definition->Get("Actions", {})) : nullptr;
        if (!name || !actions) {
            core::log::Warning("monitoring", "task repair stopped at an unreadable task");
            return repaired;
        }
        if (AsInteger(actions->Get("Count", {})).value_or(0) <= 0) {
            continue;
        }
        const DispatchRef action = AsObject(actions->Get("Item", {Int(1)}));
        // An action that cannot be read gives an empty path, which the next test skips.
        const std::string path = core::LowerCase(action ? AsText(action->Get("Path", {})).value_or("") : "");
        const std::string arguments = action ? AsText(action->Get("Arguments", {})).value_or("") : "";
        // What remains is a quillon.exe at another place: with the program in c:\new, a task for
        // d:\old\quillon.exe is repaired. An unquoted path to this very program also counts as
        // different, because ownPath includes the quotes.
        if (path == ownPath || path.find("quillon.exe") == std::string::npos) {
            continue;
        }
        // The interval is carried over from the first trigger, so a task that ran every 31 days
        // keeps doing so; without a readable one it becomes daily.
        int days = 1;
        const DispatchRef triggers = AsObject(definition->Get("Triggers", {}));
        if (triggers && AsInteger(triggers->Get("Count", {})).value_or(0) > 0) {
            const DispatchRef trigger = AsObject(triggers->Get("Item", {Int(1)}));
            days = static_cast<int>(trigger ? AsInteger(trigger->Get("DaysInterval", {})).value_or(1) : 1);
        }
        std::string serial = arguments;
        // The prefix is searched in a lower-case copy but cut from the original, so the serial
        // keeps its case: "Device=Ab12" gives "Ab12". The 7 is the length of the prefix; arguments
        // without it are taken whole as the serial.
        const std::size_t at = core::LowerCase(arguments).find("device=");
        if (at != std::string::npos) {
            serial.erase(at, 7);
        }
        // Tested before the deletion, because CreateMonitoringTask refuses an empty serial and the
        // old task would be gone without a successor.
        if (serial.empty()) {
            continue;
        }
        // Deletion has to come first: the new task is registered under the serial, usually the
        // same name, and deleting afterwards would remove the new one.
        if (!folder->Call("DeleteTask", {Str(*name), Int(0)})) {
            core::log::Warning("monitoring", "task repair could not delete " + *name);
            return repaired;
        }
        if (CreateMonitoringTask(context, serial, days)) {
            ++repaired;
        }
    }
    return repaired;
}

}  // namespace app
