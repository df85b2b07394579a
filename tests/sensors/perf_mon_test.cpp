/*
 * Runs TPerfMonThread against an in-memory FakePdh whose objects, instances and values the tests
 * edit. The sampler works on its own thread and reports each finished pass through a CallQueue
 * that the test must pump, so waiting for a pass means running the queue until the interval
 * handler has fired. Rig bundles the fake, the queue and the sampler, and takes care of the order
 * of start and shutdown. The tests then compare the adapter, engine and process figures with
 * hand-computed sums, and cover plain counters and an absent library.
 */
#include "sensors/perf_mon.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/call_queue.h"
#include "platform/fake/fake_pdh.h"

namespace sensors {
namespace {

using platform::fake::FakePdh;

// Low half first, so these match kLuidA and kLuidB below, where the text puts the high half first.
constexpr TLUID kA{0xD1F2, 0};
constexpr TLUID kB{0xA0B1, 1};
const std::string kLuidA = "luid_0x00000000_0x0000D1F2";
const std::string kLuidB = "luid_0x00000001_0x0000A0B1";

std::string Engine(int pid, const std::string& luid, int eng) {
    return "pid_" + std::to_string(pid) + "_" + luid + "_phys_0_eng_" + std::to_string(eng) + "_engtype_3D";
}

// `pdh` and `queue` are declared before `thread`, so they outlive it: the sampler uses both until
// it has ended.
struct Rig {
    FakePdh pdh;
    std::shared_ptr<platform::CallQueue> queue = std::make_shared<platform::CallQueue>();
    std::unique_ptr<TPerfMonThread> thread;
    std::atomic<int> events{0};

