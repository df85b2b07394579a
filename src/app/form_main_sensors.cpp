// The sensor library's shutdown when the window goes away.
#include "app/form_main.h"

namespace app {

void TFormMain::CloseSensorLibrary() {
    if (SensorLibrary.IsLoaded()) {
        SensorLibrary.CloseMonitor();
        SensorLibrary.UnloadSensorLibrary();
    }
}

}  // namespace app
