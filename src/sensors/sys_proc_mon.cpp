/*
 * Runs a background worker that samples system performance at an interval, folds the readings into
 * one shared state and then notifies a handler. Execute gathers the readings and passes them to
 * RunRefreshPass under the lock, then releases it before the handler runs, directly or through the
 * call queue. The accessors take the same lock, so they see the state between passes and may wait
 * for a running one. The worker and its queued calls own the shared block jointly with the object,
 * so the block outlives whichever goes first.
 */
#include "sensors/sys_proc_mon.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/log.h"

namespace sensors {

struct TSysProcMonThread::Shared {
    Shared(platform::ISystemPerformance& sys, std::shared_ptr<platform::CallQueue> q, platform::IWmi* w,
           std::uint32_t count)
        : system(sys), queue(std::move(q)), wmi(w), state(count) {}

    // Runs on the main thread: the handler is read there, so one removed by the window before it
    // went away is never called afterwards, even by a worker that was let go.
    void InvokeInterval() {
        // Copied under the lock but called outside it, so a slow handler does not block the worker
        // or the accessors.
        TSysProcMonNotifyEvent handler;
        {
            std::lock_guard guard(lock);
            handler = onInterval;
        }
        if (handler) {
            handler();
        }
    }

    platform::ISystemPerformance& system;
    std::shared_ptr<platform::CallQueue> queue;
    platform::IWmi* wmi;
    // Recursive because the worker raises onError while holding it, and that handler may call the
    // locking accessors on the same thread.
    mutable std::recursive_mutex lock;
    TSysProcMonState state;
    std::uint32_t interval = 1000;
    bool firstPass = true;
    bool autoSuspend = false;
    bool useSynchronize = true;
    bool evaluateCPUTemp = false;
    bool enumerateThreads = false;
    TSysProcMonNotifyEvent onInterval;
    TSysProcMonErrorEvent onError;
    std::set<std::uint32_t> watched;
    std::vector<std::string> threadTexts;
    std::uint32_t workerThreadId = 0;
};

// The count is fixed by the first call in the process; a different `system` passed later has no
// effect.
std::uint32_t TSysProcMonThread::LogicalCPUCount(platform::ISystemPerformance& system) {
    static const std::uint32_t count = std::max<std::uint32_t>(1, system.LogicalProcessorCount());
    return count;
}

// The initialiser of cpuCount_ reads shared_, so shared_ must stay declared before it. The
// worker's lambda captures the shared block and not `this`, which lets the worker finish a pass
// after the object is gone.
TSysProcMonThread::TSysProcMonThread(platform::ISystemPerformance& system,
                                     std::shared_ptr<platform::CallQueue> queue, platform::IWmi* wmi)
    : shared_(std::make_shared<Shared>(system, std::move(queue), wmi,
                                       std::max<std::uint32_t>(1, system.LogicalProcessorCount()))),
      cpuCount_(shared_->state.cpuCount) {
    // Seeds the baselines: the first pass then sees the ticks since construction as its delta, and
    // has an earlier distribution to compare with.
    shared_->state.ticks.Update(static_cast<double>(system.TickCount()));
    shared_->state.curDistribution = system.PerformanceDistribution();
    auto shared = shared_;
    worker_.Start([shared](TWorkerControl& control) { Execute(shared, control); });
}

TSysProcMonThread::~TSysProcMonThread() {
    {
        // The handler is cleared before the worker is told to stop, so a queued InvokeInterval
        // that runs later finds nothing to call.
        std::lock_guard guard(shared_->lock);
        shared_->onInterval = nullptr;
    }
    worker_.Terminate();
}

// Expects the caller to hold the lock. It catches its own failures so that the rest of the pass
// still runs, and reports them to onError on the worker thread.
void TSysProcMonThread::ReadProcessorTimes(Shared& s) {
    try {
        auto perProcessor = s.system.ProcessorPerformance(s.state.cpuCount);
        std::optional<platform::ProcessorTimes> systemWide;
        // Too few per-processor entries count as a failed reading, and the system-wide times are
        // fetched as a fallback.
        if (!perProcessor || perProcessor->size() < s.state.cpuCount) {
            systemWide = s.system.SystemTimes();
        }
        UpdateProcessorTimes(s.state, perProcessor, systemWide);
    } catch (...) {
        const std::string text = "TSysProcMonThread.GetCPUTimes: " + core::log::CurrentExceptionText();
        core::log::Warning("Load sampler", text);
        if (s.onError) {
            s.onError(text);
        }
    }
}

void TSysProcMonThread::Execute(const std::shared_ptr<Shared>& shared, TWorkerControl& control) {
    Shared& s = *shared;
    {
        std::lock_guard guard(s.lock);
        s.workerThreadId = s.system.CurrentThreadId();
    }
    SetThreadTextIn(s, s.workerThreadId, "TSysProcMonThread");
    while (control.Checkpoint()) {
        std::uint64_t t0 = 0;
        bool first = false;
        {
            // Held for the whole pass, so no other thread can switch performanceMeasuring between
            // the checks below or read a half-updated state.
            std::lock_guard guard(s.lock);
            first = s.firstPass;
            try {
                // Taken at the start, so the interval runs from pass start to pass start. With
                // 1000 ms, a pass and handler that take 300 ms leave about 700 ms of waiting.
                t0 = s.system.TickCount();
                s.state.ticks.Update(static_cast<double>(t0));
                const std::uint32_t n = s.state.cpuCount;
                if (s.state.performanceMeasuring) {
                    ReadProcessorTimes(s);
                }
                TSysProcMonReadings r;
                r.power = s.system.PowerStatus();
                if (s.state.performanceMeasuring) {
                    r.cycles = s.system.ProcessorCycleTimes(n);
                    r.idleCycles = s.system.ProcessorIdleCycleTimes(n);
                    r.totalTimes = s.system.ProcessorPerformance(n);
                    r.powerInfo = s.system.ProcessorPowerInformation(n);
                    r.distribution = s.system.PerformanceDistribution();
                    r.wideDistributionStates = s.system.WideDistributionStates();
                }
                r.processes = s.system.ProcessSnapshot();
                if (s.state.performanceMeasuring && r.processes) {
                    r.memory = s.system.MemoryStatus();
                    r.performance = s.system.PerformanceInformation();
                }
                // A pass that throws is logged and dropped, but the notification and the wait
                // below still follow.
                RunRefreshPass(s.state, r, &s.system);
            } catch (...) {
                core::log::Swallowed("Load sampler: pass");
            }
        }
        // The first pass only sets baselines, since a sample's first delta is its whole value, so
        // it raises no event unless SkipFirstPass was called.
        if (!first && !control.Terminated()) {
            bool assigned = false;
            bool synchronize = true;
            {
                // The lock must be released before Synchronize: InvokeInterval takes it on the
                // main thread, and the two threads would otherwise wait for each other.
                // InvokeInterval checks the handler again, as it may be removed in between.
                std::lock_guard guard(s.lock);
                assigned = static_cast<bool>(s.onInterval);
                synchronize = s.useSynchronize;
            }
            if (assigned) {
                if (synchronize) {
                    // The call holds the shared state; a closed queue drops it and returns at once.
                    s.queue->Synchronize([shared] { shared->InvokeInterval(); });
                } else {
                    s.InvokeInterval();
                }
            }
        }
        if (control.Terminated()) {
            break;
        }
        bool autoSuspend = false;
        std::uint32_t interval = 0;
        {
            std::lock_guard guard(s.lock);
            autoSuspend = s.autoSuspend;
            interval = s.interval;
        }
        // With autoSuspend the worker suspends itself after a pass instead of waiting. The first
        // pass is exempt, so a second one follows after the interval and can deliver real deltas.
        if (first || !autoSuspend || control.Suspended()) {
            while (!control.Terminated()) {
                const std::uint64_t now = s.system.TickCount();
                // A tick count that went backwards counts as no time elapsed, which avoids an
                // unsigned wrap that would end the wait at once.
                const std::uint64_t elapsed = now >= t0 ? now - t0 : 0;
                if (elapsed >= interval) {
                    break;
                }
                // Sleeps in slices of at most 100 ms so that Terminate is noticed soon. At 950 of
                // 1000 ms the last slice is 50. The interval was copied before the loop, so a
                // change applies from the next wait.
                control.SleepFor(static_cast<unsigned>(std::min<std::uint64_t>(100, interval - elapsed)));
            }
        } else {
            control.SetSuspended(true);
        }
        std::lock_guard guard(s.lock);
        s.firstPass = false;
    }
}

std::uint32_t TSysProcMonThread::Interval() const {
    std::lock_guard guard(shared_->lock);
    return shared_->interval;
}

void TSysProcMonThread::SetInterval(std::uint32_t milliseconds) {
    std::lock_guard guard(shared_->lock);
    shared_->interval = milliseconds;
}

// Clear the handler on the thread that runs it to be sure that no call follows; from another
// thread, a call that has already copied it can still run.
void TSysProcMonThread::SetOnInterval(TSysProcMonNotifyEvent handler) {
    std::lock_guard guard(shared_->lock);
    shared_->onInterval = std::move(handler);
}

// The handler runs on the worker with the lock held, so it must not wait for a thread that uses
// these accessors.
void TSysProcMonThread::SetOnError(TSysProcMonErrorEvent handler) {
    std::lock_guard guard(shared_->lock);
    shared_->onError = std::move(handler);
}

// Defines a locked getter and setter for one flag; `field` may be a nested path such as
// state.performanceMeasuring.
#define QUILLON_FLAG(Getter, Setter, field)   \
    bool TSysProcMonThread::Getter() const {  \
        std::lock_guard guard(shared_->lock); \
        return shared_->field;                \
    }                                         \
    void TSysProcMonThread::Setter(bool on) { \
        std::lock_guard guard(shared_->lock); \
        shared_->field = on;                  \
    }
QUILLON_FLAG(PerformanceMeasuring, SetPerformanceMeasuring, state.performanceMeasuring)
QUILLON_FLAG(AutoSuspend, SetAutoSuspend, autoSuspend)
QUILLON_FLAG(UseSynchronize, SetUseSynchronize, useSynchronize)
QUILLON_FLAG(EvaluateCPUTemp, SetEvaluateCPUTemp, evaluateCPUTemp)
QUILLON_FLAG(EnumerateThreads, SetEnumerateThreads, enumerateThreads)
#undef QUILLON_FLAG

void TSysProcMonThread::SkipFirstPass() {
    // Takes effect only if it comes before the worker begins its first pass, because Execute
    // copies the flag at the start of each pass.
    std::lock_guard guard(shared_->lock);
    shared_->firstPass = false;
}

// Combines two moments: power, clock, load and temperature come from the last pass, while the
// memory, commit, count and page file figures are queried now on the calling thread, outside the
// lock so that slow queries do not hold up the worker.
void TSysProcMonThread::CreateSnapshot(TSystemSnapshot& snapshot) {
    snapshot = TSystemSnapshot{};
    {
        std::lock_guard guard(shared_->lock);
        const TSysProcMonState& st = shared_->state;
        snapshot.ACPower = st.power.acLineStatus != 0;
        snapshot.BatteryRemaining = st.power.batteryLifePercent;
        snapshot.BatterySecondsRemaining = st.power.batteryLifeTime;
        snapshot.BatteryStatus = st.power.batteryFlag;
        snapshot.CPUMaxSpeed =
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, st.cpuMaxClock.RoundedValue()));
        snapshot.CPUSpeed =
            static_cast<std::uint32_t>(std::max<std::int64_t>(0, st.cpuCurClock.RoundedValue()));
        snapshot.CPUUsage = st.cpuUsage.Value;
        snapshot.CPUTemp = st.cpuTemp.Value;
    }
    platform::ISystemPerformance& system = shared_->system;
    if (auto memory = system.MemoryStatus()) {
        snapshot.MemoryLoad = memory->memoryLoad;
        snapshot.FreeMemory = memory->availPhys;
        snapshot.LimitCommitCharge = memory->totalPageFile;
        snapshot.CommitCharge = memory->totalPageFile >= memory->availPageFile
                                    ? memory->totalPageFile - memory->availPageFile
                                    : 0;
    }
    // Replaces the commit figures from MemoryStatus, which remain only when this query fails.
    // Pages become bytes here: 1000 pages of 4096 give 4,096,000.
    if (auto perf = system.PerformanceInformation()) {
        snapshot.LimitCommitCharge = perf->commitLimitPages * perf->pageSize;
        snapshot.CommitCharge = perf->commitTotalPages * perf->pageSize;
        snapshot.ProcessCount = perf->processCount;
        snapshot.ThreadCount = perf->threadCount;
        snapshot.HandleCount = perf->handleCount;
    }
    if (shared_->wmi != nullptr) {
        // Sizes of Win32_PageFileUsage are in MB: free = allocated size minus current usage.
        if (auto rows = shared_->wmi->QueryInstances("root\\CIMV2", "Win32_PageFileUsage");
            rows && !rows->empty()) {
            // A missing property, or text that std::stoull rejects by throwing, reads as 0.
            const auto number = [&](std::string_view name) -> std::uint64_t {
                const auto text = platform::WmiValue(rows->front(), name);
                try {
                    return text ? std::stoull(*text) : 0;
                } catch (...) {
                    return 0;
                }
            };
            const std::uint64_t allocated = number("AllocatedBaseSize");
            const std::uint64_t used = number("CurrentUsage");
            // For 4096 MB allocated and 1000 in use this gives 3096 MB, or 3,246,391,296 bytes;
            // usage above the allocation gives 0 instead of wrapping.
            snapshot.FreePageFile = (allocated > used ? allocated - used : 0) * 1024 * 1024;
        }
    }
}

