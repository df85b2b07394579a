/*
 * Drives the monitor thread against a fake system and a call queue that the test thread empties
 * itself, so the test thread plays the part of the main thread. The worker queues its interval
 * event and waits until the queue has run it, which is why the waits here keep running queued
 * calls. Where the worker is run, it gets its settings and handler while suspended, is then
 * released, and at the end is either stopped within a limit or detached before the queue closes.
 */
#include "sensors/sys_proc_mon.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "platform/call_queue.h"
#include "platform/fake/fake_system_performance.h"

namespace sensors {
namespace {

using platform::fake::FakeSystemPerformance;

// Must be declared before the thread object in a test: locals are destroyed in reverse order, so
// the fake system then outlives the thread that was given it.
struct Rig {
    FakeSystemPerformance system;
    std::shared_ptr<platform::CallQueue> queue = std::make_shared<platform::CallQueue>();

    Rig() {
        system.Edit([](auto& s) {
            s.cpuCount = 2;
            s.cycles = std::vector<std::uint64_t>{0, 0};
            s.idleCycles = std::vector<std::uint64_t>{0, 0};
            s.processorTimes = std::vector<platform::ProcessorTimes>{{0, 0, 0}, {0, 0, 0}};
            s.memory = platform::MemoryStatusReading{37, 16u << 30, 8u << 30, 20u << 30, 10u << 30};
            s.performance = platform::PerformanceInformationReading{1000, 5000, 4096, 10, 20, 30};
        });
    }
    // Runs the queued calls until `events` interval events have run.
    void PumpUntil(const std::atomic<int>& events, int count) {
        // The handler runs inside RunPending on the calling thread, so the count grows only
        // through this loop. The worker must be released first, since the loop has no time limit
        // of its own.
        while (events < count) {
            queue->WaitForPending(1);
            queue->RunPending();
        }
    }
    // The window's bounded stop: handler removed, suspended, terminate, 1000 ms in 25 ms slices
    // while running queued calls.
    static bool Stop(TSysProcMonThread& t, platform::CallQueue& q) {
        // The handler goes first, so that a call already in the queue finds none when it is run
        // below.
        t.SetOnInterval(nullptr);
        t.SetSuspended(true);
        t.Terminate();
        for (int slice = 0; slice < 40; ++slice) {
            // A worker waiting for its queued call cannot finish until RunPending has run it. One
            // long wait would block both sides, so short waits take turns with the queue.
            if (t.WaitFor(25)) {
                return true;
            }
            q.RunPending();
        }
        return false;
    }
};

TEST(SysProcMonThread, FirstPassIsSilentThenEventsCarryTheLoads) {
    Rig rig;
    TSysProcMonThread t(rig.system, rig.queue);
    EXPECT_TRUE(t.Suspended());
    EXPECT_EQ(t.LogicalCPUCount(), 2u);
    t.SetInterval(20);
    std::atomic<int> events{0};
    int passesAtFirstEvent = 0;
    t.SetOnInterval([&] {
        if (++events == 1) {
            passesAtFirstEvent = rig.system.Get().passes;
        }
    });
    t.SetSuspended(false);
    // Processor 0 is half busy, processor 1 idle between the passes from here on.
    rig.system.Edit([](auto& s) {
        s.processorTimes = std::vector<platform::ProcessorTimes>{{500, 600, 400}, {1000, 1000, 0}};
    });
    rig.PumpUntil(events, 2);
    EXPECT_GE(passesAtFirstEvent, 2);  // the pass before the first event raised none
    TSystemSnapshot snap;
    t.CreateSnapshot(snap);
    EXPECT_EQ(snap.MemoryLoad, 37u);
    EXPECT_EQ(snap.CommitCharge, 1000u * 4096);
    EXPECT_EQ(snap.LimitCommitCharge, 5000u * 4096);
    EXPECT_EQ(snap.HandleCount, 10u);
    EXPECT_EQ(t.GetCPURecord(5).Usage, 0);  // out of range: an empty record
    EXPECT_TRUE(Rig::Stop(t, *rig.queue));
}

TEST(SysProcMonThread, SettingsAndTextsAreKept) {
    Rig rig;
    TSysProcMonThread t(rig.system, rig.queue);
    t.SetInterval(500);
    t.SetEnumerateThreads(true);
    t.SetWatchedProcess(1234, true);
    t.SetWatchedProcess(99, true);
    t.SetWatchedProcess(99, false);
    t.SetThreadText(7, "first");
    t.SetThreadText(7, "TSysProcMonThread");
    t.SetThreadText(70, "Quillon Main Thread");
    EXPECT_EQ(t.Interval(), 500u);
    EXPECT_TRUE(t.EnumerateThreads());
    // This and the next two were not set above, so they check the starting values.
    EXPECT_TRUE(t.PerformanceMeasuring());
    EXPECT_FALSE(t.AutoSuspend());
    EXPECT_TRUE(t.UseSynchronize());
    EXPECT_TRUE(t.IsWatchedProcess(1234));
    EXPECT_FALSE(t.IsWatchedProcess(99));
    EXPECT_EQ(t.GetThreadText(7), "TSysProcMonThread");
    EXPECT_EQ(t.GetThreadText(70), "Quillon Main Thread");
    EXPECT_EQ(t.GetThreadText(8), "");
}

TEST(SysProcMonThread, StopsWithinTheBoundWhileBlockedInAnIntervalCall) {
    Rig rig;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        TSysProcMonThread t(rig.system, rig.queue);
        t.SetInterval(0);
        // No interval and no silent first pass, so the worker comes to its first queued call
        // without delay.
        t.SkipFirstPass();
        bool ran = false;
        t.SetOnInterval([&] { ran = true; });
        t.SetSuspended(false);
        ASSERT_TRUE(rig.queue->WaitForPending(1));  // the worker now waits for the main thread
        EXPECT_TRUE(Rig::Stop(t, *rig.queue));
        EXPECT_FALSE(ran);  // the handler was removed before the queued call ran
    }
}

TEST(SysProcMonThread, WorkerLetGoAfterTheWindowClosedNeverCallsIt) {
    Rig rig;
    std::atomic<int> calls{0};
    {
        TSysProcMonThread t(rig.system, rig.queue);
        t.SetInterval(0);
        t.SkipFirstPass();
        t.SetOnInterval([&] { ++calls; });
        t.SetSuspended(false);
        ASSERT_TRUE(rig.queue->WaitForPending(1));
        // Detach lets the object go out of scope while its worker still waits in the queue. The
        // counter lives outside the block because the handler refers to it.
        t.Detach();
    }
    rig.queue->Close();  // the main thread stops listening; the waiting worker is released
    EXPECT_EQ(calls, 0);
}

TEST(SysProcMonThread, AutoSuspendParksAfterEachReportedPass) {
    Rig rig;
    TSysProcMonThread t(rig.system, rig.queue);
    t.SetInterval(0);
    t.SetAutoSuspend(true);
    std::atomic<int> events{0};
    t.SetOnInterval([&] { ++events; });
    t.SetSuspended(false);
    rig.PumpUntil(events, 1);
    // The worker may park only some time after its handler has run, so the test waits for it here.
    // The count must still be 1 by then, and the next release brings the second event.
    while (!t.Suspended()) {
        rig.queue->RunPending();
    }
    EXPECT_EQ(events, 1);
    t.SetSuspended(false);
    rig.PumpUntil(events, 2);
    EXPECT_TRUE(Rig::Stop(t, *rig.queue));
}

}  // namespace
}  // namespace sensors
