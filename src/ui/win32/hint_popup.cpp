/*
 * Shows a short text in a topmost popup that takes neither focus nor mouse input. Show stores the
 * text and style, then measures, places and invalidates the window. The later WM_PAINT finds the
 * object through the window's user data, and Paint draws from the stored fields.
 */
#include "ui/win32/hint_popup.h"

#include "core/log.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi_handles.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuillonHint";

void RegisterClassOnce(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // A class name can be registered once per module, so later popups find it here and leave.
    if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) {
        return;
    }
    wc.style = CS_DROPSHADOW;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
}

}  // namespace

THintPopup::THintPopup(HWND owner) {
    RegisterClassOnce(&THintPopup::WindowProc);
    window_ =
        CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, kClassName,
                        L"", WS_POPUP, 0, 0, 10, 10, owner, nullptr, GetModuleHandleW(nullptr), this);
}

THintPopup::~THintPopup() {
    if (window_) {
        DestroyWindow(window_);
    }
}

void THintPopup::Show(const std::string& text, const RECT& anchor, TColor back, const TFontSpec& font,
                      int dpi) {
    // An empty text changes nothing: a hint already on screen stays there until Hide.
    if (!window_ || text.empty()) {
        return;
    }
    text_ = text;
    dpi_ = dpi;
    back_ = back;
    font_ = font;
    int w = 0, h = 0;
    {
        TWindowDC screen(window_);
        TGdiCanvas measure(screen.Get(), fonts_);
        measure.MeasureText(text_, font_, w, h);
    }
    const int padX = ScaleByDpi(8, dpi), padY = ScaleByDpi(5, dpi);
    w += 2 * padX;
    h += 2 * padY;
    // Below the control, left-aligned with it, kept on the monitor.
    int x = anchor.left;
    int y = anchor.bottom + ScaleByDpi(4, dpi);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    if (GetMonitorInfoW(MonitorFromRect(&anchor, MONITOR_DEFAULTTONEAREST), &mi)) {
        // With a work area of 0 to 1920 and w = 200, a control at 1800 puts the hint at 1720. The
        // outer max wins when the hint is wider than the monitor, keeping the start of its text
        // visible.
        x = std::max<int>(mi.rcWork.left, std::min<int>(x, mi.rcWork.right - w));
        if (y + h > mi.rcWork.bottom) {
            y = anchor.top - h - ScaleByDpi(4, dpi);
        }
    }
    SetWindowPos(window_, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A hint shown again at the same place and size would otherwise keep its old text.
    InvalidateRect(window_, nullptr, FALSE);
    visible_ = true;
}

void THintPopup::Hide() {
    if (window_ && visible_) {
        ShowWindow(window_, SW_HIDE);
    }
    visible_ = false;
}

void THintPopup::Paint() {
    TPaintDC paint(window_);
    RECT client{};
    GetClientRect(window_, &client);
    TOffscreenBitmap buffer(paint.Get(), client.right, client.bottom);
    // Even on this early return the TPaintDC destructor calls EndPaint, which validates the window
    // and stops WM_PAINT from repeating.
    if (!buffer.Valid()) {
        return;
    }
    {
        TGdiCanvas canvas(buffer.DC(), fonts_);
        const TRect all{0, 0, client.right, client.bottom};
        canvas.FillRect(all, back_);
        canvas.Text(all, text_, font_, TTextAlign::Center, TTextVAlign::Center, false);
    }
    BitBlt(paint.Get(), 0, 0, client.right, client.bottom, buffer.DC(), 0, 0, SRCCOPY);
}

LRESULT CALLBACK THintPopup::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages sent before this one find null user data, hence the checks of self below.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<THintPopup*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
        case WM_PAINT:
            if (self) {
                // No exception may cross the window procedure; a hint that cannot be drawn stays blank.
                try {
                    self->Paint();
                } catch (...) {
                    core::log::Swallowed("Hint window: painting the hint text");
                    ValidateRect(window, nullptr);
                }
                return 0;
            }
            break;
        case WM_ERASEBKGND:
            // Claims the background is erased; Paint covers the whole client area, so erasing
            // first would only flicker.
            return 1;
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        case WM_NCDESTROY:
            // Destroying the owner also destroys this window, possibly before the object. With the
            // handle cleared, the destructor skips DestroyWindow and Show returns early.
            if (self) {
                self->window_ = nullptr;
            }
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            break;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace ui::win32
