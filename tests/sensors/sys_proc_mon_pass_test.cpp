/*
 * Feeds made-up readings to the refresh pass and the clock update, and compares the loads left in
 * TSysProcMonState. Each state carries the previous readings, so a test first runs a baseline and
 * then a second pass whose differences give the figures. With cycle counters present the total
 * load comes from cycles; without them it comes from idle time over elapsed ticks.
 * UpdateProcessorTimes has to precede the pass that uses its times. The rest covers the running
 * sample behind most figures, memory and counts, and the performance distribution that refines the
 * processor clock.
 */
#include "sensors/sys_proc_mon_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_system_performance.h"
#include "sensors/processor_clock.h"

namespace sensors {
namespace {

using platform::ProcessCycleEntry;
using platform::ProcessorTimes;

TEST(Sample, KeepsValueDeltaExtremesAndSums) {
    struct Step {
        double x, value, delta, max, min, maxDelta, minDelta;
    };
    // The extremes start at 0, not at the first value, so Min stays 0 after 10 and 4 and moves
    // only at -2.
    const Step steps[] = {
        {10, 10, 10, 10, 0, 10, 0},  // first update: the whole value is the delta
        {4, 4, -6, 10, 0, 10, -6},
        {-2, -2, -6, 10, -2, 10, -6},
        {7, 7, 9, 10, -2, 10, -6},
    };
    TSample s;
    for (const Step& step : steps) {
        s.Update(step.x);
        EXPECT_EQ(s.Value, step.value);
        EXPECT_EQ(s.Delta, step.delta);
        EXPECT_EQ(s.Max, step.max);
        EXPECT_EQ(s.Min, step.min);
        EXPECT_EQ(s.MaxDelta, step.maxDelta);
        EXPECT_EQ(s.MinDelta, step.minDelta);
    }
    EXPECT_EQ(s.AccumulatedCount, 4u);
    // 10 + 4 - 2 + 7; the deltas below are 10 - 6 - 6 + 9 = 7.
    EXPECT_EQ(s.AccumulatedValue, 19);
    EXPECT_EQ(s.AccumulatedDelta, 7);
    EXPECT_DOUBLE_EQ(s.Average(), 19.0 / 4);
    s.ResetAccumulator();
    // An empty accumulator averages to 0 and does not divide by its zero count. The extremes
    // survive this reset and go only with Reset.
    EXPECT_EQ(s.Average(), 0);
    EXPECT_EQ(s.Max, 10);
    s.Reset();
    EXPECT_EQ(s.Max, 0);
    EXPECT_EQ(s.Value, 0);
}

// One pass's readings for two processors in cycle mode.
struct CyclePass {
    // One entry per processor. The growth of `cycles` is counted as interrupts, that of
    // `idleCycles` as the idle process.
    std::vector<std::uint64_t> cycles, idleCycles;
    std::vector<ProcessCycleEntry> processes;
    std::map<std::uint32_t, std::uint64_t> finalCycles;  // handles of processes that ended
};

// Having cycle counters in the readings is what selects cycle mode. Memory and performance keep
// their defaults unless a test sets them.
TSysProcMonReadings Readings(const CyclePass& p) {
    TSysProcMonReadings r;
    r.cycles = p.cycles;
    r.idleCycles = p.idleCycles;
    r.processes = p.processes;
    return r;
}

TEST(SysProcMonPass, CycleModeCountsProcessesInterruptsAndEndedProcesses) {
    platform::fake::FakeSystemPerformance system;
    // Cycles by process id, as read through an open handle. That is how process 8 can still report
    // 330 after it has left the snapshot.
    system.Edit([](auto& s) { s.handleCycles = {{4, 500}, {8, 300}}; });
    TSysProcMonState state(2);
    // The baseline pass. A process entry is id, creation time and cycles.
    RunRefreshPass(state, Readings({{100, 100}, {50, 50}, {{0, 0, 0}, {4, 1000, 500}, {8, 2000, 300}}, {}}),
                   &system);

    // Process 4 ran 100 cycles, process 8 ended after 30 more, process 12 started with 50, the idle
    // process 70, interrupts 100: C = 350 and idle 70 of it.
    system.Edit([](auto& s) { s.handleCycles = {{4, 600}, {8, 330}, {12, 50}}; });
    RunRefreshPass(state, Readings({{150, 150}, {80, 90}, {{0, 0, 0}, {4, 1000, 600}, {12, 3000, 50}}, {}}),
                   &system);
    // Processes 100 + 30 + 50, idle 30 + 40 and interrupts 50 + 50 make 350. The busy part is 280
    // of that, or 80 %.
    EXPECT_EQ(state.lastTotalCycles, 350u);
    EXPECT_DOUBLE_EQ(state.cpuUsage.Value, 80.0);
    // Dropped once its last cycles are counted, so that they are not added again in the next pass.
    EXPECT_EQ(state.processes.count(8), 0u);
    EXPECT_EQ(state.processes.count(12), 1u);
}

TEST(SysProcMonPass, CycleModeCases) {
    struct Case {
        const char* name;
        CyclePass second;
        std::uint64_t expectedCycles;
        // A negative value is no load but a mark: expect the load from before the second pass.
        double expectedUsage;
    };
    // The first pass of every case: processors at 1000 cycles (500 idle), process 4 at 200 cycles.
    const CyclePass first{{1000}, {500}, {{0, 0, 0}, {4, 77, 200}}, {}};
    const Case cases[] = {
        // idle 50 + process 4 +150 + interrupts 100
        {"steady", {{1100}, {550}, {{0, 0, 0}, {4, 77, 350}}, {}}, 300, 100.0 * (1 - 50.0 / 300)},
        // the id 4 now names another process (other creation time): its whole 40 cycles count;
        // the old process 4 has no handle, so its last cycles are lost
        {"reused id", {{1100}, {550}, {{0, 0, 0}, {4, 78, 40}}, {}}, 190, 100.0 * (1 - 50.0 / 190)},
        // a process that started and ended between the passes is in neither snapshot
        {"short-lived process unseen", {{1100}, {600}, {{0, 0, 0}, {4, 77, 200}}, {}}, 200, 50.0},
        // nothing ran at all: the previous load stays
        {"no cycles", {{1000}, {500}, {{0, 0, 0}, {4, 77, 200}}, {}}, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSysProcMonState state(1);
        // No system is passed, so no handles exist and an ended process cannot hand in its last
        // cycles.
        RunRefreshPass(state, Readings(first), nullptr);
        const double before = state.cpuUsage.Value;
        RunRefreshPass(state, Readings(c.second), nullptr);
        EXPECT_EQ(state.lastTotalCycles, c.expectedCycles);
        EXPECT_DOUBLE_EQ(state.cpuUsage.Value, c.expectedUsage < 0 ? before : c.expectedUsage);
    }
}

TEST(SysProcMonPass, CycleModePerProcessorLoadFromTimes) {
    TSysProcMonState state(2);
    // The order is idle, kernel, user, and kernel time includes idle time. The first call only
    // sets the baseline.
    UpdateProcessorTimes(state, std::vector<ProcessorTimes>{{1000, 1500, 300}, {0, 0, 0}}, std::nullopt);
    RunRefreshPass(state, Readings({{10, 10}, {5, 5}, {{0, 0, 0}}, {}}), nullptr);
    // Processor 0: idle +600, kernel without idle +300, user +100 -> 400 of 1000 busy.
    UpdateProcessorTimes(state, std::vector<ProcessorTimes>{{1600, 2400, 400}, {0, 0, 0}}, std::nullopt);
    RunRefreshPass(state, Readings({{20, 20}, {6, 6}, {{0, 0, 0}}, {}}), nullptr);
    EXPECT_DOUBLE_EQ(state.cpuData[0].Usage, 40.0);
    EXPECT_DOUBLE_EQ(state.cpuData[1].Usage, 0.0);  // no time passed: 0, not a division by zero
}

TEST(SysProcMonPass, TimeModeFromIdleOverElapsedTime) {
    struct Case {
        const char* name;
        // Milliseconds, against idle times in 100-ns units: 500 ms is 5,000,000 units, so an idle
        // growth of 2,500,000 is a load of 50 %.
        double tickDelta;
        std::uint64_t idle0, idle1;  // idle growth in 100-ns units
        double usage0, usage1, total;
    };
    const Case cases[] = {
        {"half and full", 500, 2'500'000, 0, 50, 100, 75},
        {"idle", 500, 5'000'000, 5'000'000, 0, 0, 0},
        {"no time passed", 0, 2'500'000, 0, 11, 22, 0},  // loads keep their values, total 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TSysProcMonState state(2);
        // Odd starting loads, so that the case with no elapsed time can show they were left alone.
        state.cpuData[0].Usage = 11;
        state.cpuData[1].Usage = 22;
        // The first update counts its whole value as the delta; only the second one makes the
        // delta equal to tickDelta.
        state.ticks.Update(1000);
        UpdateProcessorTimes(state, std::vector<ProcessorTimes>{{0, 0, 0}, {0, 0, 0}}, std::nullopt);
        state.ticks.Update(1000 + c.tickDelta);
        UpdateProcessorTimes(state, std::vector<ProcessorTimes>{{c.idle0, c.idle0, 0}, {c.idle1, c.idle1, 0}},
                             std::nullopt);
        TSysProcMonReadings r;
        // An empty snapshot still counts as a successful one. Leaving it unset would mean failure,
        // and the pass would then keep the old loads.
        r.processes = std::vector<ProcessCycleEntry>{};
        RunRefreshPass(state, r, nullptr);  // no cycle counters: time mode
        EXPECT_DOUBLE_EQ(state.cpuData[0].Usage, c.usage0);
        EXPECT_DOUBLE_EQ(state.cpuData[1].Usage, c.usage1);
        EXPECT_DOUBLE_EQ(state.cpuUsage.Value, c.total);
    }
}

TEST(SysProcMonPass, SingleProcessorTotalEqualsItsLoadInTimeMode) {
    TSysProcMonState state(1);
    state.ticks.Update(0);
    UpdateProcessorTimes(state, std::vector<ProcessorTimes>{{0, 0, 0}}, std::nullopt);
    state.ticks.Update(1000);
    // 1000 ms is 10,000,000 units, of which 7,000,000 are idle, leaving 30 %. Kernel without idle
    // plus user, 1,000,000 + 2,000,000, agrees.
    UpdateProcessorTimes(state, std::vector<ProcessorTimes>{{7'000'000, 8'000'000, 2'000'000}}, std::nullopt);
    TSysProcMonReadings r;
    r.processes = std::vector<ProcessCycleEntry>{};
    RunRefreshPass(state, r, nullptr);
    EXPECT_DOUBLE_EQ(state.cpuData[0].Usage, 30.0);
    EXPECT_DOUBLE_EQ(state.cpuUsage.Value, state.cpuData[0].Usage);
}

TEST(SysProcMonPass, WithoutPerProcessorTimesTheSystemTimesAreSplitEvenly) {
    TSysProcMonState state(4);
    UpdateProcessorTimes(state, std::nullopt, ProcessorTimes{400, 1000, 200});
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(state.cpuIdle[i].Value, 100);
        // A quarter of the kernel time is 250, less the 100 of idle it includes: the sample holds
        // kernel time without idle.
        EXPECT_EQ(state.cpuKernel[i].Value, 150);
        EXPECT_EQ(state.cpuUser[i].Value, 50);
    }
}

TEST(SysProcMonPass, FailedProcessSnapshotKeepsEveryLoad) {
    TSysProcMonState state(1);
    RunRefreshPass(state, Readings({{1000}, {500}, {{0, 0, 0}, {4, 1, 100}}, {}}), nullptr);
    RunRefreshPass(state, Readings({{1100}, {550}, {{0, 0, 0}, {4, 1, 150}}, {}}), nullptr);
    const double usage = state.cpuUsage.Value;
    // The counters have moved on, so a pass that ignored the missing snapshot would change the
    // load.
    TSysProcMonReadings failed = Readings({{1300}, {560}, {}, {}});
    failed.processes.reset();
    RunRefreshPass(state, failed, nullptr);
    EXPECT_EQ(state.cpuUsage.Value, usage);
    EXPECT_EQ(state.processes.size(), 2u);
}

TEST(SysProcMonPass, MemoryAndCountsFollowThePass) {
    TSysProcMonState state(1);
    TSysProcMonReadings r = Readings({{1}, {1}, {}, {}});
    r.memory = platform::MemoryStatusReading{40, 8000, 3000, 0, 0};
    r.performance = platform::PerformanceInformationReading{0, 0, 4096, 900, 80, 1200};
    RunRefreshPass(state, r, nullptr);
    // Used memory: 8000 less the 3000 still available.
    EXPECT_EQ(state.memory.Value, 5000);
    EXPECT_EQ(state.handleCount.Value, 900);
    EXPECT_EQ(state.threadCount.Value, 1200);
}

// A distribution buffer: per processor its states as (hits, percent).
std::vector<std::uint8_t> Distribution(const std::vector<std::vector<TPerfStateHits>>& cpus, bool wide) {
    // Layout: the processor count, one offset per processor, then a block for each with its
    // number, its state count and its states. A state is 16 bytes with 8-byte hits, or 8 bytes
    // with 4-byte hits; the percent byte follows the hits.
    std::vector<std::uint8_t> out;
    // Writes little-endian and grows the buffer as needed, so parts may be written in any order.
    auto put = [&](std::size_t at, std::uint64_t v, int bytes) {
        if (out.size() < at + bytes) {
            out.resize(at + bytes);
        }
        for (int i = 0; i < bytes; ++i) {
            out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    put(0, cpus.size(), 4);
    // The first block starts behind the count and the offsets, at byte 12 for two processors.
    std::size_t at = 4 + 4 * cpus.size();
    const std::size_t stateSize = wide ? 16 : 8;
    for (std::size_t i = 0; i < cpus.size(); ++i) {
        put(4 + 4 * i, at, 4);
        put(at, i, 4);
        put(at + 4, cpus[i].size(), 4);
        for (std::size_t s = 0; s < cpus[i].size(); ++s) {
            const std::size_t st = at + 8 + s * stateSize;
            put(st, cpus[i][s].hits, wide ? 8 : 4);
            put(st + (wide ? 8 : 4), cpus[i][s].percent, 1);
            // Touching the last byte pads the state to its full size; otherwise the buffer would
            // end right after the final percent.
            put(st + stateSize - 1, 0, 1);
        }
        at += 8 + cpus[i].size() * stateSize;
    }
    return out;
}

TEST(ProcessorClock, DistributionRefinesThePowerInformationClock) {
    for (bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "16-byte states" : "8-byte states");
        TSysProcMonState state(2);
        const std::vector<platform::ProcessorPowerReading> power{{0, 3000, 1500, 3000},
                                                                 {1, 3000, 1500, 3000}};
        // Hits are running totals, so this first call only gives the baseline for the next one.
        UpdateProcessorClock(state, power, Distribution({{{100, 100}, {100, 50}}, {{0, 100}, {0, 50}}}, wide),
                             wide);
        // Processor 0: 300 hits at 100 %, 100 at 50 % -> 2625 MHz; processor 1 idle -> stays at 1500.
        UpdateProcessorClock(state, power, Distribution({{{400, 100}, {200, 50}}, {{0, 100}, {0, 50}}}, wide),
                             wide);
        // (300 * 100 + 100 * 50) / 400 is 87.5 %, and that share of 3000 is 2625.
        EXPECT_EQ(state.cpuData[0].CurrentClock, 2625u);
        EXPECT_EQ(state.cpuData[1].CurrentClock, 1500u);
        EXPECT_EQ(state.cpuData[1].CurrentClockNominal, 1500u);
        // The overall clock shows 2625, not the mean of 2625 and 1500.
        EXPECT_EQ(state.cpuCurClock.RoundedValue(), 2625);
        EXPECT_EQ(state.cpuMaxClock.RoundedValue(), 3000);
    }
}

TEST(ProcessorClock, DistributionThatDoesNotFitIsIgnored) {
    // Three states are a well-formed buffer, so it parses; it is the clock update that passes it
    // over.
    const auto three = Distribution({{{1, 100}, {1, 50}, {1, 20}}}, true);
    EXPECT_TRUE(ParsePerformanceDistribution(three, true).has_value());
    TSysProcMonState state(1);
    const std::vector<platform::ProcessorPowerReading> power{{0, 3000, 1200, 3000}};
    UpdateProcessorClock(state, power, three, true);
    UpdateProcessorClock(state, power, Distribution({{{9, 100}, {9, 50}, {9, 20}}}, true), true);
    // Each state gained 8 hits, an average of about 56.7 %; had they counted, the clock would be
    // 1700.
    EXPECT_EQ(state.cpuCurClock.RoundedValue(), 1200);  // three states: only the power information counts
    // Truncated or lying buffers parse to nothing.
    auto cut = three;
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(ParsePerformanceDistribution(cut, true).has_value());
    // Claims a huge processor count with no offsets behind it; the parser must check the size
    // before it trusts the count.
    EXPECT_FALSE(
        ParsePerformanceDistribution(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}, true).has_value());
    EXPECT_FALSE(ParsePerformanceDistribution({}, true).has_value());
}

}  // namespace
}  // namespace sensors
