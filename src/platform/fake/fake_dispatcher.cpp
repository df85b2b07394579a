#include "platform/fake/fake_dispatcher.h"

namespace platform::fake {

FakeDispatcher::FakeDispatcher() : mainThread_(std::this_thread::get_id()) {}

FakeDispatcher::~FakeDispatcher() {
    std::deque<Item> left;
    {
        std::lock_guard lock(mutex_);
        left.swap(queue_);
    }
    for (auto& item : left) {
        if (item.sync) {
            item.sync->Finish(false);
        }
    }
}

void FakeDispatcher::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    queue_.push_back({std::move(call), nullptr});
    queued_.notify_all();
}

bool FakeDispatcher::Synchronize(std::function<void()> call) {
    if (std::this_thread::get_id() == mainThread_) {
        call();
        return true;
    }
    auto state = std::make_shared<SyncState>();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back({std::move(call), state});
        queued_.notify_all();
    }
    std::unique_lock lock(state->mutex);
    state->done.wait(lock, [&] { return state->finished; });
    return state->ran;
}

void FakeDispatcher::ProcessPendingMessages() {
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
            // The worker is released and the calls behind this one stay queued for the next round.
            if (item.sync) {
                item.sync->Finish(true);
            }
            std::lock_guard lock(mutex_);
            queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin()),
                          std::make_move_iterator(batch.end()));
            throw;
        }
        if (item.sync) {
            item.sync->Finish(true);
        }
    }
}

std::size_t FakeDispatcher::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void FakeDispatcher::WaitForPending(std::size_t count) const {
    std::unique_lock lock(mutex_);
    queued_.wait(lock, [&] { return queue_.size() >= count; });
}

}  // namespace platform::fake
