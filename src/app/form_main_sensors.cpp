// The sensor library's shutdown when the window goes away. Placeholder until its loader exists.
#include "app/form_main.h"

namespace app {

void TFormMain::CloseSensorLibrary() {}

}  // namespace app
