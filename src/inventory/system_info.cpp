/*
 * Owns one collector per scan area and fills them either one after another or side by side on
 * threads. RefreshData walks a fixed order on the calling thread, while the side-by-side methods
 * keep a run in started_ with its areas, threads, error slots and a lock. A background run goes
 * from BeginInBackground through the summaries, which RefreshSideBySide can pick up, to the
 * details, which wait for ReleaseDetails. FinishSideBySide joins the threads and rethrows what
 * they caught, and it comes before any new refresh, clear or destruction. started_ itself is read
 * and moved without a lock, so these methods must be called from one thread at a time.
 */
#include "inventory/system_info.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/log.h"
#include "core/log_step.h"
#include "core/text.h"

namespace inventory {

namespace {

// clang-format off
constexpr std::array<TScanObject, kScanObjectCount> kCreationOrder{
    soCPU, soMemory, soDevices, soOS, soDisk, soMachine,
    soStorage, soUSB, soUSBHistory, soNetwork, soNetCreds, soDisplay,
    soMonitor, soMedia, soEngines, soAPM, soPrinters, soSoftware,
    soStartup, soProcesses, soMSProduct, soBT, soEventLog, soAD,
    soSecurity, soWIFI, soWLANC, soFirewall, soMicrosoftUpdateSession, soBitLocker,
};

// Followed by the sequential RefreshData only; side-by-side runs take the areas in the order their
// caller lists them.
constexpr std::array<TScanObject, kScanObjectCount> kRefreshOrder{
    soUSB, soUSBHistory, soDevices, soStorage, soEngines, soCPU,
    soMemory, soOS, soMachine, soSoftware, soNetwork, soNetCreds,
    soDisplay, soMonitor, soMedia, soAPM, soPrinters, soStartup,
    soDisk, soMSProduct, soBT, soEventLog, soAD, soSecurity,
    soWIFI, soWLANC, soFirewall, soMicrosoftUpdateSession, soBitLocker, soProcesses,
};

constexpr std::array<TScanObject, kScanObjectCount> kClearOrder{
    soMachine, soMemory, soOS, soCPU, soDisplay, soMonitor,
    soAPM, soMedia, soNetwork, soNetCreds, soDevices, soStorage,
    soUSB, soUSBHistory, soEngines, soDisk, soPrinters, soSoftware,
    soStartup, soProcesses, soMSProduct, soBT, soEventLog, soAD,
    soSecurity, soWIFI, soWLANC, soFirewall, soMicrosoftUpdateSession, soBitLocker,
};
// clang-format on

// Each order must name every area exactly once.
constexpr bool IsPermutation(const std::array<TScanObject, kScanObjectCount>& order) {
    // The array length is fixed, so a repeated area means another one is absent. Checked at
    // compile time by the assertions below, which makes a forgotten area a build error.
    TScanObjects seen;
    for (TScanObject area : order) {
        if (seen.Contains(area)) {
            return false;
        }
        seen.Add(area);
    }
    // Also fails when the full set holds an area that the order does not name.
    return seen == kAllScanObjects;
}
static_assert(IsPermutation(kCreationOrder));
static_assert(IsPermutation(kRefreshOrder));
static_assert(IsPermutation(kClearOrder));

// The new collector belongs to `owner`. Each area needs a case here: the constructor uses the
// result without a null check, so an area that falls through to the end would be dereferenced as
// null.
TOrdex_Component* CreateCollector(TScanObject area, core::TComponent* owner,
                                  const platform::Platform& platform) {
    switch (area) {
        case soCPU:
            return new TOrdex_CPU(owner, platform);
        case soMachine:
            return new TOrdex_Machine(owner, platform);
        case soDevices:
            return new TOrdex_Devices(owner, platform);
        case soDisplay:
            return new TOrdex_Display(owner, platform);
        case soMonitor:
            return new TOrdex_Monitor(owner, platform);
        case soNetwork:
            return new TOrdex_Network(owner, platform);
        case soMedia:
            return new TOrdex_Media(owner, platform);
        case soMemory:
            return new TOrdex_Memory(owner, platform);
        case soStorage:
            return new TOrdex_Storage(owner, platform);
        case soUSB:
            return new TOrdex_USB(owner, platform);
        case soEngines:
            return new TOrdex_Engines(owner, platform);
        case soAPM:
            return new TOrdex_APM(owner, platform);
        case soDisk:
            return new TOrdex_Disk(owner, platform);
        case soOS:
            return new TOrdex_OperatingSystem(owner, platform);
        case soPrinters:
            return new TOrdex_Printers(owner, platform);
        case soSoftware:
            return new TOrdex_Software(owner, platform);
        case soStartup:
            return new TOrdex_Startup(owner, platform);
        case soProcesses:
            return new TOrdex_ProcessList(owner, platform);
        case soMSProduct:
            return new TOrdex_MSProduct(owner, platform);
        case soBT:
            return new TOrdex_BT(owner, platform);
        case soEventLog:
            return new TOrdex_EventLog(owner, platform);
        case soAD:
            return new TOrdex_AD(owner, platform);
        case soSecurity:
            return new TOrdex_Security(owner, platform);
        case soWIFI:
            return new TOrdex_WiFi(owner, platform);
        case soNetCreds:
            return new TOrdex_NetCreds(owner, platform);
        case soUSBHistory:
            return new TOrdex_USBHistory(owner, platform);
        case soWLANC:
            return new TOrdex_WLANC(owner, platform);
        case soFirewall:
            return new TOrdex_Firewall(owner, platform);
        case soMicrosoftUpdateSession:
            return new TOrdex_MUS(owner, platform);
        case soBitLocker:
            return new TOrdex_BitLocker(owner, platform);
    }
    return nullptr;
}

}  // namespace

TOrdex_SystemInfo::TOrdex_SystemInfo(core::TComponent* owner, const platform::Platform& platform)
    : TOrdex_Component(owner, platform) {
    // The collectors are owned components: should one constructor throw, the owner frees the rest.
    for (TScanObject area : kCreationOrder) {
        TOrdex_Component* collector = CreateCollector(area, this, platform);
        collector->SetName(std::string(ScanObjectInfoOf(area).componentName));
        // A plain pointer for lookup by area; the lifetime stays with the component ownership set
        // up in CreateCollector.
        collectors_[area] = collector;
    }
}

// A run must be joined here, because destroying a joinable std::thread ends the program and the
// workers still use this object and its collectors. The errors that joining rethrows are
// swallowed, since an exception leaving a destructor would end the program too.
TOrdex_SystemInfo::~TOrdex_SystemInfo() {
    if (started_) {
        try {
            FinishSideBySide();
        } catch (...) {
            core::log::Swallowed("System information: a background refresh nobody waited for");
        }
    }
}

std::optional<std::string> TOrdex_SystemInfo::GetStringProperty(std::string_view property) const {
    if (core::SameText(property, "FileName")) {
        return fileName_;
    }
    return TOrdex_Component::GetStringProperty(property);
}

bool TOrdex_SystemInfo::SetStringProperty(std::string_view property, std::string_view value) {
    if (core::SameText(property, "FileName")) {
        // Copied, because the view may not outlive the call.
        fileName_ = std::string(value);
        return true;
    }
    return TOrdex_Component::SetStringProperty(property, value);
}

void TOrdex_SystemInfo::RefreshData(TScanObjects scanObjects) {
    if (started_) {
        // An error of the earlier run surfaces here, before this refresh has begun.
        FinishSideBySide();  // the areas must not be refreshed twice at once
    }
    TOrdex_Component::RefreshData(scanObjects);
    scanObjects_ = scanObjects;
    for (TScanObject area : kRefreshOrder) {
        if (!scanObjects.Contains(area)) {
            continue;
        }
        const core::log::TTimedStep timed("System information: refresh",
                                          ScanObjectInfoOf(area).componentName);
        if (area == soNetCreds) {
            // This area may fail on machines without a credential store; its errors must not stop the rest.
            try {
                // The argument selects everything within the collector; which areas run at all was
                // decided by the check at the top of the loop.
                Collector(area)->RefreshData(kAllScanObjects);
            } catch (...) {
                core::log::Swallowed("System information: refreshing the stored network credentials");
            }
            continue;
        }
        // Unlike the credentials, an error here leaves the method: the remaining areas stay
        // unrefreshed and the two flags at the end are not set.
        Collector(area)->RefreshData(kAllScanObjects);
        if (area == soDisk) {
            // Done after the disk collector's own refresh, to point it at the drive that holds the
            // Windows directory.
            Disk()->SetDrive(DriveOfPath(Platform().environment->WindowsDirectory()));
        }
    }
    SetLiveData(true);
    refreshed_ = true;
}

// Runs one step of one area and keeps its exception in the slot of the same index, because an
// exception leaving a thread function would end the program. The slots are allocated before any
// thread starts and each index is handled by one thread, so they need no lock.
void TOrdex_SystemInfo::RefreshArea(TSideBySide& run, std::size_t index, std::string_view part,
                                    const std::function<void(TOrdex_Component&)>& refresh) {
    try {
        const core::log::TTimedStep timed(part, ScanObjectInfoOf(run.areas[index]).componentName);
        refresh(*Collector(run.areas[index]));
    } catch (...) {
        run.errors[index] = std::current_exception();
    }
}

void TOrdex_SystemInfo::RefreshArea(TSideBySide& run, std::size_t index) {
    RefreshArea(run, index, "System information: refresh",
                [](TOrdex_Component& c) { c.RefreshData(kAllScanObjects); });
}

// Gives each area from index `first` on its own thread; earlier ones are left to the caller. The
// threads hold `run` by reference, so it must stay alive until they are joined, while the index is
// copied because the loop changes it.
void TOrdex_SystemInfo::StartWorkers(TSideBySide& run, std::size_t first) {
    for (std::size_t i = first; i < run.areas.size(); ++i) {
        try {
            run.workers.emplace_back([this, &run, i] { RefreshArea(run, i); });
        } catch (...) {
            // No thread to be had: this area is refreshed here instead.
            RefreshArea(run, i);
        }
    }
}

void TOrdex_SystemInfo::StartSideBySide(std::initializer_list<TScanObject> areas, std::size_t firstOnWorker) {
    PrepareSideBySide(areas);
    TOrdex_Component::RefreshData(scanObjects_);
    StartWorkers(*started_, firstOnWorker);
}

// Sets up a run without starting threads. An unfinished run is joined first, since replacing it
// would destroy joinable threads. The list should name an area once: the set merges duplicates,
// but the run's list keeps them and would refresh that area twice, possibly on two threads.
void TOrdex_SystemInfo::PrepareSideBySide(std::initializer_list<TScanObject> areas) {
    if (started_) {
        FinishSideBySide();
    }
    TScanObjects named;
    for (TScanObject area : areas) {
        named.Add(area);
    }
    scanObjects_ = named;
    started_ = std::make_unique<TSideBySide>();
    started_->areas.assign(areas);
    started_->errors.resize(areas.size());
}

// Body of one background worker for the areas [first, end): all summaries, then a meeting point
// with the other workers, then the details.
void TOrdex_SystemInfo::RefreshInBackground(TSideBySide& run, std::size_t first, std::size_t end,
                                            bool withOwnPart) {
    const auto each = [&](std::string_view part, const std::function<void(TOrdex_Component&)>& refresh) {
        for (std::size_t i = first; i < end; ++i) {
            RefreshArea(run, i, part, refresh);
        }
    };
    each("System information: summary", [](TOrdex_Component& c) { c.RefreshSummary(kAllScanObjects); });
    // Looks only at this worker's own slots, since the others may still be being written.
    const bool failed = std::any_of(run.errors.begin() + static_cast<std::ptrdiff_t>(first),
                                    run.errors.begin() + static_cast<std::ptrdiff_t>(end),
                                    [](const std::exception_ptr& e) { return bool(e); });
    {
        std::unique_lock lock(run.lock);
        run.summariesFailed = run.summariesFailed || failed;
        // The last worker to finish its summaries wakes both the waiting workers and a caller in
        // TakeSummaries. The count drops after a failure too, otherwise they would wait forever.
        if (--run.summariesPending == 0) {
            run.changed.notify_all();
        }
        // No details follow a failed summary, of this worker's areas or another's.
        run.changed.wait(
            lock, [&] { return run.summariesPending == 0 && (run.detailsAllowed || run.summariesFailed); });
        // A failed run ends here for every worker, so the aggregate's own part is not renewed
        // either.
        if (run.summariesFailed) {
            return;
        }
    }
    each("System information: details", [](TOrdex_Component& c) { c.RefreshDetails(); });
    if (!withOwnPart) {
        return;
    }
    // The aggregate's own identification and addresses are not on the page either: they are
    // renewed here, so that the thread that began the run (the window's) does none of it.
    try {
        RefreshIdentity();
    } catch (...) {
        // One worker per run gets `withOwnPart`, so this has a single writer; it is read after the
        // join.
        run.ownError = std::current_exception();
    }
}

void TOrdex_SystemInfo::BeginInBackground(std::initializer_list<TScanObject> areas, std::size_t workers) {
    PrepareSideBySide(areas);
    SetLiveData(true);
    TSideBySide& run = *started_;
    const std::size_t count = areas.size();
    // At least one worker even for an empty list, so that the aggregate's own part is still
    // renewed, and no more workers than areas.
    workers = std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(count, 1));
    // Must be set before the first thread starts, because the workers count it down.
    run.summariesPending = workers;
    // Worker w takes the areas [w * count / workers, (w + 1) * count / workers) in the order given;
    // the last one also renews the aggregate's own part.
    for (std::size_t w = 0; w < workers; ++w) {
        // With 7 areas and 3 workers the ranges are [0, 2), [2, 4) and [4, 7): no gap or overlap,
        // and the last always ends at `count`.
        const std::size_t first = w * count / workers;
        const std::size_t end = (w + 1) * count / workers;
        const bool last = w + 1 == workers;
        try {
            run.workers.emplace_back(
                [this, &run, first, end, last] { RefreshInBackground(run, first, end, last); });
        } catch (...) {
            // No thread to be had: this worker's areas and those of the workers not yet made are
            // refreshed here as one part, details included.
            core::log::Swallowed("System information: no thread for the background refresh");
            {
                const std::lock_guard lock(run.lock);
                // This thread stands in for worker w, so only the later ones are taken off. With 3
                // workers and a failure at w = 1 the count drops by 1, leaving worker 0 and this
                // thread. It cannot reach 0 here, so no wake-up is needed yet.
                run.summariesPending -= workers - w - 1;
                // The calling thread is about to wait for this flag itself and could not call
                // ReleaseDetails meanwhile.
                run.detailsAllowed = true;
            }
            RefreshInBackground(run, first, count, true);
            return;
        }
    }
}

