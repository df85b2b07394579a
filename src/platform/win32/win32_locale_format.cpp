#include "platform/win32/win32_locale_format.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

SYSTEMTIME ToSystemTime(const core::DateTimeParts& p) {
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(p.year);
    t.wMonth = static_cast<WORD>(p.month);
    t.wDay = static_cast<WORD>(p.day);
    t.wHour = static_cast<WORD>(p.hour);
    t.wMinute = static_cast<WORD>(p.minute);
    t.wSecond = static_cast<WORD>(p.second);
    t.wMilliseconds = static_cast<WORD>(p.millisecond);
    return t;
}

}  // namespace

// The ANSI-era locale identifier calls exist on every supported system and take the user's
// overrides of the date and time patterns, as the ...Ex calls with LOCALE_NAME_USER_DEFAULT do.
std::string Win32LocaleFormat::ShortDate(const core::DateTimeParts& parts) const {
    const SYSTEMTIME t = ToSystemTime(parts);
    wchar_t text[128];
    const int n = ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &t, nullptr, text, 128);
    return n > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(n - 1))) : std::string();
}

std::string Win32LocaleFormat::LongTime(const core::DateTimeParts& parts) const {
    const SYSTEMTIME t = ToSystemTime(parts);
    wchar_t text[128];
    const int n = ::GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &t, nullptr, text, 128);
    return n > 0 ? Narrow(std::wstring_view(text, static_cast<std::size_t>(n - 1))) : std::string();
}

}  // namespace platform::win32
