#pragma once
// Small window services that need no state of their own: clipboard text, rounded corners, PNG
// files, telling Wine apart from Windows.
#include <windows.h>

#include <string>
#include <string_view>

namespace ui::win32 {

// Puts UTF-8 text on the clipboard as CF_UNICODETEXT; retries briefly while another program holds it.
bool PutClipboardText(HWND owner, std::string_view utf8);

// Asks the window manager for round corners (Windows 11, build 22000 and later).
// false on older systems or when the call fails: use ApplyRoundRegion then.
bool RequestDwmRoundCorners(HWND window);
// Clips the window to a rounded rectangle of its current size (20-pixel ellipse, unscaled).
void ApplyRoundRegion(HWND window);

// Writes a bitmap as PNG through the GDI+ encoder (GDI+ must be started).
bool SaveBitmapAsPng(HBITMAP bitmap, const std::wstring& path);

// True under Wine (ntdll exports wine_get_version).
bool RunningOnWine();

// Build number of the running system (RtlGetVersion, which no compatibility shim lies to).
DWORD SystemBuildNumber();

}  // namespace ui::win32
