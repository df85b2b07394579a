#pragma once
// The main thread's queue without windows. Post queues; Synchronize from another thread queues
// and blocks until the test's main thread calls ProcessPendingMessages; on the thread that
// constructed the dispatcher it runs at once.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dispatcher.h"
#include "platform/sync_state.h"

namespace platform::fake {

class FakeDispatcher : public IDispatcher {
  public:
    FakeDispatcher();
    // Releases workers still waiting in Synchronize (they return false).
    ~FakeDispatcher() override;
    FakeDispatcher(const FakeDispatcher&) = delete;
    FakeDispatcher& operator=(const FakeDispatcher&) = delete;

    void Post(std::function<void()> call) override;
    bool Synchronize(std::function<void()> call) override;
    // Runs the calls pending at entry, in order; calls queued meanwhile wait for the next round.
    void ProcessPendingMessages() override;

    std::size_t PendingCount() const;
    // Blocks until at least `count` calls are pending (lets a test wait for a worker's Synchronize).
    void WaitForPending(std::size_t count) const;

  private:
    struct Item {
        std::function<void()> call;
        std::shared_ptr<SyncState> sync;  // set for Synchronize
    };

    std::thread::id mainThread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable queued_;
    std::deque<Item> queue_;
};

}  // namespace platform::fake
