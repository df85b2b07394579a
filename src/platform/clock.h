#pragma once
#include <cstdint>

#include "core/datetime.h"

namespace platform {

class IClock {
  public:
    virtual ~IClock() = default;
    virtual std::uint64_t TickCount() const = 0;  // milliseconds since boot (GetTickCount64)
    virtual core::DateTime LocalNow() const = 0;  // local wall-clock time
};

}  // namespace platform
