/*
 * Finds the DPI by trying sources in order: the environment override, then the system's per-window
 * or per-monitor function, then the screen's device context. The newer functions are looked up at
 * run time, so the program starts without them, and a missing or failing one falls through to the
 * next source. Awareness has to be set before the first window is created to take effect.
 */
#include "ui/win32/dpi.h"

#include <cwchar>

#include "platform/win32/system_library.h"

namespace ui::win32 {
namespace {

// Not declared by every MinGW release; the values are fixed by the system.
using SetDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));

template <typename Fn>
Fn User32Function(const char* name) {
    // Takes no reference on the module; user32 stays loaded because the program itself links to
    // it.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

}  // namespace

void EnableDpiAwareness() {
    if (auto fn = User32Function<SetDpiAwarenessContextFn>("SetProcessDpiAwarenessContext")) {
        if (fn(kPerMonitorAwareV2)) {
            return;
        }
    }
    SetProcessDPIAware();
}

std::optional<int> DpiOverride() {
    wchar_t buffer[16] = {};
    const DWORD n = GetEnvironmentVariableW(L"QUILLON_DPI", buffer, 16);
    if (n == 0 || n >= 16) {
        return std::nullopt;
    }
    wchar_t* end = nullptr;
    const long value = std::wcstol(buffer, &end, 10);
    // The whole value must be a number: "120" gives 120, while "120px" and "40" give nullopt. A
    // value too long for the buffer was turned away above.
    if (end == buffer || *end != L'\0' || value < 48 || value > 960) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

namespace {

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? dpi : 96;
}

}  // namespace

int WindowDpi(HWND window) {
    if (const auto forced = DpiOverride()) {
        return *forced;
    }
    if (window) {
        if (auto fn = User32Function<GetDpiForWindowFn>("GetDpiForWindow")) {
            if (const UINT dpi = fn(window); dpi != 0) {
                return static_cast<int>(dpi);
            }
        }
    }
    return SystemDpi();
}

int MonitorDpi(HMONITOR monitor) {
    if (const auto forced = DpiOverride()) {
        return *forced;
    }
    const auto fn = platform::win32::SystemFunction<GetDpiForMonitorFn>(L"shcore.dll", "GetDpiForMonitor");
    UINT x = 0, y = 0;
    // The vertical value is used, matching LOGPIXELSY in SystemDpi.
    if (monitor && fn && SUCCEEDED(fn(monitor, kEffectiveDpi, &x, &y)) && y != 0) {
        return static_cast<int>(y);
    }
    return SystemDpi();
}

}  // namespace ui::win32
