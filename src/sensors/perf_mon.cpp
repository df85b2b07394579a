/*
 * Samples performance counters on a worker thread and answers questions about the latest values.
 * Every pass expands the wildcard definitions again, collects once, waits out the interval,
 * collects a second time, stores the formatted values and, if wanted, rebuilds the GPU picture
 * before calling the interval handler. Clients change the definitions and read the stored figures
 * through methods that take the same lock as the worker, so a reading costs no new collection.
 * State lives in a shared block that the worker and queued calls keep alive, independent of the
 * owning object.
 */
#include "sensors/perf_mon.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "core/log.h"
#include "core/text.h"
#include "platform/wildcard.h"

namespace sensors {

namespace {

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The text between the first "(" and the ")" after it.
std::string InstanceOf(const std::string& path) {
    const std::size_t open = path.find('(');
    if (open == std::string::npos) {
        return {};
    }
    const std::size_t close = path.find(')', open + 1);
    return close == std::string::npos ? std::string{} : path.substr(open + 1, close - open - 1);
}

// The path with `instance` in place of its "*".
std::string WithInstance(std::string_view path, const std::string& instance) {
    std::string out(path);
    // Only the first star is replaced; a path without one is returned unchanged.
    const std::size_t star = out.find('*');
    if (star != std::string::npos) {
        out.replace(star, 1, instance);
    }
    return out;
}

// Milliseconds from the steady clock, so that setting the system time cannot stretch or cut short
// a wait.
std::uint64_t NowMs() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

// Everything the worker and the clients both touch. It is held by shared_ptr, so a call still
// waiting in the queue finds it intact after the TPerfMonThread is gone.
struct TPerfMonThread::Shared {
    Shared(platform::IPdh& p, std::shared_ptr<platform::CallQueue> q) : pdh(p), queue(std::move(q)) {}

    void InvokeInterval() {
        TPerfMonNotifyEvent handler;
        {
            std::lock_guard guard(lock);
            // Copied under the lock and called outside it, so a slow handler does not hold up
            // readers. A handler removed after the call was queued is simply not found here.
            handler = onInterval;
        }
        if (handler) {
            handler();
        }
    }

    // Puts the computer name before a path that lacks it: with computer "PC", "\GPU Engine(*)\X"
    // becomes "\\PC\GPU Engine(*)\X". Stored and requested paths both go through this, so they can
    // be compared.
    std::string Prefixed(const std::string& path) const {
        return Contains(path, "\\\\") ? path : "\\\\" + computer + path;
    }

    std::uint32_t AddOne(const std::string& path, bool english) {
        if (!query) {
            // Any non-zero status means the counter was not added, and callers test for just that.
            return 0xC0000BB8;
        }
        TPerformanceCounter counter;
        counter.Path = Prefixed(path);
        const std::uint32_t status = query->AddCounter(counter.Path, english, counter.Handle);
        // Only accepted counters enter the list, so each entry has a handle that belongs to the
        // query.
        if (status == 0) {
            list.push_back(std::move(counter));
        }
        return status;
    }

    // Adds a plain path as one counter, or a wildcard path as one counter per instance found.
    // Returns 0 on success; for a wildcard it is the status of the last instance, or 0 when the
    // expansion gave none.
    std::uint32_t AddCounter(const std::string& path, bool localize, bool addDef) {
        std::lock_guard guard(lock);
        // Localised paths are not used by this program; they are added as they are given.
        const bool english = pdh.HasEnglishCounters() && !localize;
        std::uint32_t status = 0;
        if (!Contains(path, "*")) {
            status = AddOne(path, english);
        } else {
            // The three per-process GPU paths also record their instance names for RebuildGPU. The
            // adapter paths have no list, since that method asks for their instances itself.
            std::vector<std::string>* names = nullptr;
            if (Contains(path, kGPUEngineUtilizationPath)) {
                names = &uil;
            } else if (Contains(path, kGPUProcessDedicatedPath)) {
                names = &duil;
            } else if (Contains(path, kGPUProcessSharedPath)) {
                names = &suil;
            }
            if (names != nullptr) {
                // Emptied before each expansion; names kept from the last one would be added to
                // the GPU sums twice.
                names->clear();
            }
            if (auto expanded = pdh.ExpandWildCardPath(path)) {
                for (const std::string& one : *expanded) {
                    status = AddOne(one, english);
                    // A name is noted only when its counter was really added, so RebuildGPU does
                    // not look for one that was refused.
                    if (status == 0 && english && names != nullptr) {
                        names->push_back(InstanceOf(one));
                    }
                }
            }
        }
        // The definition keeps the wildcard itself, which lets each pass expand it again. The
        // worker passes addDef false, or the list would grow with every pass.
        if (status == 0 && addDef) {
            defs.push_back(TCounterDef{path, false});
        }
        return status;
    }

