#pragma once
// The scheduled tasks of drive monitoring, one per drive in the task folder \Quillon, named by the
// drive's serial number, driven late-bound through the "Schedule.Service" automation object.
#include <string>
#include <string_view>

#include "core/datetime.h"
#include "platform/automation.h"
#include "platform/environment.h"

namespace app {

inline constexpr std::string_view kTaskFolder = "\\Quillon";
inline constexpr std::string_view kTaskDescription = "Runs Quillon to check a specific drive.";

struct TMonitoringTaskContext {
    platform::IAutomation* automation = nullptr;
    const platform::IEnvironment* environment = nullptr;
    core::DateTime now = 0;   // local time of the operation
    std::string programPath;  // full file name of the program that the task starts (unquoted)
    int runLevel = 0;         // 1 highest, 0 least privilege (see TaskRunLevel)
};

// Registers (create or update) the drive's task and runs it once; false when the task could not be
// registered.
bool CreateMonitoringTask(const TMonitoringTaskContext& context, std::string_view serial, int days);

enum class TTaskRemoval { Removed, NotPresent, Failed };
// Removes the drive's task; Failed when the scheduler could not be asked or refused the deletion.
TTaskRemoval DeleteMonitoringTask(const TMonitoringTaskContext& context, std::string_view serial);

// Re-creates the tasks in \Quillon that start another copy of quillon.exe for this program; answers
// how many were re-created. Errors end the pass quietly.
int RepairMonitoringTasks(const TMonitoringTaskContext& context);

}  // namespace app
