// The Drives page's monitoring buttons; setting up and removing the monitoring of a drive live with
// the monitoring settings.
#include "app/form_main.h"

namespace app {

void TFormMain::AdvSmoothButtonDrivesMonitoringCreateClick(ui::TControl& /*sender*/) {}

void TFormMain::AdvSmoothButtonDrivesMonitoringDeleteClick(ui::TControl& /*sender*/) {}

}  // namespace app