    // Drops the counters of a path and, with removeDef, its definition. The worker passes false,
    // because it removes counters only to add them again from that definition.
    void RemoveCounter(const std::string& path, bool removeDef) {
        std::lock_guard guard(lock);
        if (removeDef) {
            auto it = std::find_if(defs.begin(), defs.end(),
                                   [&](const TCounterDef& d) { return core::SameText(d.Path, path); });
            if (it != defs.end()) {
                defs.erase(it);
            }
        }
        auto removeWhere = [&](auto matches, bool firstOnly) {
            for (auto it = list.begin(); it != list.end();) {
                if (matches(it->Path)) {
                    if (query) {
                        // Released while the entry still exists, since the entry holds the handle
                        // the query needs.
                        query->RemoveCounter(it->Handle);
                    }
                    it = list.erase(it);
                    if (firstOnly) {
                        return;
                    }
                } else {
                    ++it;
                }
            }
        };
        if (!Contains(path, "*")) {
            const std::string full = Prefixed(path);
            // Stops at the first match, so a path added twice keeps its other counter.
            removeWhere([&](const std::string& p) { return core::SameText(p, full); }, true);
            return;
        }
        const auto expanded = pdh.ExpandWildCardPath(path);
        if (!expanded) {
            return;
        }
        // Serves as a set of lower-cased full paths, so each counter needs one lookup instead of a
        // comparison with every expanded path.
        std::unordered_map<std::string, bool> paths;
        for (const std::string& one : *expanded) {
            paths[core::LowerCase(Prefixed(one))] = true;
        }
        removeWhere([&](const std::string& p) { return paths.count(core::LowerCase(p)) != 0; }, false);
    }

    // Returns values stored by the last pass. With "(*)" it adds up all matching counters, so
    // instances at 12.5 and 30 give 42.5; otherwise it takes the first path equal but for case. An
    // unknown path reads as 0, the same as an idle counter.
    double ReadCounter(const std::string& path) {
        std::lock_guard guard(lock);
        const std::string full = Prefixed(path);
        if (Contains(full, "(*)")) {
            double sum = 0;
            for (const TPerformanceCounter& c : list) {
                if (platform::MatchesWildcard(c.Path, full)) {
                    sum += c.Value;
                }
            }
            return sum;
        }
        for (const TPerformanceCounter& c : list) {
            if (core::SameText(c.Path, full)) {
                return c.Value;
            }
        }
        return 0;
    }

