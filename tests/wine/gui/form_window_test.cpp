// The host window around a small hand-made form: size and DPI scaling, mouse routing by real
// window messages, the close command and Terminate.
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

#include "platform/win32/message_loop.h"
#include "ui/bmp_button.h"
#include "ui/panel.h"

namespace {

using ui::win32::TFormWindow;

// Restores an environment variable when the test ends.
class TScopedEnv {
  public:
    TScopedEnv(const wchar_t* name, const wchar_t* value) : name_(name) {
        wchar_t old[64];
        const DWORD n = GetEnvironmentVariableW(name, old, 64);
        // The call returns the length when the value fits and the size needed when it does not, so
        // a result below 64 means old holds the whole value. With 0 there is nothing to put back,
        // and the destructor deletes the variable.
        hadOld_ = n > 0 && n < 64;
        if (hadOld_) {
            old_ = old;
        }
        SetEnvironmentVariableW(name, value);
    }
    ~TScopedEnv() { SetEnvironmentVariableW(name_, hadOld_ ? old_.c_str() : nullptr); }

  private:
    const wchar_t* name_;
    std::wstring old_;
    bool hadOld_ = false;
};

// A 400 by 300 form with the button in the free strip at the top and the panel over everything
// from y = 100 down. The handlers count events through this, so the object must stay where it was
// built.
struct SmallForm {
    SmallForm() : form(nullptr) {
        form.SetName("FormTest");
        form.SetClientSize(400, 300);
        panel = form.Create<ui::TPanel>();
        panel->SetName("Panel");
        panel->SetParent(&form);
        panel->SetBounds(0, 100, 400, 200);
        button = form.Create<ui::TBmpButton>();
        button->SetName("Button");
        button->SetParent(&form);
        button->SetBounds(20, 10, 100, 60);
        button->SetCaption("Go");
        button->OnClick = [this](ui::TControl&) { ++clicks; };
        button->OnMouseEnter = [this](ui::TControl&) { ++enters; };
        button->OnMouseLeave = [this](ui::TControl&) { ++leaves; };
    }
    ui::TForm form;
    ui::TPanel* panel = nullptr;
    ui::TBmpButton* button = nullptr;
    int clicks = 0, enters = 0, leaves = 0;
};

// Packs a client position the way mouse messages carry it, x in the low word and y in the high
// word.
LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

SIZE ClientSize(HWND window) {
    RECT r{};
    GetClientRect(window, &r);
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    return SIZE{r.right, r.bottom};
}

TEST(FormWindow, ClientAreaIsTheDesignSizeScaledToTheDpiOverride) {
    const struct {
        const wchar_t* dpi;
        int width, height;
    } cases[] = {{L"96", 400, 300}, {L"120", 500, 375}, {L"144", 600, 450}};
    for (const auto& c : cases) {
        // Set before the form and window are made, because the size is checked right after
        // construction. At 120 DPI, 400 by 300 times 120/96 gives 500 by 375.
        TScopedEnv env(L"QUILLON_DPI", c.dpi);
        SmallForm f;
        TFormWindow window(f.form);
        const SIZE size = ClientSize(window.Window().Handle());
        EXPECT_EQ(size.cx, c.width) << c.dpi;
        EXPECT_EQ(size.cy, c.height) << c.dpi;
        EXPECT_EQ(f.form.Dpi(), _wtoi(c.dpi));
        EXPECT_EQ(f.form.Host(), &window);
    }
}

TEST(FormWindow, IsMadeCentredOnThePrimaryWorkAreaInItsScaledSize) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    const RECT& work = mi.rcWork;
    const struct {
        const wchar_t* dpi;
        int width, height;
    } cases[] = {{L"96", 400, 300}, {L"144", 600, 450}};
    for (const auto& c : cases) {
        TScopedEnv env(L"QUILLON_DPI", c.dpi);
        SmallForm f;
        TFormWindow window(f.form);
        RECT r{};
        GetWindowRect(window.Window().Handle(), &r);
        // The whole window, not just its client area, has the scaled size, so the window has no
        // frame that takes up extra room.
        EXPECT_EQ(r.right - r.left, c.width) << c.dpi;
        EXPECT_EQ(r.bottom - r.top, c.height) << c.dpi;
        // On a work area 1920 wide starting at 0, the 600 wide window starts at (1920 - 600) / 2 =
        // 660. Adding work.left keeps this right when a taskbar sits on the left.
        EXPECT_EQ(r.left, work.left + (work.right - work.left - c.width) / 2) << c.dpi;
        EXPECT_EQ(r.top, work.top + (work.bottom - work.top - c.height) / 2) << c.dpi;
    }
}