// Returns a copy, and a default record when the index is out of range.
TCPURecord TSysProcMonThread::GetCPURecord(std::uint32_t index) const {
    std::lock_guard guard(shared_->lock);
    return index < shared_->state.cpuData.size() ? shared_->state.cpuData[index] : TCPURecord{};
}

double TSysProcMonThread::CPUUsage() const {
    std::lock_guard guard(shared_->lock);
    return shared_->state.cpuUsage.Value;
}

std::uint32_t TSysProcMonThread::CPUCurrentClock() const {
    std::lock_guard guard(shared_->lock);
    // Clamped at 0 because a negative value would turn into a huge unsigned one.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, shared_->state.cpuCurClock.RoundedValue()));
}

std::uint32_t TSysProcMonThread::CPUMaxClock() const {
    std::lock_guard guard(shared_->lock);
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, shared_->state.cpuMaxClock.RoundedValue()));
}

// Watches are not counted: adding a process twice still takes one removal, and removing an absent
// one does nothing.
void TSysProcMonThread::SetWatchedProcess(std::uint32_t pid, bool watched) {
    std::lock_guard guard(shared_->lock);
    if (watched) {
        shared_->watched.insert(pid);
    } else {
        shared_->watched.erase(pid);
    }
}

bool TSysProcMonThread::IsWatchedProcess(std::uint32_t pid) const {
    std::lock_guard guard(shared_->lock);
    return shared_->watched.count(pid) != 0;
}

