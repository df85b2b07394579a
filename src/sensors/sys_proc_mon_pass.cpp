/*
 * Turns one set of readings into processor loads by comparing them with the counters kept in
 * TSysProcMonState. UpdateProcessorTimes feeds the idle, kernel and user samples first, because
 * ComputeLoads later works from their deltas. RunRefreshPass then updates the cycle counters, has
 * AccountProcessCycles total the interval's cycles against the process table, hands that total to
 * ComputeLoads, and stores the new per-process counts last as the next baseline. Nothing here
 * takes a lock, so the caller must keep other threads off the state during a pass.
 */
#include "sensors/sys_proc_mon_pass.h"

#include <utility>

#include "sensors/processor_clock.h"

namespace sensors {

namespace {

double Value(std::uint64_t v) {
    return static_cast<double>(v);
}

// An absent reading sums to 0; for the processor cycles that zero is what sends ComputeLoads into
// time mode. Entries beyond `count` are ignored.
std::uint64_t Sum(const std::optional<std::vector<std::uint64_t>>& values, std::uint32_t count) {
    std::uint64_t sum = 0;
    if (values) {
        for (std::size_t i = 0; i < values->size() && i < count; ++i) {
            sum += (*values)[i];
        }
    }
    return sum;
}

// Difference of two counters that should only grow; a counter that went back counts nothing.
std::uint64_t Grown(std::uint64_t now, std::uint64_t before) {
    return now >= before ? now - before : 0;
}

}  // namespace

TSysProcMonState::TSysProcMonState(std::uint32_t count)
    : cpuCount(count), cpuIdle(count), cpuKernel(count), cpuUser(count), cpuData(count) {}

void UpdateProcessorTimes(TSysProcMonState& state,
                          const std::optional<std::vector<platform::ProcessorTimes>>& perProcessor,
                          const std::optional<platform::ProcessorTimes>& systemWide) {
    const std::uint32_t n = state.cpuCount;
    if (perProcessor && perProcessor->size() >= n) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const platform::ProcessorTimes& t = (*perProcessor)[i];
            state.cpuIdle[i].Update(Value(t.idle));
            // The kernel counter includes idle time, so idle is taken out; otherwise an idle
            // processor would look busy.
            state.cpuKernel[i].Update(Value(t.kernel) - Value(t.idle));
            state.cpuUser[i].Update(Value(t.user));
        }
        return;
    }
    if (!systemWide || n == 0) {
        return;
    }
    // Example: four processors with system-wide idle 800, kernel 1000 and user 200 each get idle
    // 200, kernel 250 - 200 = 50 and user 50.
    const double idle = Value(systemWide->idle) / n;
    const double kernel = Value(systemWide->kernel) / n - idle;
    const double user = Value(systemWide->user) / n;
    for (std::uint32_t i = 0; i < n; ++i) {
        state.cpuIdle[i].Update(idle);
        state.cpuKernel[i].Update(kernel);
        state.cpuUser[i].Update(user);
    }
}

std::uint64_t AccountProcessCycles(TSysProcMonState& state,
                                   std::vector<platform::ProcessCycleEntry>& snapshot,
                                   platform::ISystemPerformance* opener) {
    std::uint64_t total = 0;
    for (auto& [pid, record] : state.processes) {
        record.present = false;
    }
    for (platform::ProcessCycleEntry& entry : snapshot) {
        if (entry.pid == 0) {
            // Process id 0 takes the processors' idle cycle sum, so the total contains the same
            // idle cycles that ComputeLoads compares with it. The caller must therefore update
            // cpuIdleCycle first.
            entry.cycleTime = state.cpuIdleCycle.RoundedCount();
            entry.hasCycleTime = true;
        } else if (!entry.hasCycleTime) {
            entry.cycleTime = 0;
            if (opener != nullptr) {
                if (auto handle = opener->OpenProcessCycleQuery(entry.pid)) {
                    entry.cycleTime = handle->CycleTime().value_or(0);
                }
            }
            entry.hasCycleTime = true;
        }
        auto it = state.processes.find(entry.pid);
        if (it == state.processes.end() || it->second.createTime != entry.createTime) {
            // New, or a reused process id: a different process whose whole cycle time is new.
            total += entry.cycleTime;
        } else {
            total += Grown(entry.cycleTime, it->second.cycle.RoundedCount());
            // A reused id never gets here, so its old record stays unmarked and is removed below,
            // after the old process's last cycles are counted.
            it->second.present = true;
        }
    }
    // Cycles the processors spent outside any process (interrupts and deferred calls).
    if (state.cpuCycle.Delta > 0) {
        total += static_cast<std::uint64_t>(state.cpuCycle.RoundedDelta());
    }
    for (auto it = state.processes.begin(); it != state.processes.end();) {
        TProcessCycleRecord& record = it->second;
        if (record.present) {
            ++it;
            continue;
        }
        // The process ended during the interval: its last cycles still belong to this interval.
        if (record.handle) {
            if (auto final = record.handle->CycleTime()) {
                total += Grown(*final, record.cycle.RoundedCount());
            }
        }
        it = state.processes.erase(it);
    }
    return total;
}

