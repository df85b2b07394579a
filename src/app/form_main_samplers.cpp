// Factories of the two samplers. Each returns the sampler configured and suspended: the load sampler
// watches this process with thread enumeration on, CPU temperature off and Interval = MonInterval.
// Placeholder until the samplers exist: no sampler is made, so none starts.
#include "app/form_main.h"

namespace app {

std::unique_ptr<ISampler> CreateSysProcMonThread(TFormMain& /*form*/) {
    return nullptr;
}

std::unique_ptr<ISampler> CreatePerfMonThread(TFormMain& /*form*/) {
    return nullptr;
}

}  // namespace app
