/*
 * Converts text between the program's UTF-8 and the UTF-16 that Windows calls take, using the core
 * converters.
 */
#pragma once
// UTF-8 <-> wide strings at the Win32 boundary.
#include <windows.h>

#include <string>
#include <string_view>

#include "core/text.h"

namespace platform::win32 {

inline std::wstring Widen(std::string_view utf8) {
    const std::u16string wide = core::Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

// Takes the length from the view, so the text needs no terminating null.
inline std::string Narrow(std::wstring_view wide) {
    return core::Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// Accepts a null pointer and gives an empty string for it.
inline std::string Narrow(const wchar_t* wide) {
    return wide ? Narrow(std::wstring_view(wide)) : std::string();
}

}  // namespace platform::win32
