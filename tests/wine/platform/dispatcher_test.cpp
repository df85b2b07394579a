// The message-window dispatcher with real threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/win32/handles.h"
#include "platform/win32/message_loop.h"
#include "platform/win32/win32_dispatcher.h"

namespace platform::win32 {
namespace {

// Pumps until the condition holds; gives up after a generous bound so a fault fails instead of hanging.
template <typename Condition>
bool PumpUntil(Win32Dispatcher& dispatcher, Condition done) {
    // 20 s in milliseconds, on a 64-bit tick count that does not wrap in practice.
    const ULONGLONG giveUp = GetTickCount64() + 20000;
    while (!done()) {
        if (GetTickCount64() > giveUp) {
            return false;
        }
        dispatcher.ProcessPendingMessages();
        Sleep(1);
    }
    return true;
}

// Runs 20 rounds, each overwriting `result` and `ranOn`, so the checks at the end see the last
// one.
TEST(Win32Dispatcher, SynchronizeFromWorkerRunsOnMainThread) {
    Win32Dispatcher dispatcher;
    const DWORD mainThread = GetCurrentThreadId();
    std::atomic<DWORD> ranOn{0};
    std::atomic<bool> finished{false};
    bool result = false;
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            result = dispatcher.Synchronize([&] { ranOn = GetCurrentThreadId(); });
        }
        finished = true;
    });
    // The worker waits inside Synchronize until this thread pumps. Joining it first would leave
    // each thread waiting for the other.
    const bool done = PumpUntil(dispatcher, [&] { return finished.load(); });
    if (!done) {
        // Joining would hang here, and destroying a thread that is still joinable ends the whole
        // program.
        worker.detach();
        FAIL() << "worker still waiting";
    }
    // The join also makes the worker's write to the plain bool `result` visible before it is read.
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn.load(), mainThread);
}

// Nobody pumps in this test, so a call that was queued instead of run directly would never finish.
TEST(Win32Dispatcher, SynchronizeOnMainThreadRunsDirectly) {
    Win32Dispatcher dispatcher;
    bool ran = false;
    EXPECT_TRUE(dispatcher.Synchronize([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

TEST(Win32Dispatcher, PostedCallsRunInOrderWhenPumped) {
    Win32Dispatcher dispatcher;
    std::string order;
    dispatcher.Post([&] { order += 'a'; });
    // Joined at once, so 'b' is surely posted after 'a' and before the pump. The empty string
    // checked next shows that Post runs nothing itself, not even on the main thread.
    std::thread([&] { dispatcher.Post([&] { order += 'b'; }); }).join();
    EXPECT_EQ(order, "");
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(order, "ab");
}

TEST(Win32Dispatcher, DestroyedWhileAWorkerWaitsTheWorkerReturnsFalseWithinTheBoundedStop) {
    auto dispatcher = std::make_unique<Win32Dispatcher>();
    // The worker holds the queue rather than the dispatcher, because the queue has to outlive the
    // dispatcher's destruction.
    const std::shared_ptr<CallQueue> queue = dispatcher->Queue();
    // Manual reset and initially unset: once signalled it stays so, even if the worker returns
    // before the wait begins.
    UniqueHandle returned(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> ran{false};
    std::atomic<bool> result{true};
    std::atomic<bool> laterResult{true};
    std::thread worker([&] {
        result = queue->Synchronize([&] { ran = true; });
        SetEvent(returned.Get());
        // A worker left behind keeps calling: refused at once, the dispatcher being gone.
        laterResult = queue->Synchronize([&] { ran = true; });
    });
    // Makes sure the call is really waiting. Otherwise the dispatcher could be gone before the
    // worker calls, and only the refusal of late calls would be tested.
    ASSERT_TRUE(queue->WaitForPending(1));
    dispatcher.reset();
    // The main window waits this long for a sampler before it lets go of it.
    constexpr DWORD kBoundedStopMs = 1000;
    const bool inTime = WaitForSingleObject(returned.Get(), kBoundedStopMs) == WAIT_OBJECT_0;
    if (!inTime) {
        // Lets a worker that is still stuck go, so the join returns and the test can report the
        // failure.
        queue->Close();
    }
    worker.join();
    EXPECT_TRUE(inTime) << "the worker still waited after the bounded stop";
    EXPECT_FALSE(result);
    EXPECT_FALSE(laterResult);
    EXPECT_FALSE(ran);
}

TEST(Win32Dispatcher, CloseRefusesCallsAndReleasesWaitingWorkers) {
    Win32Dispatcher dispatcher;
    // Starts as true, so a false at the end can only come from Synchronize.
    bool result = true;
    std::thread worker([&] { result = dispatcher.Synchronize([] {}); });
    ASSERT_TRUE(dispatcher.Queue()->WaitForPending(1));
    dispatcher.Close();
    worker.join();
    EXPECT_FALSE(result);
    bool ran = false;
    EXPECT_FALSE(dispatcher.Post([&] { ran = true; }));
    // On this thread an open dispatcher would run the call directly, so this shows that closing
    // takes precedence.
    EXPECT_FALSE(dispatcher.Synchronize([&] { ran = true; }));
    // Pumping once more would expose a refused call that had been queued all the same.
    dispatcher.ProcessPendingMessages();
    EXPECT_FALSE(ran);
}

TEST(Win32Dispatcher, ThrowingCallsLetTheRestRunAndTheFirstErrorIsReportedAfterwards) {
    Win32Dispatcher dispatcher;
    std::string order;
    dispatcher.Post([] { throw std::runtime_error("first"); });
    dispatcher.Post([&] { order += 'a'; });
    // Deliberately a type unrelated to runtime_error: if this error were the one reported, the
    // handler below would not catch it and the test would fail.
    dispatcher.Post([] { throw std::logic_error("second"); });
    dispatcher.Post([&] { order += 'b'; });
    try {
        dispatcher.ProcessPendingMessages();
        ADD_FAILURE() << "the error was not reported";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(order, "ab");
    // The first error was handed over once and the second was not saved up for a later pump.
    EXPECT_NO_THROW(dispatcher.ProcessPendingMessages());
}

TEST(Win32Dispatcher, ErrorOfACallTheProgramLoopRanIsKeptForTheLoop) {
    Win32Dispatcher dispatcher;
    bool later = false;
    dispatcher.Post([] { throw std::runtime_error("in the loop"); });
    dispatcher.Post([&] {
        later = true;
        // Ends the loop below, which is reached only if the throwing call does not keep this one
        // from running.
        PostQuitMessage(0);
    });
    int reported = 0;
    // However often the loop runs this callback, the count stays at 1 only if TakeError gives the
    // error up once.
    RunMessageLoop([&] {
        if (dispatcher.TakeError()) {
            ++reported;
        }
    });
    EXPECT_TRUE(later);
    EXPECT_EQ(reported, 1);
}

// A pump that swallowed WM_QUIT would leave the program's outer loop running. The exit code, here
// 3, travels in wParam and has to survive too.
TEST(Win32Dispatcher, QuitMessageSurvivesPumping) {
    Win32Dispatcher dispatcher;
    PostQuitMessage(3);
    dispatcher.ProcessPendingMessages();
    MSG message{};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

}  // namespace
}  // namespace platform::win32
