#pragma once
// The hint popup: the window that shows a hint in the style ui::THintWindow describes, an
// accent-coloured box with dark text below the control it belongs to. It never takes the focus
// and ignores the mouse.
#include <windows.h>

#include <string>

#include "ui/canvas.h"
#include "ui/win32/gdi_canvas.h"

namespace ui::win32 {

class THintPopup {
  public:
    explicit THintPopup(HWND owner);
    ~THintPopup();
    THintPopup(const THintPopup&) = delete;
    THintPopup& operator=(const THintPopup&) = delete;

    // anchor: the control's bounds (or a point) in screen pixels; font height in device pixels.
    void Show(const std::string& text, const RECT& anchor, TColor back, const TFontSpec& font, int dpi);
    void Hide();
    bool Visible() const { return visible_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    HWND window_ = nullptr;
    std::string text_;
    int dpi_ = 96;
    TColor back_;
    TFontSpec font_;
    bool visible_ = false;
    TFontCache fonts_;
};

}  // namespace ui::win32
