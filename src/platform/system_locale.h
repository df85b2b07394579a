#pragma once
// Language settings of the system.
#include <cstdint>

namespace platform {

class ISystemLocale {
  public:
    virtual ~ISystemLocale() = default;
    // GetSystemDefaultLangID: primary language in the low 10 bits (7 = German), sub-language above.
    virtual std::uint16_t SystemDefaultLangId() const = 0;
};

}  // namespace platform
