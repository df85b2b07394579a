#pragma once
// The main thread's one message loop and its non-waiting pump. Both hand every message to the
// thread's message filters first: a modeless dialog registers one (IsDialogMessage) so that Tab,
// Enter and Escape work in it whichever loop or pump takes the message from the queue.
#include <windows.h>

#include <functional>
#include <memory>

namespace platform::win32 {

// True when the filter has handled the message; it is then neither translated nor dispatched.
using MessageFilter = std::function<bool(MSG&)>;

// Registers a filter for this thread while the object lives (the newest is asked first).
class ScopedMessageFilter {
  public:
    explicit ScopedMessageFilter(MessageFilter filter);
    ~ScopedMessageFilter();
    ScopedMessageFilter(const ScopedMessageFilter&) = delete;
    ScopedMessageFilter& operator=(const ScopedMessageFilter&) = delete;

  private:
    std::shared_ptr<const MessageFilter> filter_;
};

// Runs until WM_QUIT and returns its exit code. `afterDispatch` runs after every message (the
// entry point reports there what a queued call threw).
int RunMessageLoop(const std::function<void()>& afterDispatch = {});

// Runs what is in the thread's queue once, without waiting. A WM_QUIT found there is posted again
// and ends the pump, so the loop above still sees it; false then.
bool ProcessPendingMessages();

}  // namespace platform::win32
