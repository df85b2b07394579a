/*
 * A clock that stands still until a test sets its fields or calls Advance.
 */
#pragma once
#include <cstdint>

#include "platform/clock.h"

namespace platform::fake {

class FakeClock : public IClock {
  public:
    std::uint64_t tick = 1000;
    core::DateTime localNow = 45658.5;  // 2025-01-01 12:00

    std::uint64_t TickCount() const override { return tick; }
    core::DateTime LocalNow() const override { return localNow; }

    // Moves both clocks forward together.
    void Advance(std::uint64_t milliseconds) {
        tick += milliseconds;
        // A DateTime counts days, and a day has 86400000 ms: Advance(3600000) adds 1/24, one hour.
        localNow += static_cast<double>(milliseconds) / 86400000.0;
    }
};

}  // namespace platform::fake
