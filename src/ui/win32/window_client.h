#pragma once
// What the Win32 window asks of the content it shows. The window owns the Win32 side (painting
// buffer, mouse capture and tracking, DPI, hint popup); the client owns the controls. All
// coordinates are device pixels of the client area; all calls come on the main thread.
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/automation_protocol.h"
#include "ui/canvas.h"

namespace ui::win32 {

struct THintRequest {
    std::string text;
    TRect anchor;  // bounds of the control the hint belongs to
    TColor back = TColor::Rgb(0x0ADC73);
    TFontSpec font{"Segoe UI", 13, false, TColor::Rgb(0x373E4E)};  // height in device pixels
};

class IWindowClient {
  public:
    virtual ~IWindowClient() = default;

    // Paints what lies in `dirty` (device pixels; the whole client for screenshots); the background
    // is already filled there.
    virtual void Paint(ICanvas& canvas, int dpi, const TRect& dirty) = 0;

    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseLeave() = 0;
    virtual void MouseDown(int x, int y) = 0;
    virtual void MouseUp(int x, int y) = 0;
    // A key went down (virtual-key code); true when the content used it.
    virtual bool KeyDown(int key, bool ctrl, bool shift) = 0;
    // true where the pointer should be a hand (clickable controls).
    virtual bool HandCursorAt(int x, int y) = 0;
    // Hint of whatever is under the point; nullopt when it shows none.
    virtual std::optional<THintRequest> HintAt(int x, int y) = 0;

    // Monitor DPI changed (the window is already resized).
    virtual void DpiChanged(int dpi) = 0;
    // The window's close command (Alt+F4, system menu, WM_CLOSE).
    virtual void CloseRequested() = 0;

    // Automation: the component list, a click by name, visibility of a component by name.
    virtual std::vector<automation::TItem> AutomationList() = 0;
    virtual bool AutomationClick(std::string_view name) = 0;
    virtual std::optional<bool> AutomationVisible(std::string_view name) = 0;

    // A control timer started with TWin32Window::StartControlTimer has elapsed.
    virtual void ControlTimerElapsed(int /*id*/) {}
    // A child control's notification (WM_COMMAND); true when the client handled it.
    virtual bool ChildCommand(HWND /*child*/, int /*code*/) { return false; }
    // The window itself got the keyboard focus (activation, a click on the window).
    virtual void KeyboardFocusReceived() {}
};

}  // namespace ui::win32
