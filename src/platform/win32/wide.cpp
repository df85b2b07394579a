/*
 * Stops the build where Narrow's cast to char16_t would not hold.
 */
#include "platform/win32/wide.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide characters are UTF-16 code units");
