/*
 * Reads the user's decimal and thousands separators from Windows, with fixed fallbacks.
 */
#include "platform/win32/win32_locale.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace platform::win32 {

namespace {

std::string LocaleText(LCTYPE type, const char* fallback) {
    wchar_t buffer[16] = {};
    // The count includes the terminator: "," gives 2, while 1 means an empty setting and 0 a
    // failure, both of which take the fallback.
    const int n = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 16);
    return n > 1 ? Narrow(std::wstring_view(buffer, static_cast<std::size_t>(n - 1))) : std::string(fallback);
}

}  // namespace

core::TNumberSeparators Win32Locale::UserNumberSeparators() {
    return core::TNumberSeparators{LocaleText(LOCALE_SDECIMAL, "."), LocaleText(LOCALE_STHOUSAND, ",")};
}

}  // namespace platform::win32
