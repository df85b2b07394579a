#pragma once
// The user's locale settings the program formats numbers with.
#include "core/number_format.h"

namespace platform {

class ILocale {
  public:
    virtual ~ILocale() = default;
    virtual core::TNumberSeparators UserNumberSeparators() = 0;
};

}  // namespace platform
