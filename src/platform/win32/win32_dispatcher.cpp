#include "platform/win32/win32_dispatcher.h"

#include <windows.h>

#include <condition_variable>
#include <utility>

#include "platform/win32/handles.h"

namespace platform::win32 {

namespace {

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

Win32Dispatcher::Win32Dispatcher() : mainThreadId_(::GetCurrentThreadId()) {
    window_ = CreateMessageWindow(this);
}

Win32Dispatcher::~Win32Dispatcher() {
    UniqueWindow window(static_cast<HWND>(window_));
    std::deque<Item> left;
    {
        std::lock_guard lock(mutex_);
        window_ = nullptr;
        left.swap(queue_);
    }
    for (auto& item : left) {
        if (item.sync) {
            item.sync->Finish(false);
        }
    }
}

void Win32Dispatcher::Enqueue(Item item) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(item));
    // One wake-up per call; a wake-up that finds the queue empty does nothing.
    if (window_) {
        ::PostMessageW(static_cast<HWND>(window_), kRunQueuedMessage, 0, 0);
    }
}

void Win32Dispatcher::Post(std::function<void()> call) {
    Enqueue({std::move(call), nullptr});
}

bool Win32Dispatcher::Synchronize(std::function<void()> call) {
    if (::GetCurrentThreadId() == mainThreadId_) {
        call();
        return true;
    }
    auto state = std::make_shared<SyncState>();
    Enqueue({std::move(call), state});
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished; });
    return state->ran;
}

void Win32Dispatcher::RunQueued() noexcept {
    std::deque<Item> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    while (!batch.empty()) {
        Item item = std::move(batch.front());
        batch.pop_front();
        try {
            item.call();
        } catch (...) {
            std::lock_guard lock(mutex_);
            if (!error_) {
                error_ = std::current_exception();
            }
        }
        if (item.sync) {
            item.sync->Finish(true);
        }
    }
}

std::size_t Win32Dispatcher::PendingCount() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::exception_ptr Win32Dispatcher::TakeError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, nullptr);
}

void Win32Dispatcher::ProcessPendingMessages() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    // Calls queued while the window could not be woken (none in normal use) run here too.
    RunQueued();
    if (auto error = TakeError()) {
        std::rethrow_exception(error);
    }
}

}  // namespace platform::win32
