// Crash reporting: none is configured; unhandled errors reach the platform's default handler.
#include "app/form_main.h"

namespace app {

void TFormMain::ConfigureCrashReporter() {}

}  // namespace app
