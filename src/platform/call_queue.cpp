/*
 * Hands calls from other threads to the thread that built the queue. Post and Synchronize both go
 * through Enqueue, which numbers each call under the lock. RunPending takes calls out one at a
 * time, runs them unlocked and then wakes a waiting Synchronize through its SyncState. Close
 * empties the queue and releases those waiters with a refusal.
 */
#include "platform/call_queue.h"

#include <utility>

#include "core/log.h"

namespace platform {

CallQueue::CallQueue(Wake wake) : mainThread_(std::this_thread::get_id()), wake_(std::move(wake)) {}

CallQueue::~CallQueue() {
    Close();
}

bool CallQueue::Enqueue(std::function<void()> call, std::shared_ptr<SyncState> sync) {
    std::lock_guard lock(mutex_);
    if (closed_) {
        return false;
    }
    queue_.push_back({nextSequence_++, std::move(call), std::move(sync)});
    changed_.notify_all();
    // Runs under mutex_, which is not recursive, so a wake function that called back into this
    // queue would deadlock.
    if (wake_) {
        wake_();
    }
    return true;
}

bool CallQueue::Post(std::function<void()> call) {
    return Enqueue(std::move(call), nullptr);
}

bool CallQueue::Synchronize(std::function<void()> call) {
    // Waiting here would block the very thread that has to run the call, so it runs in place,
    // ahead of anything still queued.
    if (OnMainThread()) {
        if (Closed()) {
            return false;
        }
        call();
        return true;
    }
    auto state = std::make_shared<SyncState>();
    if (!Enqueue(std::move(call), state)) {
        return false;
    }
    // Only the shared state is touched from here on: the queue may be gone when the wait ends.
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished; });
    return state->ran;
}

std::exception_ptr CallQueue::RunPending() noexcept {
    std::uint64_t roundEnd = 0;
    {
        std::lock_guard lock(mutex_);
        // Fixes the end of the round: with nextSequence_ at 5, calls up to 4 run and one queued
        // meanwhile as 5 waits. A call that posts itself again therefore cannot keep this loop
        // going forever.
        roundEnd = nextSequence_;
    }
    std::exception_ptr first;
    for (;;) {
        Item item;
        {
            // The lock covers only the removal, so the call itself may use Post or start a nested
            // round.
            std::lock_guard lock(mutex_);
            if (queue_.empty() || queue_.front().sequence >= roundEnd) {
                break;
            }
            item = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            item.call();
        } catch (...) {
            if (!first) {
                first = std::current_exception();
            } else {
                core::log::Swallowed("CallQueue: a further queued call failed in the same round");
            }
        }
        // Reached after a throw as well, otherwise the worker would wait forever; the exception
        // goes to the caller of RunPending, not to that worker.
        if (item.sync) {
            item.sync->Finish(true);
        }
    }
    return first;
}

void CallQueue::Close() {
    std::deque<Item> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        // Swapping the calls out lets the waiters be finished, and the dropped functions
        // destroyed, after the lock is released.
        dropped.swap(queue_);
        changed_.notify_all();
    }
    for (auto& item : dropped) {
        if (item.sync) {
            item.sync->Finish(false);
        }
    }
}

bool CallQueue::Closed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool CallQueue::OnMainThread() const {
    return std::this_thread::get_id() == mainThread_;
}

std::size_t CallQueue::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

bool CallQueue::WaitForPending(std::size_t count) const {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return closed_ || queue_.size() >= count; });
    return !closed_;
}

}  // namespace platform
