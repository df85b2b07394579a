/*
 * Declares the Windows clock: milliseconds since start and local wall time.
 */
#pragma once
#include "platform/clock.h"

namespace platform::win32 {

class Win32Clock : public IClock {
  public:
    std::uint64_t TickCount() const override;
    core::DateTime LocalNow() const override;
};

}  // namespace platform::win32
