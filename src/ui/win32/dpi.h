#pragma once
// Per-monitor DPI: process awareness, the DPI of a window, and the QUILLON_DPI override that lets
// 120 and 144 DPI layouts be checked on a 96-DPI display.
#include <windows.h>

#include <optional>

namespace ui::win32 {

// Per-monitor v2 where the system has it (looked up at run time), else system-DPI aware.
void EnableDpiAwareness();

// QUILLON_DPI as a number between 48 and 960; nullopt when unset or out of range.
std::optional<int> DpiOverride();

// The override if set, else the DPI of the window's monitor, else the system DPI.
int WindowDpi(HWND window);

// What WindowDpi will say of a window on `monitor`, before there is one: the override if set, else
// the monitor's effective DPI, else the system DPI.
int MonitorDpi(HMONITOR monitor);

inline int ScaleByDpi(int designPx, int dpi) {
    return MulDiv(designPx, dpi, 96);
}

}  // namespace ui::win32
