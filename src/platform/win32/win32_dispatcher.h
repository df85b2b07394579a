#pragma once
// The main thread's queue on a message-only window. Workers queue calls and wake the window with
// a posted message; the main thread runs them when it dispatches that message, whether from the
// program's message loop or from ProcessPendingMessages while it waits for something.
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/dispatcher.h"
#include "platform/sync_state.h"

namespace platform::win32 {

class Win32Dispatcher : public IDispatcher {
  public:
    // Must be constructed and destroyed on the main thread (the window belongs to it).
    Win32Dispatcher();
    // Drops what is still queued; workers waiting in Synchronize return false.
    ~Win32Dispatcher() override;
    Win32Dispatcher(const Win32Dispatcher&) = delete;
    Win32Dispatcher& operator=(const Win32Dispatcher&) = delete;

    void Post(std::function<void()> call) override;
    bool Synchronize(std::function<void()> call) override;
    // Peeks, translates and dispatches until the thread's queue is empty. A WM_QUIT found there is
    // posted again so the program's own loop still sees it. An exception from a queued call is
    // thrown again here, after the message that ran it was dispatched.
    void ProcessPendingMessages() override;

    // Runs the queued calls (called by the window procedure). Exceptions must not cross the
    // window procedure, so the first one is kept for TakeError.
    void RunQueued() noexcept;
    // Calls queued and not yet run.
    std::size_t PendingCount();
    // The exception a queued call threw while the program's own message loop dispatched it.
    std::exception_ptr TakeError();

  private:
    struct Item {
        std::function<void()> call;
        std::shared_ptr<SyncState> sync;  // set for Synchronize
    };
    void Enqueue(Item item);

    std::uint32_t mainThreadId_;
    void* window_ = nullptr;  // HWND; the header stays free of <windows.h>
    std::mutex mutex_;
    std::deque<Item> queue_;
    std::exception_ptr error_;
};

}  // namespace platform::win32
