/*
 * Reads the system's uptime counter and its local wall clock.
 */
#include "platform/win32/win32_clock.h"

#include <windows.h>

namespace platform::win32 {

std::uint64_t Win32Clock::TickCount() const {
    return ::GetTickCount64();
}

core::DateTime Win32Clock::LocalNow() const {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // A date that cannot be encoded comes back as 0.0.
    return core::EncodeDateTime(
               {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds})
        .value_or(0.0);
}

}  // namespace platform::win32
