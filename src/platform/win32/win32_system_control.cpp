#include "platform/win32/win32_system_control.h"

#include <windows.h>
#include <wininet.h>

#include "platform/win32/handles.h"
#include "platform/win32/system_library.h"

namespace platform::win32 {

bool Win32SystemControl::EnableFirmwarePrivilege() {
    UniqueToken token;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put())) {
        return false;
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    if (!::LookupPrivilegeValueW(nullptr, L"SeSystemEnvironmentPrivilege", &privileges.Privileges[0].Luid)) {
        return false;
    }
    // AdjustTokenPrivileges succeeds even when the token lacks the privilege; the last error
    // (ERROR_NOT_ALL_ASSIGNED) tells.
    if (!::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr)) {
        return false;
    }
    return ::GetLastError() == ERROR_SUCCESS;
}

bool Win32SystemControl::IsInternetConnected() const {
    // Looked up on first use: the rest of WinINet is not needed for this one question.
    static const auto connectedState =
        SystemFunction<decltype(&::InternetGetConnectedState)>(L"wininet.dll", "InternetGetConnectedState");
    DWORD flags = 0;
    return connectedState != nullptr && connectedState(&flags, 0) != FALSE;
}

}  // namespace platform::win32
