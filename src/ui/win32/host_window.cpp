#include "ui/win32/host_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/log.h"
#include "platform/win32/wide.h"
#include "ui/paint_area.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_dialogs.h"
#include "ui/win32/handler_errors.h"
#include "ui/win32/modal_loops.h"
#include "ui/win32/window_services.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kClassName[] = L"QuillonMainWindow";
constexpr UINT_PTR kHintTimer = 1;
constexpr UINT kHintDelayMs = 500;
// Control timers use identifiers from here on, clear of the window's own timers.
constexpr UINT_PTR kControlTimerBase = 0x1000;

}  // namespace

TWin32Window::TWin32Window(IWindowClient& client, TWindowOptions options)
    : client_(client), options_(std::move(options)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &TWin32Window::WindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    }
    const std::wstring title = platform::win32::Widen(options_.title);
    // Made where it will show, in its size for the primary monitor's DPI: moving it afterwards
    // would cost the window manager another round trip before the window can appear.
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const int expectedDpi = MonitorDpi(primary);
    const RECT bounds = CenteredBounds(primary, expectedDpi);
    // WS_SYSMENU and WS_MINIMIZEBOX keep the borderless window on the taskbar and minimisable.
    window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, title.c_str(),
                              WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, bounds.left,
                              bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, nullptr,
                              nullptr, GetModuleHandleW(nullptr), this);
    if (!window_) {
        throw std::runtime_error("The main window could not be created.");
    }
    dpi_ = WindowDpi(window_);
    if (dpi_ != expectedDpi) {
        CenterOnWorkArea();
    }
}

TWin32Window::~TWin32Window() {
    hint_.reset();
    if (window_) {
        DestroyWindow(window_);
    }
}

RECT TWin32Window::CenteredBounds(HMONITOR monitor, int dpi) const {
    const int w = ScaleByDpi(options_.designWidth, dpi);
    const int h = ScaleByDpi(options_.designHeight, dpi);
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    RECT work{0, 0, w, h};
    if (monitor != nullptr && GetMonitorInfoW(monitor, &mi)) {
        work = mi.rcWork;
    }
    const int x = work.left + (work.right - work.left - w) / 2;
    const int y = work.top + std::max<int>(0, (work.bottom - work.top - h) / 2);
    return RECT{x, y, x + w, y + h};
}

