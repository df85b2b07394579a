#include "platform/win32/win32_dispatcher.h"

#include <windows.h>

#include <utility>

#include "core/log.h"
#include "platform/win32/handles.h"
#include "platform/win32/message_loop.h"

namespace platform::win32 {

namespace {

// The only private message of the program: the wake-up of the dispatcher's window.
constexpr UINT kRunQueuedMessage = WM_APP + 0x51;
constexpr const wchar_t* kWindowClass = L"QuillonDispatcherWindow";

LRESULT CALLBACK DispatcherWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    } else if (message == kRunQueuedMessage) {
        if (auto* dispatcher =
                reinterpret_cast<Win32Dispatcher*>(::GetWindowLongPtrW(window, GWLP_USERDATA))) {
            dispatcher->RunQueued();
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateMessageWindow(Win32Dispatcher* owner) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DispatcherWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    ::RegisterClassExW(&windowClass);  // fails harmlessly when a second dispatcher registers again
    return ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             windowClass.hInstance, owner);
}

}  // namespace

Win32Dispatcher::Win32Dispatcher() {
    window_ = CreateMessageWindow(this);
    const HWND window = static_cast<HWND>(window_);
    // One wake-up per call; a wake-up that finds the queue empty does nothing. The queue calls
    // this under its lock and never after Close, so the window is still there.
    queue_ = std::make_shared<CallQueue>([window] {
        if (window != nullptr) {
            ::PostMessageW(window, kRunQueuedMessage, 0, 0);
        }
    });
}

Win32Dispatcher::~Win32Dispatcher() {
    queue_->Close();
    UniqueWindow window(static_cast<HWND>(std::exchange(window_, nullptr)));
}

bool Win32Dispatcher::Post(std::function<void()> call) {
    return queue_->Post(std::move(call));
}

bool Win32Dispatcher::Synchronize(std::function<void()> call) {
    return queue_->Synchronize(std::move(call));
}

void Win32Dispatcher::Close() {
    queue_->Close();
}

void Win32Dispatcher::RunQueued() noexcept {
    auto error = queue_->RunPending();
    if (!error) {
        return;
    }
    if (!error_) {
        error_ = std::move(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (...) {
        core::log::Swallowed("Win32Dispatcher: a queued call failed while an earlier failure was unreported");
    }
}

std::size_t Win32Dispatcher::PendingCount() const {
    return queue_->PendingCount();
}

std::exception_ptr Win32Dispatcher::TakeError() {
    return std::exchange(error_, nullptr);
}

void Win32Dispatcher::ProcessPendingMessages() {
    platform::win32::ProcessPendingMessages();
    // Calls whose wake-up was not dispatched yet (a WM_QUIT ended the pump first) run here too.
    RunQueued();
    if (auto error = TakeError()) {
        std::rethrow_exception(error);
    }
}

}  // namespace platform::win32