    // An instance needs two entries: its name in the object's list, so that a wildcard finds it,
    // and a value under its full path. Call it once per instance, since each call appends the name
    // again.
    void SetEngine(int pid, const std::string& luid, int eng, double value) {
        pdh.Edit([&](auto& s) {
            const std::string name = Engine(pid, luid, eng);
            s.objects["GPU Engine"].push_back(name);
            s.values["\\GPU Engine(" + name + ")\\Utilization Percentage"] = value;
        });
    }
    void SetMemory(const std::string& object, const std::string& instance, double dedicated, double shared) {
        pdh.Edit([&](auto& s) {
            s.objects[object].push_back(instance);
            s.values["\\" + object + "(" + instance + ")\\Dedicated Usage"] = dedicated;
            s.values["\\" + object + "(" + instance + ")\\Shared Usage"] = shared;
        });
    }
    // The window's set-up of the sampler.
    void Start() {
        // try_emplace leaves the instances a test has already added and gives the other objects an
        // empty list.
        pdh.Edit([](auto& s) {
            s.objects.try_emplace("GPU Engine");
            s.objects.try_emplace("GPU Adapter Memory");
            s.objects.try_emplace("GPU Process Memory");
        });
        thread = std::make_unique<TPerfMonThread>(pdh, queue);
        // Asks for less than the sampler allows; the value is raised to kPerfMonMinInterval.
        thread->SetInterval(100);
        ASSERT_TRUE(thread->AddGPUMonitoringCounters());
        thread->SetOnInterval([this] { ++events; });
        thread->SetGPUMonitoringActive(TPerfMonThread::CounterExists(pdh, kGPUEngineUtilizationPath, false));
        // Released last, so that the counters, the handler and the active flag are in place before
        // the first pass.
        thread->SetSuspended(false);
    }
    // Returns once the handler has fired at least once more. It has no time limit, so the sampler
    // must be running.
    void Pass() {
        const int target = events + 1;
        while (events < target) {
            queue->WaitForPending(1);
            queue->RunPending();
        }
    }
    // The handler captures this Rig, so it is removed first. The queue is pumped while waiting, so
    // that a call the worker has queued can still be served and does not hold up its end.
    ~Rig() {
        if (thread) {
            thread->SetOnInterval(nullptr);
            thread->Terminate();
            while (!thread->WaitFor(25)) {
                queue->RunPending();
            }
        }
    }
};

std::vector<std::uint32_t> EngineIds(const TGPU& unit) {
    std::vector<std::uint32_t> ids;
    for (const TGPUEngine& e : unit.Engines) {
        ids.push_back(e.ID);
    }
    return ids;
}

TEST(PerfMonThread, AdapterLoadIsTheBusiestEngineSummedOverProcesses) {
    Rig rig;
    rig.SetEngine(100, kLuidA, 10, 30);  // two processes on engine 10 of A
    rig.SetEngine(200, kLuidA, 10, 25);
    rig.SetEngine(100, kLuidA, 2, 40);
    rig.SetEngine(300, kLuidB, 1, 10);
    rig.SetMemory("GPU Process Memory", "pid_100_" + kLuidA + "_phys_0", 1000, 10);
    rig.SetMemory("GPU Process Memory", "pid_200_" + kLuidA + "_phys_0", 500, 20);
    rig.SetMemory("GPU Process Memory", "pid_300_" + kLuidB + "_phys_0", 700, 30);
    // The adapter's own figure replaces the processes' sum; one for an unknown adapter is ignored.
    rig.SetMemory("GPU Adapter Memory", kLuidA + "_phys_0", 9000, 90);
    rig.SetMemory("GPU Adapter Memory", "luid_0x00000000_0x00000BAD_phys_0", 1, 1);
    rig.Start();
    rig.Pass();
    EXPECT_TRUE(rig.thread->GPUMonitoringAvailable());
    // Engine 10 of A carries 30 + 25 = 55 and engine 2 carries 40. The busiest engine stands for
    // the adapter, and the total takes A's 55 over B's 10 without adding them.
    EXPECT_DOUBLE_EQ(rig.thread->GetGPUUtilization(), 55);
    const TGPU a = rig.thread->GetGPU(kA);
    const TGPU b = rig.thread->GetGPU(kB);
    EXPECT_DOUBLE_EQ(a.Utilization, 55);  // not 95, the sum over engines
    EXPECT_DOUBLE_EQ(b.Utilization, 10);
    EXPECT_DOUBLE_EQ(a.DedicatedUsage, 9000);
    EXPECT_DOUBLE_EQ(a.SharedUsage, 90);
    EXPECT_DOUBLE_EQ(b.DedicatedUsage, 700);  // no adapter instance: the sum of its processes
    // The total adds up the processes, 1000 + 500 + 700, and leaves out the adapter's own 9000.
    EXPECT_DOUBLE_EQ(rig.thread->GPUDedicatedUsage(), 2200);
    EXPECT_DOUBLE_EQ(rig.thread->GetGPUEngineUtilization(kA, 10), 55);
    // Process 100 has 30 on engine 10 and 40 on engine 2; the larger counts, and its engine is the
    // one reported below.
    EXPECT_DOUBLE_EQ(rig.thread->GetGPUProcessUtilization(100), 40);
    TLUID luid;
    std::int32_t engine = 0;
    rig.thread->GetGPUProcessEngine(100, luid, engine);
    EXPECT_EQ(luid, kA);
    EXPECT_EQ(engine, 2);
    rig.thread->GetGPUProcessEngine(999, luid, engine);
    // -1 marks a process without any engine.
    EXPECT_EQ(engine, -1);
    EXPECT_EQ(rig.thread->GetGPU(TLUID{5, 5}).Utilization, 0);  // unknown adapter: zeros
    // Engines of the first picture are sorted by id (the names sort "eng_10" before "eng_2").
    EXPECT_EQ(EngineIds(a), (std::vector<std::uint32_t>{2, 10}));

    // A process that starts using the GPU is in the next pass; a new engine is appended.
    rig.SetEngine(400, kLuidA, 1, 70);
    rig.Pass();
    // Repeated because a pass may already have been under way when the engine was added.
    rig.Pass();
    EXPECT_TRUE(rig.thread->IsGPUProcess(400));
    EXPECT_DOUBLE_EQ(rig.thread->GetGPUUtilization(), 70);
    // Engine 1 goes to the end although its id is the lowest: existing positions stay put between
    // passes.
    EXPECT_EQ(EngineIds(rig.thread->GetGPU(kA)), (std::vector<std::uint32_t>{2, 10, 1}));
}

TEST(PerfMonThread, CountersAndDefinitions) {
    Rig rig;
    rig.pdh.Edit([](auto& s) {
        s.objects["Processor"] = {"0", "1", "_Total"};
        s.values["\\Processor(0)\\% Processor Time"] = 10;
        s.values["\\Processor(1)\\% Processor Time"] = 20;
        s.values["\\Processor(_Total)\\% Processor Time"] = 15;
        // The path keeps its value of 15 but reads as invalid data, which is why the wildcard sum
        // further down is 10 + 20 = 30 and not 45.
        s.invalid = {"\\Processor(_Total)\\% Processor Time"};
    });
    TPerfMonThread t(rig.pdh, rig.queue);
    t.SetInterval(100);
    EXPECT_EQ(t.Interval(), kPerfMonMinInterval);
    EXPECT_EQ(t.AddCounter("\\Processor(*)\\% Processor Time", false, true), 0u);
    // One wildcard becomes a counter per instance, while only a single definition is kept for it.
    EXPECT_EQ(t.Counters().size(), 3u);
    EXPECT_EQ(t.Counters()[0].Path, "\\\\PC\\Processor(0)\\% Processor Time");
    // A wildcard that expands to nothing still records its definition.
    EXPECT_EQ(t.AddCounter("\\GPU Engine(*)\\Utilization Percentage", false, true), 0u);
    EXPECT_EQ(t.Definitions().size(), 2u);
    // A path that cannot be added returns an error code and must leave no definition behind.
    EXPECT_NE(t.AddCounter("\\Missing(0)\\Counter", false, true), 0u);
    EXPECT_EQ(t.Definitions().size(), 2u);

    EXPECT_TRUE(TPerfMonThread::CounterExists(rig.pdh, "\\\\PC\\Processor(*)\\% Processor Time", false));
    EXPECT_FALSE(TPerfMonThread::CounterExists(rig.pdh, "\\GPU Engine(*)\\Utilization Percentage", false));
    // The old entry shows that the list is replaced, not appended to.
    std::vector<std::string> instances{"stale"};
    EXPECT_TRUE(TPerfMonThread::GetCounterInstances(rig.pdh, "\\Processor(*)\\x", instances, false));
    EXPECT_EQ(instances, (std::vector<std::string>{"0", "1", "_Total"}));

    std::atomic<int> events{0};
    t.SetOnInterval([&] { ++events; });
    t.SetSuspended(false);
    while (events < 1) {
        rig.queue->WaitForPending(1);
        rig.queue->RunPending();
    }
    EXPECT_GE(rig.pdh.Get().collections, 2);  // two collections per pass
    EXPECT_DOUBLE_EQ(t.ReadCounter("\\Processor(1)\\% Processor Time", false), 20);
    // Paths match regardless of case and without the machine name that the stored path carries.
    EXPECT_DOUBLE_EQ(t.ReadCounter("\\processor(0)\\% processor time", false), 10);
    // Invalid data reads 0; the wildcard sums what it matches.
    EXPECT_DOUBLE_EQ(t.ReadCounter("\\Processor(*)\\% Processor Time", false), 30);
    // Removing by the wildcard takes its three counters and its definition; the GPU definition
    // stays.
    t.RemoveCounter("\\Processor(*)\\% Processor Time", false, true);
    EXPECT_EQ(t.Counters().size(), 0u);
    EXPECT_EQ(t.Definitions().size(), 1u);
    // `events` is declared after `t` and so is destroyed before it; the handler must not outlive
    // it.
    t.SetOnInterval(nullptr);
    t.Terminate();
    while (!t.WaitFor(25)) {
        rig.queue->RunPending();
    }
}

TEST(PerfMonThread, WithoutTheLibraryNoPassRuns) {
    Rig rig;
    rig.pdh.Edit([](auto& s) { s.available = false; });
    TPerfMonThread t(rig.pdh, rig.queue);
    bool called = false;
    t.SetOnInterval([&] { called = true; });
    t.SetSuspended(false);
    EXPECT_TRUE(t.WaitFor(1000));  // the worker returns at once
    // Runs whatever might have been queued, so that a late callback would be noticed.
    rig.queue->RunPending();
    EXPECT_FALSE(called);
    EXPECT_FALSE(TPerfMonThread::CounterExists(rig.pdh, kGPUEngineUtilizationPath, false));
}

}  // namespace
}  // namespace sensors
