/*
 * Queues calls from several threads and runs them on the thread that pumps, so tests decide
 * exactly when queued work happens. Post returns at once; Synchronize runs directly on the main
 * thread, but from a worker it blocks until the call has run or the dispatcher closes. Tests with
 * a blocked worker first use WaitForPending to be sure its call is queued, then pump, close or
 * destroy, and join before reading the plain result variables. The queue itself is a shared object
 * that can outlive the dispatcher.
 */
#include "platform/fake/fake_dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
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

// A round takes only the calls that were queued when it began. Without that bound, a call that
// posts itself again would keep the pump from ever returning.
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

// The main thread is the one that pumps, so queuing here and waiting would block forever; the call
// runs in place and nothing is left pending.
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
    // Atomic because the main thread reads it while the worker is still running. The plain result
    // is read only after join, which orders the two threads.
    std::atomic<bool> returned{false};
    bool result = false;
    std::thread worker([&] {
        result = dispatcher.Synchronize([&] { ranOn = std::this_thread::get_id(); });
        returned = true;
    });
    // Without this wait the pump could find an empty queue before the worker got there, and the
    // join below would never return.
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
    // Starts as true so that false at the end can only come from Synchronize.
    bool result = true;
    std::thread worker([&] { result = dispatcher->Synchronize([&] { ran = true; }); });
    dispatcher->WaitForPending(1);
    // The destructor has to wake the worker, or the join would hang. The wait above matters too:
    // the worker must already be inside Synchronize and queued when the object goes away.
    dispatcher.reset();
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST(FakeDispatcher, ThrowingCallsLetTheRestRunAndTheFirstErrorIsReportedAfterwards) {
    FakeDispatcher dispatcher;
    bool result = false;
    std::thread worker([&] { result = dispatcher.Synchronize([] { throw std::runtime_error("first"); }); });
    // Puts the worker's throwing call at the head of the queue, ahead of the three posts, so
    // "first" is the error that must be reported.
    dispatcher.WaitForPending(1);
    std::vector<int> order;
    dispatcher.Post([&] { order.push_back(1); });
    dispatcher.Post([] { throw std::logic_error("second"); });
    dispatcher.Post([&] { order.push_back(2); });
    try {
        dispatcher.ProcessPendingMessages();
        ADD_FAILURE() << "the error was not reported";
    } catch (const std::runtime_error& e) {
        // The round finishes before it rethrows, so both pushes have happened by now. Only the
        // first error comes out; the logic_error that followed is dropped.
        EXPECT_STREQ(e.what(), "first");
    }
    worker.join();
    EXPECT_TRUE(result) << "the worker's call ran, even though it threw";
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
    // The reported error is not kept: a later round starts clean.
    EXPECT_NO_THROW(dispatcher.ProcessPendingMessages());
}

TEST(FakeDispatcher, NestedRoundContinuesWithTheOldestCalls) {
    // A call that pumps (a modal loop, a wait) runs what was queued before it first.
    FakeDispatcher dispatcher;
    std::string order;
    dispatcher.Post([&] {
        order += 'a';
        dispatcher.Post([&] { order += 'c'; });
        // The outer round holds a and b when a queues c. The nested round takes b first and then
        // c, and only then does a continue, giving "abcA". If it ran only newly queued calls, the
        // result would be "acAb".
        dispatcher.ProcessPendingMessages();
        order += 'A';
    });
    dispatcher.Post([&] { order += 'b'; });
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(order, "abcA");
}

TEST(FakeDispatcher, CloseReleasesWaitingWorkerWithoutRunningTheCall) {
    FakeDispatcher dispatcher;
    bool ran = false;
    bool result = true;
    std::thread worker([&] { result = dispatcher.Synchronize([&] { ran = true; }); });
    dispatcher.WaitForPending(1);
    dispatcher.Close();
    worker.join();
    // Pumping after Close shows that the released call was really removed and does not run late,
    // when the locals it captured might be gone.
    dispatcher.ProcessPendingMessages();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST(FakeDispatcher, CallsAfterCloseAreRefusedAtOnce) {
    FakeDispatcher dispatcher;
    dispatcher.Close();
    bool ran = false;
    EXPECT_FALSE(dispatcher.Post([&] { ran = true; }));
    // Closing also refuses the direct path on the main thread, which otherwise runs the call
    // without using the queue.
    EXPECT_FALSE(dispatcher.Synchronize([&] { ran = true; })) << "main thread";
    bool fromWorker = true;
    // Joined at once and never pumped for, so a Synchronize that still waited after Close would
    // hang the test here.
    std::thread([&] { fromWorker = dispatcher.Synchronize([&] { ran = true; }); }).join();
    EXPECT_FALSE(fromWorker);
    dispatcher.ProcessPendingMessages();
    EXPECT_FALSE(ran);
    EXPECT_EQ(dispatcher.PendingCount(), 0u);
}

TEST(FakeDispatcher, QueueKeptByAWorkerRefusesOnceTheDispatcherIsGone) {
    auto dispatcher = std::make_unique<FakeDispatcher>();
    // The shared pointer keeps the queue alive after the dispatcher is destroyed, so a worker that
    // holds it gets a refusal instead of touching a dead object.
    const std::shared_ptr<CallQueue> queue = dispatcher->Queue();
    EXPECT_TRUE(queue->Post([] {}));
    dispatcher.reset();
    EXPECT_TRUE(queue->Closed());
    EXPECT_EQ(queue->PendingCount(), 0u) << "what was queued is dropped";
    bool result = true;
    std::thread([&] { result = queue->Synchronize([] {}); }).join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(queue->Post([] {}));
}

}  // namespace
}  // namespace platform::fake
