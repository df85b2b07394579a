/*
 * Declares the formatting of dates and times by the Windows user's regional settings.
 */
#pragma once
#include "platform/locale_format.h"

namespace platform::win32 {

class Win32LocaleFormat : public ILocaleFormat {
  public:
    std::string ShortDate(const core::DateTimeParts& parts) const override;
    std::string LongTime(const core::DateTimeParts& parts) const override;
};

}  // namespace platform::win32
