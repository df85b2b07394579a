#include "core/log_step.h"

#include <string>

#include "core/log.h"

namespace core::log {

TTimedStep::TTimedStep(std::string_view where, std::string_view step)
    : where_(where), step_(step), start_(std::chrono::steady_clock::now()) {}

TTimedStep::~TTimedStep() {
    if (!Enabled(Level::Debug)) {
        return;
    }
    try {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_);
        std::string what(step_);
        what.append(": ").append(std::to_string(elapsed.count())).append(" ms");
        Write(Level::Debug, where_, what);
    } catch (...) {
        // Out of memory for one log line: the step's time is lost, the program goes on.
    }
}

}  // namespace core::log
