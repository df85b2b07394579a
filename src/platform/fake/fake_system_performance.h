/*
 * Keeps the readings in one State behind a mutex: a test changes them through Edit, and the query
 * methods answer from them. Most queries copy the State through Get and return one field; those
 * that count, look up an entry or need the real clock take the lock themselves. Cycle handles
 * store no figure but go back to the owner's State on each read, so they follow later edits. Two
 * queries in a row may see different edits, as the lock covers one call at a time.
 */
#pragma once
// System performance readings set by a test. Thread-safe: a sampler's worker reads while the test
// changes the figures. Without a fixed tick the real monotonic clock runs.
#include <chrono>
#include <map>
#include <mutex>

#include "platform/system_performance.h"

namespace platform::fake {

class FakeSystemPerformance : public ISystemPerformance {
  public:
    // Process id -> cycle time its query handle reports (also after the process left the snapshot).
    struct State {
        std::uint32_t cpuCount = 1;
        std::optional<std::uint64_t> tick;  // nullopt: real clock
        std::uint32_t threadId = 1;
        std::uint32_t processId = 4242;
        std::optional<std::vector<ProcessorTimes>> processorTimes;
        std::optional<ProcessorTimes> systemTimes;
        std::optional<std::vector<std::uint64_t>> cycles, idleCycles;
        // Starts as an empty list, so a snapshot succeeds with no processes, unlike the
        // neighbouring readings, which start as nullopt.
        std::optional<std::vector<ProcessCycleEntry>> processes = std::vector<ProcessCycleEntry>{};
        std::map<std::uint32_t, std::uint64_t> handleCycles;
        std::optional<PowerStatusReading> power;
        std::optional<MemoryStatusReading> memory;
        std::optional<PerformanceInformationReading> performance;
        std::optional<std::vector<ProcessorPowerReading>> powerInfo;
        std::optional<std::vector<std::uint8_t>> distribution;
        bool wideStates = true;
        int passes = 0;  // process snapshots taken
    };

    // Changes the readings under the lock.
    template <typename F>
    void Edit(F&& change) {
        // The mutex is not recursive, so the callback must work on the State it is given and not
        // call Get, Edit or a query of this object. Fields changed in one callback become visible
        // together.
        std::lock_guard guard(mutex_);
        change(state_);
    }
    State Get() const {
        std::lock_guard guard(mutex_);
        return state_;
    }

    std::uint32_t LogicalProcessorCount() override { return Get().cpuCount; }
    std::uint32_t CurrentThreadId() override { return Get().threadId; }
    std::uint32_t CurrentProcessId() override { return Get().processId; }
    std::uint64_t TickCount() override {
        std::lock_guard guard(mutex_);
        // A fixed tick stays put until the test edits it. The real clock counts milliseconds from
        // an unspecified starting point, so only differences between its readings mean anything.
        if (state_.tick) {
            return *state_.tick;
        }
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    }
    std::optional<std::vector<ProcessorTimes>> ProcessorPerformance(std::uint32_t) override {
        return Get().processorTimes;
    }
    std::optional<ProcessorTimes> SystemTimes() override { return Get().systemTimes; }
    std::optional<std::vector<std::uint64_t>> ProcessorCycleTimes(std::uint32_t) override {
        return Get().cycles;
    }
    std::optional<std::vector<std::uint64_t>> ProcessorIdleCycleTimes(std::uint32_t) override {
        return Get().idleCycles;
    }
    std::optional<std::vector<ProcessCycleEntry>> ProcessSnapshot() override {
        std::lock_guard guard(mutex_);
        // Counted even when the answer is nullopt, so passes shows attempts and not just
        // successful snapshots.
        ++state_.passes;
        return state_.processes;
    }
    std::unique_ptr<IProcessCycleHandle> OpenProcessCycleQuery(std::uint32_t pid) override {
        std::lock_guard guard(mutex_);
        // Opening depends on handleCycles alone and not on the process list, so a test can list a
        // process that cannot be opened by leaving its id out here.
        if (state_.handleCycles.count(pid) == 0) {
            return nullptr;
        }
        return std::make_unique<Handle>(*this, pid);
    }
    std::optional<PowerStatusReading> PowerStatus() override { return Get().power; }
    std::optional<MemoryStatusReading> MemoryStatus() override { return Get().memory; }
    std::optional<PerformanceInformationReading> PerformanceInformation() override {
        return Get().performance;
    }
    std::optional<std::vector<ProcessorPowerReading>> ProcessorPowerInformation(std::uint32_t) override {
        return Get().powerInfo;
    }
    std::optional<std::vector<std::uint8_t>> PerformanceDistribution() override { return Get().distribution; }
    bool WideDistributionStates() override { return Get().wideStates; }

  private:
    class Handle : public IProcessCycleHandle {
      public:
        Handle(FakeSystemPerformance& owner, std::uint32_t pid) : owner_(owner), pid_(pid) {}
        std::optional<std::uint64_t> CycleTime() override {
            std::lock_guard guard(owner_.mutex_);
            auto it = owner_.state_.handleCycles.find(pid_);
            // The entry may have been removed since the handle was opened; the handle then answers
            // nullopt instead of its last figure.
            if (it == owner_.state_.handleCycles.end()) {
                return std::nullopt;
            }
            return it->second;
        }

      private:
        // A reference, so the handle must not be used after the FakeSystemPerformance is
        // destroyed.
        FakeSystemPerformance& owner_;
        std::uint32_t pid_;
    };

    // Mutable because Get is const and still has to lock.
    mutable std::mutex mutex_;
    State state_;
};

}  // namespace platform::fake
