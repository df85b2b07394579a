// Drive monitoring at start: repairing scheduled tasks (interactive start) and the scheduled check
// (DEVICE= start). Placeholder: the check ends the program at once, as it does when nothing is due.
#include "app/form_main.h"

namespace app {

void TFormMain::RepairMonitoringTasks() {}

void TFormMain::RunScheduledCheck(const std::string& /*serial*/) {
    Terminate();
}

}  // namespace app