// Replaces the thread's earlier entry, so each id has at most one. The "=" belongs to the prefix
// so that thread 12 does not match "123=...". It takes the shared block so that the worker can
// call it without the object.
void TSysProcMonThread::SetThreadTextIn(Shared& s, std::uint32_t threadId, const std::string& text) {
    std::lock_guard guard(s.lock);
    const std::string prefix = std::to_string(threadId) + "=";
    auto& entries = s.threadTexts;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }),
                  entries.end());
    entries.push_back(prefix + text);
}

void TSysProcMonThread::SetThreadText(std::uint32_t threadId, const std::string& text) {
    SetThreadTextIn(*shared_, threadId, text);
}

// An empty result means either an unknown thread or an empty text.
std::string TSysProcMonThread::GetThreadText(std::uint32_t threadId) const {
    std::lock_guard guard(shared_->lock);
    const std::string prefix = std::to_string(threadId) + "=";
    for (const std::string& e : shared_->threadTexts) {
        if (e.rfind(prefix, 0) == 0) {
            return e.substr(prefix.size());
        }
    }
    return {};
}

// Stays 0 until the worker has started running and recorded its id.
std::uint32_t TSysProcMonThread::WorkerThreadId() const {
    std::lock_guard guard(shared_->lock);
    return shared_->workerThreadId;
}

}  // namespace sensors
