// The graphics adapters of the display collector, as the GPU page lists them. The collector does not
// publish adapters yet, so the list stays empty until it does.
#include "app/form_main.h"

namespace app {

std::vector<TGPUPageAdapter> TFormMain::DisplayAdapters() {
    return {};
}

}  // namespace app