void ComputeLoads(TSysProcMonState& state, std::uint64_t totalCycles) {
    const std::uint32_t n = state.cpuCount;
    if (state.cpuCycle.Value != 0) {
        // Cycle mode. A pass without any counted cycle keeps the previous total load.
        if (totalCycles != 0) {
            // Example: an idle delta of 600 in a total of 1000 cycles gives (1 - 0.6) * 100 = 40
            // percent.
            state.cpuUsage.Update((1.0 - state.cpuIdleCycle.Delta / Value(totalCycles)) * 100.0);
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            // Even in cycle mode the load of one processor comes from its times: kernel 10, user
            // 20 and idle 70 give 30 percent. A zero sum means no time was counted, and the load
            // is set to 0 instead of dividing by it.
            const std::int64_t t = state.cpuKernel[i].RoundedDelta() + state.cpuUser[i].RoundedDelta() +
                                   state.cpuIdle[i].RoundedDelta();
            state.cpuData[i].Usage =
                t == 0 ? 0.0
                       : (state.cpuKernel[i].Delta + state.cpuUser[i].Delta) / static_cast<double>(t) * 100.0;
        }
        return;
    }
    // Time mode: idle time (100-ns units) over elapsed time (ms).
    if (state.ticks.Delta > 0) {
        double sum = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            // One millisecond is 10,000 idle units, so dividing by ms and then by 100 yields
            // percent. Example: 5,000,000 units in 1000 ms is 50 percent idle, hence a load of 50.
            state.cpuData[i].Usage = 100.0 - state.cpuIdle[i].Delta / state.ticks.Delta / 100.0;
            sum += state.cpuData[i].Usage;
        }
        state.cpuUsage.Update(n == 0 ? 0.0 : sum / n);
    } else {
        state.cpuUsage.Update(0.0);
    }
}

void RunRefreshPass(TSysProcMonState& state, const TSysProcMonReadings& readings,
                    platform::ISystemPerformance* opener) {
    if (readings.power) {
        state.power = *readings.power;
    }
    const std::uint32_t n = state.cpuCount;
    if (state.performanceMeasuring) {
        state.cpuCycle.Update(Value(Sum(readings.cycles, n)));
        state.cpuIdleCycle.Update(Value(Sum(readings.idleCycles, n)));
        if (readings.totalTimes) {
            std::uint64_t total = 0;
            for (std::size_t i = 0; i < readings.totalTimes->size() && i < n; ++i) {
                total += (*readings.totalTimes)[i].kernel + (*readings.totalTimes)[i].user;
            }
            state.cpuTotalTime.Update(Value(total));
        }
        UpdateProcessorClock(state, readings.powerInfo, readings.distribution,
                             readings.wideDistributionStates);
    }
    if (!readings.processes) {
        return;  // no snapshot: every value keeps its previous state
    }
    if (!state.performanceMeasuring) {
        return;
    }
    // A working copy, because AccountProcessCycles fills in missing cycle times and the loop at
    // the end stores those same values.
    std::vector<platform::ProcessCycleEntry> snapshot = *readings.processes;
    // Must run before the loop below overwrites the stored counts, or every known process would
    // show no growth.
    const std::uint64_t totalCycles = AccountProcessCycles(state, snapshot, opener);
    state.lastTotalCycles = totalCycles;
    if (readings.memory) {
        state.memory.Update(Value(readings.memory->totalPhys) - Value(readings.memory->availPhys));
    }
    if (readings.performance) {
        state.handleCount.Update(readings.performance->handleCount);
        state.threadCount.Update(readings.performance->threadCount);
    }
    ComputeLoads(state, totalCycles);
    for (const platform::ProcessCycleEntry& entry : snapshot) {
        auto it = state.processes.find(entry.pid);
        if (it == state.processes.end() || it->second.createTime != entry.createTime) {
            TProcessCycleRecord record;
            record.pid = entry.pid;
            record.createTime = entry.createTime;
            // The handle is kept so that the final cycles can still be read after the process has
            // left the snapshot.
            if (opener != nullptr && entry.pid != 0) {
                record.handle = opener->OpenProcessCycleQuery(entry.pid);
            }
            it = state.processes.insert_or_assign(entry.pid, std::move(record)).first;
        }
        it->second.cycle.Update(Value(entry.cycleTime));
    }
}

}  // namespace sensors
