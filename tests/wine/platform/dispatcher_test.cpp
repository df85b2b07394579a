// The message-window dispatcher with real threads.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/win32/win32_dispatcher.h"

namespace platform::win32 {
namespace {

// Pumps until the condition holds; gives up after a generous bound so a fault fails instead of hanging.
template <typename Condition>
bool PumpUntil(Win32Dispatcher& dispatcher, Condition done) {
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
    const bool done = PumpUntil(dispatcher, [&] { return finished.load(); });
    if (!done) {
        worker.detach();
        FAIL() << "worker still waiting";
    }
    worker.join();
    EXPECT_TRUE(result);
    EXPECT_EQ(ranOn.load(), mainThread);
}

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
    std::thread([&] { dispatcher.Post([&] { order += 'b'; }); }).join();
    EXPECT_EQ(order, "");
    dispatcher.ProcessPendingMessages();
    EXPECT_EQ(order, "ab");
}

TEST(Win32Dispatcher, DestructionReleasesWaitingWorker) {
    auto dispatcher = std::make_unique<Win32Dispatcher>();
    bool ran = false;
    bool result = true;
    std::thread worker([&] { result = dispatcher->Synchronize([&] { ran = true; }); });
    while (dispatcher->PendingCount() == 0) {
        Sleep(1);
    }
    dispatcher.reset();
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST(Win32Dispatcher, ExceptionOfAQueuedCallReachesTheCaller) {
    Win32Dispatcher dispatcher;
    int later = 0;
    dispatcher.Post([] { throw std::runtime_error("boom"); });
    dispatcher.Post([&] { ++later; });
    EXPECT_THROW(dispatcher.ProcessPendingMessages(), std::runtime_error);
    EXPECT_EQ(later, 1);  // the calls behind it still ran
    EXPECT_NO_THROW(dispatcher.ProcessPendingMessages());
}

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
