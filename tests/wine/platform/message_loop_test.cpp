// The one message loop and its pump: filters see every message first, in both.
#include "platform/win32/message_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/win32/handles.h"

namespace platform::win32 {
namespace {

constexpr UINT kProbe = WM_APP + 7;

// A hidden top-level window that counts the probes it receives.
class ProbeWindow {
  public:
    ProbeWindow() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == kProbe) {
                ++*reinterpret_cast<int*>(GetWindowLongPtrW(w, GWLP_USERDATA));
                return 0;
            }
            return DefWindowProcW(w, m, wp, lp);
        };
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuillonProbeWindow";
        RegisterClassExW(&wc);
        window_.Reset(CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      wc.hInstance, nullptr));
        SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));
    }
    HWND Get() const { return window_.Get(); }
    int received = 0;

  private:
    UniqueWindow window_;
};

TEST(MessageLoop, FiltersSeeMessagesFirstInTheLoopAndInThePump) {
    ProbeWindow window;
    std::vector<WPARAM> seen;
    // Takes the odd probes for itself, like a dialog taking its keys.
    ScopedMessageFilter filter([&](MSG& message) {
        if (message.message != kProbe) {
            return false;
        }
        seen.push_back(message.wParam);
        return message.wParam % 2 == 1;
    });
    PostMessageW(window.Get(), kProbe, 1, 0);
    PostMessageW(window.Get(), kProbe, 2, 0);
    EXPECT_TRUE(ProcessPendingMessages());
    EXPECT_EQ(window.received, 1);

    PostMessageW(window.Get(), kProbe, 3, 0);
    PostMessageW(window.Get(), kProbe, 4, 0);
    PostQuitMessage(5);
    EXPECT_EQ(RunMessageLoop(), 5);
    EXPECT_EQ(window.received, 2);
    EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2, 3, 4}));
}

TEST(MessageLoop, FilterEndsWithItsScope) {
    ProbeWindow window;
    int filtered = 0;
    {
        ScopedMessageFilter filter([&](MSG& message) { return message.message == kProbe && ++filtered > 0; });
        PostMessageW(window.Get(), kProbe, 0, 0);
        ProcessPendingMessages();
    }
    PostMessageW(window.Get(), kProbe, 0, 0);
    ProcessPendingMessages();
    EXPECT_EQ(filtered, 1);
    EXPECT_EQ(window.received, 1);
}

TEST(MessageLoop, PumpEndsWhileATimerKeepsElapsing) {
    ProbeWindow window;
    // A timer that has elapsed again by the time its message is handled, like an animation whose frame
    // takes longer to paint than its interval.
    int ticks = 0;
    ScopedMessageFilter filter([&](MSG& message) {
        if (message.message == WM_TIMER && message.hwnd == window.Get()) {
            ++ticks;
            Sleep(5);
            return true;
        }
        return false;
    });
    SetTimer(window.Get(), 1, 1, nullptr);
    Sleep(5);
    PostMessageW(window.Get(), kProbe, 0, 0);
    EXPECT_TRUE(ProcessPendingMessages());
    KillTimer(window.Get(), 1);
    EXPECT_EQ(window.received, 1);
    // Whether the timer's message is generated before the pump ends depends on the scheduler; what
    // matters is that one call never handles it twice.
    EXPECT_LE(ticks, 1);
}

}  // namespace
}  // namespace platform::win32
