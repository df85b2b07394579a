#pragma once
// Date and time texts in the user's locale (GetDateFormatEx / GetTimeFormatEx with the user's
// settings).
#include <string>

#include "core/datetime.h"

namespace platform {

class ILocaleFormat {
  public:
    virtual ~ILocaleFormat() = default;
    // The short date of the day the value falls on; empty when it cannot be formatted.
    virtual std::string ShortDate(const core::DateTimeParts& parts) const = 0;
    // The time of day in the long time format; empty when it cannot be formatted.
    virtual std::string LongTime(const core::DateTimeParts& parts) const = 0;
};

}  // namespace platform
