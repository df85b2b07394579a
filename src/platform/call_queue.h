#pragma once
// The main thread's queue of calls, shared by every dispatcher (in-memory and Win32) so both
// behave the same: the same order, the same handling of a call that throws, the same refusal once
// closed. Held by shared pointer: a worker that keeps the pointer may outlive the dispatcher, and
// its calls are then refused at once instead of waiting for a main thread that no longer listens.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/sync_state.h"

namespace platform {

class CallQueue {
  public:
    // Called with the queue's lock held each time a call is queued, so it never runs after Close
    // has returned (the Win32 dispatcher posts a message to its window here).
    using Wake = std::function<void()>;

    // The constructing thread is the main thread: Synchronize runs calls made on it directly.
    explicit CallQueue(Wake wake = {});
    ~CallQueue();
    CallQueue(const CallQueue&) = delete;
    CallQueue& operator=(const CallQueue&) = delete;

    // Queues the call and returns at once; false (the call is dropped) once the queue is closed.
    bool Post(std::function<void()> call);
    // From a worker: queues the call and waits until the main thread has run it; true then, also
    // when the call threw. False when the queue is closed, at the call or while waiting: the call
    // never runs. On the main thread it runs the call directly (false once closed).
    bool Synchronize(std::function<void()> call);

    // Main thread: runs the calls that were queued before this round began, oldest first. Calls
    // queued meanwhile wait for the next round. Every call runs even when an earlier one throws;
    // the first exception is returned, later ones are logged. A call may run a nested round (a
    // modal loop dispatching the wake-up): it continues with the oldest calls still queued.
    std::exception_ptr RunPending() noexcept;

    // Refuses every later call, drops what is queued and releases the workers waiting in
    // Synchronize (they return false). Idempotent.
    void Close();
    bool Closed() const;

    bool OnMainThread() const;
    std::size_t PendingCount() const;
    // Blocks until at least `count` calls are pending; false when the queue was closed first.
    bool WaitForPending(std::size_t count) const;

  private:
    struct Item {
        std::uint64_t sequence = 0;
        std::function<void()> call;
        std::shared_ptr<SyncState> sync;  // set for Synchronize
    };
    bool Enqueue(std::function<void()> call, std::shared_ptr<SyncState> sync);

    const std::thread::id mainThread_;
    const Wake wake_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Item> queue_;
    std::uint64_t nextSequence_ = 0;
    bool closed_ = false;
};

}  // namespace platform