void TWin32Window::CenterOnWorkArea() {
    const RECT r = CenteredBounds(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), dpi_);
    SetWindowPos(window_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32Window::Show(int showCommand) {
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
}

bool TWin32Window::PaintDeferredUntilShown() {
    if (window_ == nullptr || IsWindowVisible(window_)) {
        return false;
    }
    // Showing a hidden window paints all of it; until then each invalidation would only be a
    // round trip to the window manager (the start-up sets a few dozen captions this way). The
    // buffer is dropped so that the first paint after showing draws every control afresh.
    buffer_ = TOffscreenBitmap();
    return true;
}

void TWin32Window::Invalidate() {
    if (window_ && !PaintDeferredUntilShown()) {
        InvalidateRect(window_, nullptr, FALSE);
    }
}

void TWin32Window::Invalidate(const TRect& clientRect) {
    if (window_ && !PaintDeferredUntilShown()) {
        const RECT r{clientRect.left, clientRect.top, clientRect.right, clientRect.bottom};
        InvalidateRect(window_, &r, FALSE);
    }
}

bool TWin32Window::SetClipboardText(std::string_view utf8) {
    return PutClipboardText(window_, utf8);
}

void TWin32Window::Minimize() {
    ShowWindow(window_, SW_MINIMIZE);
}

void TWin32Window::Terminate() {
    PostQuitMessage(0);
}

void TWin32Window::StartWindowDrag() {
    HideHint();
    // The system's move loop runs until the button is released.
    TModalLoopScope moving;
    ReleaseCapture();
    SendMessageW(window_, WM_SYSCOMMAND, 0xF012, 0);  // SC_MOVE | HTCAPTION: move by caption
}

bool TWin32Window::RoundCorners() {
    if (RequestDwmRoundCorners(window_)) {
        regionCorners_ = false;
        return true;
    }
    regionCorners_ = true;
    ApplyRoundRegion(window_);
    return false;
}

void TWin32Window::ShowHint(const THintRequest& hint) {
    if (!hint_) {
        // Made on first use: one window fewer to create before the main window can show.
        hint_ = std::make_unique<THintPopup>(window_);
    }
    POINT topLeft{hint.anchor.left, hint.anchor.top}, bottomRight{hint.anchor.right, hint.anchor.bottom};
    ClientToScreen(window_, &topLeft);
    ClientToScreen(window_, &bottomRight);
    hint_->Show(hint.text, RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, hint.back, hint.font,
                dpi_);
}

void TWin32Window::HideHint() {
    KillTimer(window_, kHintTimer);
    pendingHint_.reset();
    if (hint_) {
        hint_->Hide();
    }
}

void TWin32Window::PaintInto(const TOffscreenBitmap& target, const TRect& dirty) {
    TGdiCanvas canvas(target.DC(), fonts_, &layers_, {}, target.Pixels());
    canvas.FillRect(dirty, options_.background);
    client_.Paint(canvas, dpi_, dirty);
}

void TWin32Window::OnPaint() {
    // The invalid region's rectangles, read before BeginPaint validates it.
    const std::vector<TRect> regionRects = UpdateRegionRects();
    TPaintDC paint(window_);
    RECT client{};
    GetClientRect(window_, &client);
    if (client.right <= 0 || client.bottom <= 0) {
        return;
    }
    bool fresh = false;
    if (!buffer_.Valid() || buffer_.Width() != client.right || buffer_.Height() != client.bottom) {
        buffer_ = TOffscreenBitmap(paint.Get(), client.right, client.bottom);
        fresh = true;
    }
    if (!buffer_.Valid()) {
        return;
    }
    // Only the invalid part is painted into the buffer and copied: a chart's update repaints the
    // chart, not the whole page. A new buffer holds nothing yet and is painted whole.
    const RECT& dirty = paint.Dirty();
    const TRect box = fresh ? TRect{0, 0, client.right, client.bottom}
                            : TRect{dirty.left, dirty.top, dirty.right, dirty.bottom};
    for (const TRect& area : fresh ? std::vector<TRect>{box} : PaintAreas(regionRects, box)) {
        PaintInto(buffer_, area);
        BitBlt(paint.Get(), area.left, area.top, area.Width(), area.Height(), buffer_.DC(), area.left,
               area.top, SRCCOPY);
    }
}

std::vector<TRect> TWin32Window::UpdateRegionRects() const {
    std::vector<TRect> rects;
    TRegionHandle region(CreateRectRgn(0, 0, 0, 0));
    if (!region || GetUpdateRgn(window_, region.Get(), FALSE) <= NULLREGION) {
        return rects;
    }
    const DWORD size = GetRegionData(region.Get(), 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) {
        return rects;
    }
    std::vector<std::uint8_t> buffer(size);
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    if (GetRegionData(region.Get(), size, data) != size || data->rdh.iType != RDH_RECTANGLES) {
        return rects;
    }
    const std::size_t count =
        std::min<std::size_t>(data->rdh.nCount, (size - data->rdh.dwSize) / sizeof(RECT));
    const auto* list = reinterpret_cast<const RECT*>(buffer.data() + data->rdh.dwSize);
    for (std::size_t i = 0; i < count; ++i) {
        rects.push_back(TRect{list[i].left, list[i].top, list[i].right, list[i].bottom});
    }
    return rects;
}

bool TWin32Window::SaveScreenshot(const std::string& pathUtf8) {
    RECT client{};
    GetClientRect(window_, &client);
    TWindowDC screen(window_);
    TOffscreenBitmap bitmap(screen.Get(), client.right, client.bottom);
    if (!bitmap.Valid()) {
        return false;
    }
    PaintInto(bitmap, TRect{0, 0, client.right, client.bottom});
    CopyModalWindowsInto(bitmap.DC());
    GdiFlush();
    return SaveBitmapAsPng(bitmap.Bitmap(), platform::win32::Widen(pathUtf8));
}

void TWin32Window::CopyModalWindowsInto(HDC target) {
    // The open menu or dialog is taken from the screen, where it lies above this window; the
    // window itself is painted from its client, which needs no screen.
    const std::vector<HWND> windows = ModalWindows();
    if (windows.empty()) {
        return;
    }
    TWindowDC screen(nullptr);
    for (HWND modal : windows) {
        RECT r{};
        if (!IsWindowVisible(modal) || !GetWindowRect(modal, &r)) {
            continue;
        }
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
        POINT origin{0, 0};
        ClientToScreen(window_, &origin);
        BitBlt(target, r.left, r.top, r.right - r.left, r.bottom - r.top, screen.Get(), r.left + origin.x,
               r.top + origin.y, SRCCOPY | CAPTUREBLT);
    }
}

void TWin32Window::OnMouseMove(int x, int y) {
    if (!tracking_) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = window_;
        tracking_ = TrackMouseEvent(&tme) != FALSE;
    }
    if (x == lastMouse_.x && y == lastMouse_.y) {
        return;  // Windows repeats WM_MOUSEMOVE without movement (after clicks, hint popups)
    }
    lastMouse_ = POINT{x, y};
    client_.MouseMove(x, y);

    // A hint appears after the mouse rests on the same control for a moment.
    const auto hint = buttonDown_ ? std::nullopt : client_.HintAt(x, y);
    if (!hint) {
        HideHint();
        return;
    }
    if (pendingHint_ && hint->text == pendingHint_->text && hint->anchor == pendingHint_->anchor) {
        return;
    }
    if (hint_) {
        hint_->Hide();
    }
    pendingHint_ = hint;
    SetTimer(window_, kHintTimer, kHintDelayMs, nullptr);
}

