#include "platform/win32/win32_process_launcher.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/wide.h"

namespace platform::win32 {

bool Win32ProcessLauncher::ShellOpen(std::string_view path, std::string_view parameters) {
    // A relative name would be searched for; only a full path names exactly the checked file.
    const std::wstring file = Widen(path);
    if (file.size() < 3 ||
        !((file[1] == L':' && file[2] == L'\\') || (file[0] == L'\\' && file[1] == L'\\'))) {
        return false;
    }
    const std::wstring arguments = Widen(parameters);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
    info.hwnd = ::GetActiveWindow();
    info.lpVerb = L"open";
    info.lpFile = file.c_str();
    info.lpParameters = arguments.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info) != FALSE;
}

bool Win32ProcessLauncher::ShellStart(std::string_view path, std::string_view parameters) {
    const std::wstring file = Widen(path);
    const std::wstring arguments = Widen(parameters);
    // No verb: the program's default action, which for an executable is to start it.
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(::GetActiveWindow(), nullptr, file.c_str(), arguments.c_str(), nullptr, SW_SHOW));
    return result > 32;
}

}  // namespace platform::win32
