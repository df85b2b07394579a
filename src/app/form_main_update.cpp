// Start of the update check. Placeholder until the update check exists.
#include "app/form_main.h"

namespace app {

void TFormMain::StartUpdateCheck() {}

}  // namespace app
