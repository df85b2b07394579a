#pragma once
// The main thread's queue on a message-only window. Workers queue calls and wake the window with
// a posted message; the main thread runs them when it dispatches that message, whether from the
// program's message loop, from a modal loop (menus, dialogs, moving the window all dispatch posted
// messages) or from ProcessPendingMessages while it waits for something.
#include <exception>
#include <functional>
#include <memory>

#include "platform/call_queue.h"
#include "platform/dispatcher.h"

namespace platform::win32 {

class Win32Dispatcher : public IDispatcher {
  public:
    // Must be constructed and destroyed on the main thread (the window belongs to it).
    Win32Dispatcher();
    // Closes the queue (workers waiting in Synchronize return false), then removes the window.
    ~Win32Dispatcher() override;
    Win32Dispatcher(const Win32Dispatcher&) = delete;
    Win32Dispatcher& operator=(const Win32Dispatcher&) = delete;

    bool Post(std::function<void()> call) override;
    bool Synchronize(std::function<void()> call) override;
    // Pumps the thread's messages once (see ProcessPendingMessages in message_loop.h) and runs
    // the queued calls. What a queued call threw, here or earlier in the program's own loop, is
    // thrown again here once the others have run.
    void ProcessPendingMessages() override;
    void Close() override;
    std::shared_ptr<CallQueue> Queue() override { return queue_; }

    // Runs the queued calls (called by the window procedure). Exceptions must not cross the
    // window procedure, so the first one is kept for TakeError.
    void RunQueued() noexcept;
    // Calls queued and not yet run.
    std::size_t PendingCount() const;
    // The exception a queued call threw while the program's own message loop dispatched it.
    std::exception_ptr TakeError();

  private:
    void* window_ = nullptr;  // HWND; the header stays free of <windows.h>
    std::shared_ptr<CallQueue> queue_;
    std::exception_ptr error_;  // main thread only
};

}  // namespace platform::win32