// The colour the window shows at a client point, read from the window itself.
COLORREF ShownPixel(HWND window, int x, int y) {
    // The device context covers the client area, so the coordinates need no conversion. It must be
    // released after the read, which is why the pixel is stored first.
    HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

TEST(FormWindow, WhatChangesWhileHiddenIsShownOnceTheWindowShows) {
    // Invalidations of a hidden window are not sent on: showing it must paint all of it anew.
    SmallForm f;
    TFormWindow window(f.form);
    HWND hwnd = window.Window().Handle();
    window.Window().Show(SW_SHOWNOACTIVATE);
    // (390, 295) lies on the panel near the lower right corner and shows the panel's colour before
    // the change.
    EXPECT_EQ(ShownPixel(hwnd, 390, 295), RGB(0x34, 0x3C, 0x4B));

    ShowWindow(hwnd, SW_HIDE);
    f.panel->SetColor(ui::TColor::Rgb(0x00FF00));
    window.Window().Show(SW_SHOWNOACTIVATE);
    EXPECT_EQ(ShownPixel(hwnd, 390, 295), RGB(0x00, 0xFF, 0x00));
    // (390, 5) lies right of the button and above the panel, where the form's own background
    // shows.
    EXPECT_EQ(ShownPixel(hwnd, 390, 5), RGB(0x26, 0x2B, 0x37)) << "the rest is painted as before";
}

TEST(FormWindow, ClickNeedsPressAndReleaseOnTheSameControlAtAnyDpi) {
    TScopedEnv env(L"QUILLON_DPI", L"144");
    SmallForm f;
    TFormWindow window(f.form);
    HWND hwnd = window.Window().Handle();
    // Button at design (20,10)-(120,70) is (30,15)-(180,105) at 144 DPI.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(100, 50));
    EXPECT_EQ(f.enters, 1);
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 50));
    EXPECT_TRUE(f.button->Pressed());
    // Released one pixel further on but still over the button, which counts as a click.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(101, 51));
    EXPECT_EQ(f.clicks, 1);

    // Pressed on the button, released over the panel: no click.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(100, 50));
    // The move with the button held takes the mouse off the control before the release, which
    // accounts for the one leave event counted below.
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, At(100, 250));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(100, 250));
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FALSE(f.button->Pressed());
    EXPECT_EQ(f.leaves, 1);

    // Just outside the scaled right edge is not the button.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, At(181, 50));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, At(181, 50));
    EXPECT_EQ(f.clicks, 1);
}

TEST(FormWindow, LeavingTheWindowEndsHover) {
    SmallForm f;
    TFormWindow window(f.form);
    HWND hwnd = window.Window().Handle();
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(50, 40));
    EXPECT_TRUE(f.button->Hovered());
    // Sent by hand; the system would post it when the mouse leaves the window, with no further
    // mouse move to end the hover.
    SendMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(f.button->Hovered());
    EXPECT_EQ(f.leaves, 1);
}

