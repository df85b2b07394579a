/*
 * Passes on the Windows system default language identifier unchanged.
 */
#include "entry/win32_system_locale.h"

#include <windows.h>

namespace entry {

std::uint16_t TWin32SystemLocale::SystemDefaultLangId() const {
    return GetSystemDefaultLangID();
}

}  // namespace entry
