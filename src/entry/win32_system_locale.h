#pragma once
// The system's default language for the start-up language choice.
#include "platform/system_locale.h"

namespace entry {

class TWin32SystemLocale final : public platform::ISystemLocale {
  public:
    std::uint16_t SystemDefaultLangId() const override;
};

}  // namespace entry
