#pragma once
// Times one step into the diagnostics log: when the step ends, a Debug line says how long it took
// ("Start-up: fill the System page: 412 ms"). A slow start or page switch then shows where its time
// goes. Costs one clock read when the log is off.
#include <chrono>
#include <string_view>

namespace core::log {

class TTimedStep {
  public:
    // `where` and `step` must outlive the object (string literals in practice).
    TTimedStep(std::string_view where, std::string_view step);
    ~TTimedStep();
    TTimedStep(const TTimedStep&) = delete;
    TTimedStep& operator=(const TTimedStep&) = delete;

  private:
    std::string_view where_;
    std::string_view step_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace core::log
