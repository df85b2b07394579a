#pragma once
// Reads a monitoring task back through Task Scheduler 2.0's typed interfaces, independently of the
// late-bound calls the program makes, and starts or stops the schedule service the tests need.
#include <windows.h>
#include <taskschd.h>

#include <optional>
#include <string>

namespace monitoring::wine {

// Every value of a registered task that the program sets, as the scheduler gives it back.
struct TTaskValues {
    std::wstring author, description, date;
    std::wstring userId;
    int logonType = -1, runLevel = -1;
    bool enabled = false, startWhenAvailable = false, hidden = true, disallowOnBatteries = true,
         stopOnBatteries = true, allowHardTerminate = false, allowDemandStart = false,
         runOnlyIfNetwork = true, runOnlyIfIdle = true, wakeToRun = true;
    std::wstring executionTimeLimit;
    int multipleInstances = -1, priority = -1;
    bool stopOnIdleEnd = true, restartOnIdle = true;
    long triggerCount = 0, actionCount = 0;
    int triggerType = -1;
    bool triggerEnabled = false;
    int daysInterval = -1;
    std::wstring startBoundary;
    int actionType = -1;
    std::wstring path, arguments;
    std::wstring xml;  // the whole task as the scheduler stores it, for messages
};

// The task \Quillon\<name>; nullopt when the scheduler cannot be reached or the task is not there.
// `failure` tells which step failed.
std::optional<TTaskValues> ReadTask(const std::wstring& name, std::string& failure);

// Every task name in \Quillon (empty when the folder does not exist).
std::optional<std::wstring> TaskNames(std::string& failure);

// Starts the schedule service when it is not running and waits (bounded) until it runs.
bool StartScheduleService(std::string& failure);
// Stops it and waits (bounded) until it has stopped.
bool StopScheduleService(std::string& failure);

}  // namespace monitoring::wine
