#include "platform/fake/fake_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace platform::fake {
namespace {

TEST(FakeDispatcher, PostRunsOnlyWhenPumpedInOrder) {
    FakeDispatcher dispatcher;
    std::vector<int> order;
    dispatcher.Post([&] { order.push_back(1); });
    dispatcher.Post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(FakeDispatcher, CallsQueuedWhilePumpingWaitForTheNextRound) {
    FakeDispatcher dispatcher;
    int runs = 0;
    dispatcher.Post([&] {
        ++runs;
        dispatcher.Post([&] { ++runs; });
    });
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(runs, 1);
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(runs, 2);
}

TEST(FakeDispatcher, SynchronizeOnMainThreadRunsDirectly) {
    FakeDispatcher dispatcher;
    bool ran = false;
    EXPECT_TRUE(dispatcher.Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(FakeDispatcher, SynchronizeFromWorkerRunsOnMainThreadAndBlocksUntilPumped) {
    FakeDispatcher dispatcher;
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread worker([&] {
        result = dispatcher.Synchronize([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    dispatcher.WaitForPending(1);
    EXPECT_FALSE(returned);  // still waiting: nobody pumped yet
    dispatcher.ProcessPendingMessages();
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn, mainId);
}

TEST(FakeDispatcher, DestructionReleasesWaitingWorkerWithoutRunningTheCall) {
    auto dispatcher = std::make_unique<FakeDispatcher>();
    bool ran = false;
    bool result = true;
    std::thread worker([&] { result = dispatcher->Synchronize([&] { ran = true; }); });
    dispatcher->WaitForPending(1);
    dispatcher.reset();
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST(FakeDispatcher, ThrowingCallReleasesItsWorkerAndKeepsTheRestQueued) {
    FakeDispatcher dispatcher;
    bool result = false;
    std::thread worker([&] { result = dispatcher.Synchronize([] { throw std::runtime_error("x"); }); });
    dispatcher.WaitForPending(1);
    int later = 0;
    dispatcher.Post([&] { ++later; });
    EXPECT_THROW(dispatcher.ProcessPendingMessages(), std::runtime_error);
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(later, 0);
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace platform::fake