TEST(FormWindow, CloseCommandRaisesCloseThenEndsTheLoop) {
    // The form's Close and the system menu's close command (what Alt+F4 sends) take one path.
    for (const bool fromSystemMenu : {false, true}) {
        // Each pass needs a new form and window, because closing destroys the window.
        SmallForm f;
        TFormWindow window(f.form);
        int closes = 0;
        window.OnClose = [&] { ++closes; };
        window.Window().Show(SW_SHOWNOACTIVATE);
        if (fromSystemMenu) {
            PostMessageW(window.Window().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        } else {
            f.form.Close();  // posted: runs from the loop
        }
        // Both ways just post a message, so nothing may have happened before the loop runs.
        EXPECT_EQ(closes, 0);
        EXPECT_EQ(platform::win32::RunMessageLoop(), 0);
        EXPECT_EQ(closes, 1) << fromSystemMenu;
        // Unlike after Terminate, the handle is already cleared when the loop returns.
        EXPECT_EQ(window.Window().Handle(), nullptr) << "the window is gone";
    }
}

TEST(FormWindow, TerminateEndsTheLoopWithoutTheCloseEvent) {
    SmallForm f;
    TFormWindow window(f.form);
    int closes = 0;
    window.OnClose = [&] { ++closes; };
    window.Window().Show(SW_SHOWNOACTIVATE);
    // Called before the loop starts, so the request has to wait until RunMessageLoop picks it up;
    // if it were lost, the next line would not return.
    f.form.Terminate();
    platform::win32::RunMessageLoop();
    EXPECT_EQ(closes, 0);
    EXPECT_NE(window.Window().Handle(), nullptr) << "the owner destroys the window after the loop";
}

TEST(FormWindow, ScreenshotWritesThePaintedClientAsPng) {
    // GDI+ has to be running as long as a bitmap exists. Declared first, the session is destroyed
    // last, after the image below.
    ui::win32::TGdiplusSession gdiplus;
    SmallForm f;
    TFormWindow window(f.form);
    wchar_t path[MAX_PATH];
    GetFullPathNameW(L"form-window-test.png", MAX_PATH, path, nullptr);
    DeleteFileW(path);
    char utf8[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, nullptr, nullptr);
    // The window has not been shown at this point, so the picture must not depend on its being
    // visible on the screen.
    ASSERT_TRUE(window.Window().SaveScreenshot(utf8));

    Gdiplus::Bitmap image(path);
    ASSERT_EQ(image.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(image.GetWidth(), 400u);
    EXPECT_EQ(image.GetHeight(), 300u);
    Gdiplus::Color background, panel;
    image.GetPixel(390, 5, &background);
    image.GetPixel(390, 295, &panel);
    // GDI+ keeps colours as alpha, red, green, blue from the top byte down; without alpha this is
    // the same background as RGB(0x26, 0x2B, 0x37) in the test above.
    EXPECT_EQ(background.GetValue() & 0xFFFFFF, 0x262B37u);
    EXPECT_EQ(panel.GetValue() & 0xFFFFFF, 0x343C4Bu);
}

}  // namespace

namespace {

// Looks through the thread's top-level windows for a visible one of the hint's class. The
// visibility check matters because a hint window may exist while hidden. The callback cannot
// capture anything, so it reports through a pointer passed as the LPARAM.
bool HintShown(DWORD thread) {
    bool shown = false;
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM found) -> BOOL {
            wchar_t name[32] = {};
            GetClassNameW(w, name, 32);
            if (std::wstring(name) == L"QuillonHint" && IsWindowVisible(w)) {
                *reinterpret_cast<bool*>(found) = true;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

TEST(FormWindow, HintAppearsAfterTheHoverDelayAndGoesOnLeave) {
    SmallForm f;
    f.button->SetHint("In Zwischenablage kopieren");
    // A hint text alone is not enough; this switch has to be on too, as the last part of the test
    // shows.
    f.button->SetShowHint(true);
    TFormWindow window(f.form);
    HWND hwnd = window.Window().Handle();
    window.Window().Show(SW_SHOWNOACTIVATE);

    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(50, 40));
    EXPECT_FALSE(HintShown(GetCurrentThreadId())) << "not before the delay";
    // Sending the timer message by hand spares the test the real delay. The 1 must match the id
    // the window gives its hover timer.
    SendMessageW(hwnd, WM_TIMER, 1, 0);  // the hover delay has passed
    EXPECT_TRUE(HintShown(GetCurrentThreadId()));
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(50, 200));  // over the panel, which has no hint
    EXPECT_FALSE(HintShown(GetCurrentThreadId()));

    f.button->SetShowHint(false);
    // The mouse comes from the panel, so this enters the button afresh, and just the switch
    // differs from the first round.
    SendMessageW(hwnd, WM_MOUSEMOVE, 0, At(50, 40));
    SendMessageW(hwnd, WM_TIMER, 1, 0);
    EXPECT_FALSE(HintShown(GetCurrentThreadId())) << "controls without ShowHint show none";
}

}  // namespace