    // Rebuilds the GPU picture from the instance lists of the last expansion (lock held).
    void RebuildGPU() {
        // Remembered for the end of the method, where it decides whether the engines get sorted.
        const bool wasEmpty = gpu.Units.empty();
        gpu.ClearPartial();
        // Values indexed by lower-cased path, so that the many instances below do not each search
        // the whole list.
        std::unordered_map<std::string, double> values;
        values.reserve(list.size());
        for (const TPerformanceCounter& c : list) {
            values.emplace(core::LowerCase(c.Path), c.Value);
        }
        auto valueOf = [&](const std::string& path) {
            auto it = values.find(core::LowerCase(Prefixed(path)));
            // An instance without a counter in the list contributes 0 but still makes its process
            // and unit appear.
            return it == values.end() ? 0.0 : it->second;
        };
        // Units and engines are appended in the order they are met, so sorted names make that
        // order independent of how the system lists them.
        std::sort(uil.begin(), uil.end());
        for (const std::string& name : uil) {
            const TGPUInstance i = ParseEngineInstance(name);
            gpu.Add(i.LUID, i.PhysID, i.EngineID, i.ProcessID,
                    valueOf(WithInstance(kGPUEngineUtilizationPath, name)), 0, 0);
        }
        for (const std::string& name : duil) {
            const TGPUInstance i = ParseProcessMemoryInstance(name);
            // Engine -1 keeps memory out of the engine lists; the amount goes to the unit, the
            // process and the totals.
            gpu.Add(i.LUID, i.PhysID, -1, i.ProcessID, 0,
                    valueOf(WithInstance(kGPUProcessDedicatedPath, name)), 0);
        }
        for (const std::string& name : suil) {
            const TGPUInstance i = ParseProcessMemoryInstance(name);
            gpu.Add(i.LUID, i.PhysID, -1, i.ProcessID, 0, 0,
                    valueOf(WithInstance(kGPUProcessSharedPath, name)));
        }
        // ClearPartial keeps the engines in place, so sorting is needed only when the units were
        // built from nothing; an engine that turns up later stays at the end.
        if (wasEmpty) {
            gpu.SortEngines();
        }
        // The adapters' own memory figures replace the sums of their processes where they exist.
        for (int pass = 0; pass < 2; ++pass) {
            const auto names = pdh.ObjectInstances("GPU Adapter Memory");
            if (!names) {
                continue;
            }
            for (const std::string& name : *names) {
                bool found = false;
                const TLUID luid = ParseAdapterMemoryInstance(name, found);
                TGPU* unit = found ? gpu.FindUnit(luid) : nullptr;
                // Adapters no process instance has mentioned have no unit and are passed over;
                // none is created for them.
                if (unit == nullptr) {
                    continue;
                }
                // The first pass sets dedicated memory, the second shared. Only the unit's figure
                // is replaced: the top-level sums remain those of the processes.
                if (pass == 0) {
                    unit->DedicatedUsage = valueOf(WithInstance(kGPUAdapterDedicatedPath, name));
                } else {
                    unit->SharedUsage = valueOf(WithInstance(kGPUAdapterSharedPath, name));
                }
            }
        }
    }