void TWin32Window::OnDpiChanged(int dpi, const RECT& suggested) {
    dpi_ = DpiOverride().value_or(dpi);
    HideHint();
    // The suggested rectangle keeps the window where the user put it; its size follows our
    // design size rather than the old size scaled, so rounding never accumulates.
    const int w = ScaleByDpi(options_.designWidth, dpi_);
    const int h = ScaleByDpi(options_.designHeight, dpi_);
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    client_.DpiChanged(dpi_);
    Invalidate();
}

LRESULT CALLBACK TWin32Window::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* self = static_cast<TWin32Window*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TWin32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // The boundary of every event handler: an exception is shown, never lets the program crash.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (const std::exception& e) {
        ReportHandlerError(window, e.what());
    } catch (...) {
        ReportHandlerError(window, nullptr);
    }
    return 0;
}

LRESULT TWin32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // everything is painted from the buffer
        case WM_PAINT:
            OnPaint();
            return 0;
        case WM_MOUSEMOVE:
            OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_MOUSELEAVE:
            tracking_ = false;
            lastMouse_ = POINT{-1, -1};
            HideHint();
            if (!buttonDown_) {
                client_.MouseLeave();
            }
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            HideHint();
            // A click beside a text field takes the keyboard from it, as in any window.
            if (GetFocus() != window_) {
                SetFocus(window_);
            }
            SetCapture(window_);
            buttonDown_ = true;
            client_.MouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONUP:
            if (buttonDown_) {
                buttonDown_ = false;
                ReleaseCapture();
                client_.MouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            }
            return 0;
        case WM_KEYDOWN:
            HideHint();
            if (client_.KeyDown(static_cast<int>(wParam), (GetKeyState(VK_CONTROL) & 0x8000) != 0,
                                (GetKeyState(VK_SHIFT) & 0x8000) != 0)) {
                return 0;
            }
            break;
        case WM_COMMAND:
            if (lParam != 0 && client_.ChildCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam))) {
                return 0;
            }
            break;
        case WM_SETFOCUS:
            client_.KeyboardFocusReceived();
            return 0;
        case WM_CAPTURECHANGED:
            // Lost the mouse while a button was down (window drag, another window): no click.
            if (buttonDown_ && reinterpret_cast<HWND>(lParam) != window_) {
                buttonDown_ = false;
                lastMouse_ = POINT{-1, -1};
                client_.MouseLeave();
            }
            return 0;
        case WM_TIMER:
            if (wParam == kHintTimer) {
                KillTimer(window_, kHintTimer);
                if (pendingHint_) {
                    ShowHint(*pendingHint_);
                }
                return 0;
            }
            if (wParam >= kControlTimerBase) {
                client_.ControlTimerElapsed(static_cast<int>(wParam - kControlTimerBase));
                return 0;
            }
            break;
        case WM_SIZE:
            buffer_ = TOffscreenBitmap();
            if (regionCorners_ && wParam != SIZE_MINIMIZED) {
                ApplyRoundRegion(window_);
            }
            Invalidate();
            return 0;
        case WM_ACTIVATEAPP:
            if (!wParam) {
                HideHint();
            }
            break;
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_CLOSE:
            HideHint();
            client_.CloseRequested();
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            KillTimer(window_, kHintTimer);
            PostQuitMessage(0);
            return 0;
        case WM_NCDESTROY: {
            HWND window = std::exchange(window_, nullptr);
            SetWindowLongPtrW(window, GWLP_USERDATA, 0);
            return DefWindowProcW(window, message, wParam, lParam);
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TWin32Window::StartControlTimer(int id, int intervalMs) {
    if (window_ != nullptr && id > 0) {
        ::SetTimer(window_, kControlTimerBase + static_cast<UINT_PTR>(id), static_cast<UINT>(intervalMs),
                   nullptr);
    }
}

void TWin32Window::StopControlTimer(int id) {
    if (window_ != nullptr && id > 0) {
        ::KillTimer(window_, kControlTimerBase + static_cast<UINT_PTR>(id));
    }
}

}  // namespace ui::win32
