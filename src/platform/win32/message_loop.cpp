#include "platform/win32/message_loop.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace platform::win32 {
namespace {

// The filters of the main thread; windows and their loops live on that thread only.
std::vector<std::shared_ptr<const MessageFilter>>& Filters() {
    static std::vector<std::shared_ptr<const MessageFilter>> filters;
    return filters;
}

void Dispatch(MSG& message) {
    // A copy: a filter may remove itself (or another) while it runs.
    const auto filters = Filters();
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if ((**it)(message)) {
            return;
        }
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
}

}  // namespace

ScopedMessageFilter::ScopedMessageFilter(MessageFilter filter)
    : filter_(std::make_shared<const MessageFilter>(std::move(filter))) {
    Filters().push_back(filter_);
}

ScopedMessageFilter::~ScopedMessageFilter() {
    auto& filters = Filters();
    filters.erase(std::remove(filters.begin(), filters.end(), filter_), filters.end());
}

int RunMessageLoop(const std::function<void()>& afterDispatch) {
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        Dispatch(message);
        if (afterDispatch) {
            afterDispatch();
        }
    }
    return static_cast<int>(message.wParam);
}

bool ProcessPendingMessages() {
    MSG message{};
    // Each timer runs at most once per call: an animation's timer elapses again while its frame is
    // painted, and would otherwise keep the queue from ever running empty.
    std::vector<std::pair<HWND, WPARAM>> timersRun;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        if (message.message == WM_TIMER &&
            std::find(timersRun.begin(), timersRun.end(), std::make_pair(message.hwnd, message.wParam)) !=
                timersRun.end()) {
            break;
        }
        if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            break;
        }
        if (message.message == WM_TIMER) {
            timersRun.emplace_back(message.hwnd, message.wParam);
        }
        if (message.message == WM_QUIT) {
            // The quit belongs to the main loop, which owns the program's end.
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        Dispatch(message);
    }
    return true;
}

}  // namespace platform::win32
