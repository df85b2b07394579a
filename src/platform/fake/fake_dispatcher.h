#pragma once
// The main thread's queue without windows. Post queues; Synchronize from another thread queues
// and blocks until the test's main thread calls ProcessPendingMessages; on the thread that
// constructed the dispatcher it runs at once.
#include <cstddef>
#include <functional>
#include <memory>

#include "platform/call_queue.h"
#include "platform/dispatcher.h"

namespace platform::fake {

class FakeDispatcher : public IDispatcher {
  public:
    FakeDispatcher() = default;
    // Closes the queue: workers still waiting in Synchronize return false.
    ~FakeDispatcher() override;
    FakeDispatcher(const FakeDispatcher&) = delete;
    FakeDispatcher& operator=(const FakeDispatcher&) = delete;

    bool Post(std::function<void()> call) override;
    bool Synchronize(std::function<void()> call) override;
    // Runs the calls pending at entry, in order; calls queued meanwhile wait for the next round.
    void ProcessPendingMessages() override;
    void Close() override;
    std::shared_ptr<CallQueue> Queue() override { return queue_; }

    std::size_t PendingCount() const;
    // Blocks until at least `count` calls are pending (lets a test wait for a worker's Synchronize).
    void WaitForPending(std::size_t count) const;

  private:
    std::shared_ptr<CallQueue> queue_ = std::make_shared<CallQueue>();
};

}  // namespace platform::fake
