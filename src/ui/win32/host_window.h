#pragma once
// The program's one top-level window: borderless, on the taskbar, centred on the work area,
// scaled to the monitor's DPI, painted double-buffered from its client, with mouse tracking,
// hint popup, rounded corners and clipboard.
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/canvas.h"
#include "ui/win32/gdi_canvas.h"
#include "ui/win32/gdi_handles.h"
#include "ui/win32/hint_popup.h"
#include "ui/win32/window_client.h"

namespace ui::win32 {

struct TWindowOptions {
    int designWidth = 960;  // client size in 96-DPI pixels
    int designHeight = 720;
    std::string title = "Quillon";
    TColor background = TColor::Rgb(0x262B37);
};

class TWin32Window {
  public:
    // Creates the window hidden; Show() puts it on screen.
    TWin32Window(IWindowClient& client, TWindowOptions options = {});
    ~TWin32Window();
    TWin32Window(const TWin32Window&) = delete;
    TWin32Window& operator=(const TWin32Window&) = delete;

    HWND Handle() const { return window_; }
    int Dpi() const { return dpi_; }
    void Show(int showCommand = SW_SHOWNORMAL);

    void Invalidate();
    void Invalidate(const TRect& clientRect);
    bool SetClipboardText(std::string_view utf8);
    void Minimize();
    // Ends the message loop without the close command; the owner cleans up after the loop.
    void Terminate();
    // Lets the window follow the mouse as if its caption were dragged (call on a button press).
    void StartWindowDrag();
    // Rounded corners through the window manager on Windows 11, else a window region.
    bool RoundCorners();  // true when the window manager took the request
    // Hint popup below `anchor` (client device pixels) in the given style.
    void ShowHint(const THintRequest& hint);
    void HideHint();
    // Paints the client into a bitmap of the client size, adds the open menu or dialog where it
    // lies over the client, and writes it as PNG.
    bool SaveScreenshot(const std::string& pathUtf8);
    // Repeating timers of animated controls; each reaches the client as ControlTimerElapsed(id).
    void StartControlTimer(int id, int intervalMs);
    void StopControlTimer(int id);

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintInto(const TOffscreenBitmap& target, const TRect& dirty);
    void OnPaint();
    // Rectangles of the window's invalid region (empty when there is none or it cannot be read).
    std::vector<TRect> UpdateRegionRects() const;
    void OnMouseMove(int x, int y);
    void OnDpiChanged(int dpi, const RECT& suggested);
    // The window's rectangle in screen pixels, centred on the monitor's work area at that DPI.
    RECT CenteredBounds(HMONITOR monitor, int dpi) const;
    void CenterOnWorkArea();
    void CopyModalWindowsInto(HDC target);
    // True (and the buffer dropped) while the window is hidden: its first paint covers everything.
    bool PaintDeferredUntilShown();

    IWindowClient& client_;
    TWindowOptions options_;
    HWND window_ = nullptr;
    int dpi_ = 96;
    TFontCache fonts_;
    TLayerCache layers_;
    TOffscreenBitmap buffer_;
    std::unique_ptr<THintPopup> hint_;
    bool tracking_ = false;
    bool buttonDown_ = false;
    bool regionCorners_ = false;
    POINT lastMouse_{-1, -1};
    std::optional<THintRequest> pendingHint_;
};

}  // namespace ui::win32