    // Held by reference, so it must outlive this block, including any use by a worker still
    // finishing.
    platform::IPdh& pdh;
    std::shared_ptr<platform::CallQueue> queue;
    // Recursive because the worker calls AddCounter and RemoveCounter, which lock again, while it
    // already holds the lock.
    mutable std::recursive_mutex lock;
    std::unique_ptr<platform::IPdhQuery> query;
    std::string computer;
    // Milliseconds from the start of a pass to its second collection.
    std::uint32_t interval = 1000;
    bool useSynchronize = true;
    TPerfMonNotifyEvent onInterval;
    std::vector<TPerformanceCounter> list;
    std::vector<TCounterDef> defs;
    TGPUPerformance gpu;
    // Instance names from the last expansion of the engine utilization, process dedicated and
    // process shared paths, in that order.
    std::vector<std::string> uil, duil, suil;
};

TPerfMonThread::TPerfMonThread(platform::IPdh& pdh, std::shared_ptr<platform::CallQueue> queue)
    : shared_(std::make_shared<Shared>(pdh, std::move(queue))) {
    if (pdh.Available()) {
        // Opened before the worker starts, which is why Execute may test the query without
        // locking. Without it the object still works, but adding counters fails and readings are
        // 0.
        shared_->query = pdh.OpenQuery();
        shared_->computer = pdh.ComputerName();
    }
    // The worker captures the shared block and not this object, so it never depends on the
    // object's lifetime.
    auto shared = shared_;
    worker_.Start([shared](TWorkerControl& control) { Execute(shared, control); });
}

TPerfMonThread::~TPerfMonThread() {
    {
        std::lock_guard guard(shared_->lock);
        // Cleared first, so that a notification already queued finds no handler. The inner scope
        // releases the lock before the worker is told to end, as the worker may be waiting for it.
        shared_->onInterval = nullptr;
    }
    worker_.Terminate();
}

// The sampling loop. Rate counters need two samples to give a value, so each pass collects before
// and after the wait; the lock is held for both ends but not during the wait.
void TPerfMonThread::Execute(const std::shared_ptr<Shared>& shared, TWorkerControl& control) {
    Shared& s = *shared;
    if (!s.query) {
        return;  // no counter library: no pass, no event
    }
    while (control.Checkpoint()) {
        std::uint64_t t0 = 0;
        std::uint32_t interval = 0;
        {
            std::lock_guard guard(s.lock);
            t0 = NowMs();
            // Copied for this pass; a change made during the wait takes effect in the next one.
            interval = s.interval;
            // Worked out afresh from the definitions, so it goes back to false once no GPU path is
            // left.
            s.gpu.Available = false;
            // New processes and engines appear as new instances: wildcards are expanded anew.
            // Instances that remain keep their last reading, so a read between passes does not
            // see the zero of a freshly added counter.
            std::unordered_map<std::string, double> last;
            last.reserve(s.list.size());
            for (const TPerformanceCounter& c : s.list) {
                last.emplace(core::LowerCase(c.Path), c.Value);
            }
            const std::vector<TCounterDef> defs = s.defs;
            for (const TCounterDef& def : defs) {
                if (Contains(def.Path, "GPU")) {
                    s.gpu.Available = true;
                }
                if (Contains(def.Path, "*")) {
                    // Removing comes first, because an instance that still exists would otherwise
                    // be listed twice and counted twice in wildcard sums. Plain paths are left
                    // alone and keep their handles.
                    s.RemoveCounter(def.Path, false);
                    s.AddCounter(def.Path, false, false);
                }
            }
            for (TPerformanceCounter& c : s.list) {
                if (auto it = last.find(core::LowerCase(c.Path)); it != last.end()) {
                    c.Value = it->second;
                }
            }
            // The first sample, which also covers the counters just added; the second is measured
            // against it.
            s.query->Collect();
        }
        while (!control.Terminated()) {
            // Time spent on the expansion counts towards the interval: if it took 300 ms of 1000,
            // only 700 are waited.
            const std::uint64_t elapsed = NowMs() - t0;
            if (elapsed >= interval) {
                break;
            }
            // Sleeps at most 100 ms at a time to notice a termination soon, and less at the end:
            // with 950 of 1000 ms gone it sleeps 50.
            control.SleepFor(static_cast<unsigned>(std::min<std::uint64_t>(100, interval - elapsed)));
        }
        bool assigned = false;
        bool synchronize = true;
        {
            std::lock_guard guard(s.lock);
            try {
                // If the collection fails, the values of the previous pass stay in place.
                if (s.query->Collect() == 0) {
                    for (TPerformanceCounter& c : s.list) {
                        // Reset first, so a counter that cannot be read now shows 0 and not an
                        // outdated figure.
                        c.Value = 0;
                        std::uint32_t counterStatus = 0;
                        double value = 0;
                        // Both the call and the counter's own status must be good, as a call may
                        // succeed for a counter whose data is invalid.
                        if (s.query->FormattedDouble(c.Handle, counterStatus, value) == 0 &&
                            counterStatus != platform::kPdhCstatusInvalidData) {
                            c.Value = value;
                        }
                    }
                }
                // Active is the client's wish and Available says a GPU path is defined; the
                // rebuild is skipped unless both hold.
                if (s.gpu.Active && s.gpu.Available) {
                    s.RebuildGPU();
                }
            } catch (...) {
                // An exception ends only this pass: it is logged, the handler is still notified
                // and the loop goes on.
                core::log::Swallowed("GPU sampler: pass");
            }
            // Both settings are read under the lock but used after it is released, so the handler
            // can call back into the reading methods from another thread without blocking on this
            // one.
            assigned = static_cast<bool>(s.onInterval);
            synchronize = s.useSynchronize;
        }
        if (assigned) {
            if (synchronize) {
                // The lambda holds its own reference to the shared block, so the block exists
                // whenever the queue runs it.
                s.queue->Synchronize([shared] { shared->InvokeInterval(); });
            } else {
                s.InvokeInterval();
            }
        }
        if (control.Terminated()) {
            break;
        }
    }
}

std::uint32_t TPerfMonThread::Interval() const {
    std::lock_guard guard(shared_->lock);
    return shared_->interval;
}

void TPerfMonThread::SetInterval(std::uint32_t milliseconds) {
    std::lock_guard guard(shared_->lock);
    // Shorter intervals are raised to the minimum, including 0, which would make the loop run
    // without a pause.
    shared_->interval = std::max(milliseconds, kPerfMonMinInterval);
}

void TPerfMonThread::SetOnInterval(TPerfMonNotifyEvent handler) {
    std::lock_guard guard(shared_->lock);
    shared_->onInterval = std::move(handler);
}

bool TPerfMonThread::UseSynchronize() const {
    std::lock_guard guard(shared_->lock);
    return shared_->useSynchronize;
}

void TPerfMonThread::SetUseSynchronize(bool on) {
    std::lock_guard guard(shared_->lock);
    shared_->useSynchronize = on;
}

bool TPerfMonThread::GPUMonitoringActive() const {
    std::lock_guard guard(shared_->lock);
    return shared_->gpu.Active;
}

void TPerfMonThread::SetGPUMonitoringActive(bool on) {
    std::lock_guard guard(shared_->lock);
    // Takes effect at the next pass. Switching off stops the rebuilding but leaves the last
    // figures readable.
    shared_->gpu.Active = on;
}

bool TPerfMonThread::GPUMonitoringAvailable() const {
    std::lock_guard guard(shared_->lock);
    return shared_->gpu.Available;
}

bool TPerfMonThread::AddGPUMonitoringCounters() {
    for (const char* path : {kGPUEngineUtilizationPath, kGPUAdapterDedicatedPath, kGPUAdapterSharedPath,
                             kGPUProcessDedicatedPath, kGPUProcessSharedPath}) {
        // Stops at the first failure; paths added before it remain defined.
        if (AddCounter(path, false, true) != 0) {
            return false;
        }
    }
    return true;
}

namespace {

// "\\PC\GPU Engine(*)\Utilization Percentage" -> "GPU Engine".
std::string ObjectName(const std::string& path) {
    std::string rest = path;
    if (rest.rfind("\\\\", 0) == 0) {
        // The search starts behind the two leading backslashes, so it finds the one that ends the
        // computer name: "\\PC\GPU Engine(*)\X" leaves "GPU Engine(*)\X".
        const std::size_t next = rest.find('\\', 2);
        rest = next == std::string::npos ? std::string{} : rest.substr(next + 1);
    }
    rest = rest.substr(0, std::min(rest.find('('), rest.size()));
    // A path without a computer name still has its leading backslash at this point.
    if (!rest.empty() && rest.front() == '\\') {
        rest.erase(0, 1);
    }
    return rest;
}

}  // namespace

// Judged by the object alone, from whether its instances can be listed; it needs neither a query
// nor a running worker.
bool TPerfMonThread::CounterExists(platform::IPdh& pdh, const std::string& path, bool /*localize*/) {
    return pdh.Available() && pdh.ObjectInstances(ObjectName(path)).has_value();
}

bool TPerfMonThread::GetCounterInstances(platform::IPdh& pdh, const std::string& path,
                                         std::vector<std::string>& list, bool /*localize*/) {
    // Emptied before anything can fail, so the caller never sees old names beside a false result.
    list.clear();
    if (!pdh.Available()) {
        return false;
    }
    auto names = pdh.ObjectInstances(ObjectName(path));
    if (!names) {
        return false;
    }
    list = std::move(*names);
    return true;
}

std::uint32_t TPerfMonThread::AddCounter(const std::string& path, bool localize, bool addDef) {
    return shared_->AddCounter(path, localize, addDef);
}

void TPerfMonThread::RemoveCounter(const std::string& path, bool /*localize*/, bool removeDef) {
    shared_->RemoveCounter(path, removeDef);
}

double TPerfMonThread::ReadCounter(const std::string& path, bool /*localize*/) {
    return shared_->ReadCounter(path);
}

// Computes the load on request and also stores it in each unit. A rebuild leaves the units'
// Utilization at 0, so call this before reading that field from GetGPU.
double TPerfMonThread::GetGPUUtilization() {
    std::lock_guard guard(shared_->lock);
    shared_->gpu.Utilization = shared_->gpu.FillUtilization();
    return shared_->gpu.Utilization;
}

// Returns a copy, since the worker may change the units as soon as the lock is released. An
// unknown adapter gives an empty unit.
TGPU TPerfMonThread::GetGPU(TLUID luid) const {
    std::lock_guard guard(shared_->lock);
    const TGPU* unit = shared_->gpu.FindUnit(luid);
    return unit != nullptr ? *unit : TGPU{};
}

double TPerfMonThread::GPUDedicatedUsage() const {
    std::lock_guard guard(shared_->lock);
    return shared_->gpu.DedicatedUsage;
}

double TPerfMonThread::GPUSharedUsage() const {
    std::lock_guard guard(shared_->lock);
    return shared_->gpu.SharedUsage;
}

double TPerfMonThread::GetGPUEngineUtilization(TLUID luid, std::uint32_t engineId) const {
    std::lock_guard guard(shared_->lock);
    const TGPU* unit = shared_->gpu.FindUnit(luid);
    if (unit == nullptr) {
        return 0;
    }
    for (const TGPUEngine& e : unit->Engines) {
        if (e.ID == engineId) {
            return e.Utilization;
        }
    }
    return 0;
}

// Takes the process's busiest engine over all adapters: 20 on one and 35 on another give 35, where
// the top-level list would hold 55.
double TPerfMonThread::GetGPUProcessUtilization(std::uint32_t pid) const {
    std::lock_guard guard(shared_->lock);
    double best = 0;
    for (const TGPU& unit : shared_->gpu.Units) {
        for (const TGPUEngine& e : unit.Engines) {
            if (const TGPUProcess* p = e.Processes.Find(pid)) {
                best = std::max(best, p->Utilization);
            }
        }
    }
    return best;
}

double TPerfMonThread::GetGPUProcessDedicatedUsage(std::uint32_t pid) const {
    std::lock_guard guard(shared_->lock);
    // Read from the top-level list, which sums the process's memory over all adapters.
    const TGPUProcess* p = shared_->gpu.Processes.Find(pid);
    return p != nullptr ? p->DedicatedUsage : 0;
}

double TPerfMonThread::GetGPUProcessSharedUsage(std::uint32_t pid) const {
    std::lock_guard guard(shared_->lock);
    const TGPUProcess* p = shared_->gpu.Processes.Find(pid);
    return p != nullptr ? p->SharedUsage : 0;
}

// True for a process with any GPU instance in the last rebuild, even if all its figures are 0.
bool TPerfMonThread::IsGPUProcess(std::uint32_t pid) const {
    std::lock_guard guard(shared_->lock);
    return shared_->gpu.Processes.Find(pid) != nullptr;
}

// Finds the adapter and engine the process loads most. The outputs are reset first, so a process
// that is unknown or idle gives a zero LUID and engine -1.
void TPerfMonThread::GetGPUProcessEngine(std::uint32_t pid, TLUID& luid, std::int32_t& engineId) const {
    std::lock_guard guard(shared_->lock);
    luid = TLUID{};
    engineId = -1;
    double best = 0;
    for (const TGPU& unit : shared_->gpu.Units) {
        for (const TGPUEngine& e : unit.Engines) {
            const TGPUProcess* p = e.Processes.Find(pid);
            // Strictly greater, so an engine at 0 is never chosen and the first of two equal ones
            // wins.
            if (p != nullptr && p->Utilization > best) {
                best = p->Utilization;
                luid = unit.LUID;
                engineId = static_cast<std::int32_t>(e.ID);
            }
        }
    }
}

std::vector<TPerformanceCounter> TPerfMonThread::Counters() const {
    std::lock_guard guard(shared_->lock);
    // A snapshot: the worker's later changes do not reach it, and its handles may since have been
    // removed from the query.
    return shared_->list;
}

std::vector<TCounterDef> TPerfMonThread::Definitions() const {
    std::lock_guard guard(shared_->lock);
    return shared_->defs;
}

}  // namespace sensors