void TOrdex_SystemInfo::ReleaseDetails() {
    if (!started_) {
        return;
    }
    // The flag changes under the lock so that a worker between testing its condition and going to
    // sleep cannot miss the wake-up.
    const std::lock_guard lock(started_->lock);
    started_->detailsAllowed = true;
    started_->changed.notify_all();
}

// Waits for the summaries of the current run, which must exist, and returns while its workers may
// still be waiting for the release of the details or gathering them.
void TOrdex_SystemInfo::TakeSummaries() {
    TSideBySide& run = *started_;
    bool failed = false;
    {
        std::unique_lock lock(run.lock);
        run.changed.wait(lock, [&] { return run.summariesPending == 0; });
        failed = run.summariesFailed;
    }
    // Marks the run as used: the next RefreshSideBySide with the same areas starts a fresh one
    // instead of returning these summaries again.
    run.summariesTaken = true;
    if (failed) {
        FinishSideBySide();  // throws the first error; the next refresh gathers anew
    }
    SetLiveData(true);
    refreshed_ = true;
}

// Ends the current run, which must exist. The details are released first, as workers still waiting
// for them would never finish and the joins would hang.
void TOrdex_SystemInfo::FinishSideBySide() {
    ReleaseDetails();
    // Taken out of the member before anything can throw, so a failed run is not left behind for
    // the next call; the run is freed on leaving, after the joins.
    const std::unique_ptr<TSideBySide> run = std::move(started_);
    for (std::thread& worker : run->workers) {
        worker.join();
    }
    // Errors are read only after all threads have ended. One is rethrown, the aggregate's own
    // before those of the areas, and among these the first in list order rather than in time; the
    // rest are dropped.
    if (run->ownError) {
        std::rethrow_exception(run->ownError);
    }
    for (const std::exception_ptr& error : run->errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    SetLiveData(true);
    refreshed_ = true;
}

void TOrdex_SystemInfo::RefreshSideBySide(std::initializer_list<TScanObject> areas) {
    // A background run is reused only when it has the same areas in the same order and its
    // summaries were not yet taken. Any other run is finished by PrepareSideBySide before the new
    // one starts.
    if (started_ && !started_->summariesTaken &&
        std::equal(started_->areas.begin(), started_->areas.end(), areas.begin(), areas.end())) {
        TakeSummaries();
        return;
    }
    // The calling thread takes the first area while the others run beside it.
    StartSideBySide(areas, 1);
    // The list may be empty, and then there is no first area to refresh here.
    if (!started_->areas.empty()) {
        RefreshArea(*started_, 0);
    }
    FinishSideBySide();
}

void TOrdex_SystemInfo::Clear() {
    if (started_) {
        FinishSideBySide();  // the areas must not be cleared while a worker fills them
    }
    for (TScanObject area : kClearOrder) {
        Collector(area)->Clear();
    }
}

}  // namespace inventory
