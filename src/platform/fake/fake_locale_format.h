/*
 * Formats dates and times by fixed patterns, so expected texts do not depend on the machine's
 * regional settings.
 */
#pragma once
// Fixed German-looking date and time texts ("dd.mm.yyyy", "hh:nn:ss") for tests.
#include <cstdio>

#include "platform/locale_format.h"

namespace platform::fake {

class FakeLocaleFormat : public ILocaleFormat {
  public:
    std::string ShortDate(const core::DateTimeParts& p) const override {
        char text[32];
        // Pads with zeros: day 5, month 3, year 2024 gives "05.03.2024".
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
        return text;
    }
    std::string LongTime(const core::DateTimeParts& p) const override {
        char text[32];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
        return text;
    }
};

}  // namespace platform::fake
