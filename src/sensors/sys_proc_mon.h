#pragma once
// The processor-load sampler: a worker that measures every Interval milliseconds the load of each
// logical processor and of the whole system and raises OnInterval on the main thread (through the
// dispatcher's queue) after every pass but the first.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/call_queue.h"
#include "platform/system_performance.h"
#include "platform/wmi.h"
#include "sensors/sys_proc_mon_pass.h"
#include "sensors/worker_thread.h"

namespace sensors {

class TSysProcMonThread {
  public:
    using TSysProcMonNotifyEvent = std::function<void()>;
    using TSysProcMonErrorEvent = std::function<void(const std::string& text)>;

    // Created suspended. `queue` carries OnInterval to the main thread; `wmi` (optional) answers
    // the page-file query of CreateSnapshot. Both system objects must outlive the worker.
    TSysProcMonThread(platform::ISystemPerformance& system, std::shared_ptr<platform::CallQueue> queue,
                      platform::IWmi* wmi = nullptr);
    ~TSysProcMonThread();
    TSysProcMonThread(const TSysProcMonThread&) = delete;
    TSysProcMonThread& operator=(const TSysProcMonThread&) = delete;

    std::uint32_t Interval() const;
    void SetInterval(std::uint32_t milliseconds);
    void SetOnInterval(TSysProcMonNotifyEvent handler);
    // Called on the worker when reading the processor times fails.
    void SetOnError(TSysProcMonErrorEvent handler);

    bool Suspended() const { return worker_.Suspended(); }
    void SetSuspended(bool suspended) { worker_.SetSuspended(suspended); }
    void Terminate() { worker_.Terminate(); }
    bool Terminated() const { return worker_.Terminated(); }
    bool WaitFor(unsigned milliseconds) { return worker_.WaitFor(milliseconds); }
    void Detach() { worker_.Detach(); }

    bool PerformanceMeasuring() const;
    void SetPerformanceMeasuring(bool on);
    bool AutoSuspend() const;
    void SetAutoSuspend(bool on);
    bool UseSynchronize() const;
    void SetUseSynchronize(bool on);
    // Processor temperature is not evaluated by this sampler; the flag is kept for its owner.
    bool EvaluateCPUTemp() const;
    void SetEvaluateCPUTemp(bool on);
    bool EnumerateThreads() const;
    void SetEnumerateThreads(bool on);
    // The next pass raises the event even if it is the first.
    void SkipFirstPass();

    void CreateSnapshot(TSystemSnapshot& snapshot);
    // Copy of the record of logical processor `index` (all processor groups; no 256 limit); an
    // empty record for an index not below the count.
    TCPURecord GetCPURecord(std::uint32_t index) const;
    std::uint32_t LogicalCPUCount() const { return cpuCount_; }
    // The count of the system, read once per process.
    static std::uint32_t LogicalCPUCount(platform::ISystemPerformance& system);
    double CPUUsage() const;
    std::uint32_t CPUCurrentClock() const;
    std::uint32_t CPUMaxClock() const;

    void SetWatchedProcess(std::uint32_t pid, bool watched);
    bool IsWatchedProcess(std::uint32_t pid) const;
    // Display texts of threads, kept as "id=text" entries.
    void SetThreadText(std::uint32_t threadId, const std::string& text);
    std::string GetThreadText(std::uint32_t threadId) const;
    // The worker's own thread id (0 until its first pass).
    std::uint32_t WorkerThreadId() const;

  private:
    struct Shared;
    static void Execute(const std::shared_ptr<Shared>& shared, TWorkerControl& control);
    static void ReadProcessorTimes(Shared& s);
    static void SetThreadTextIn(Shared& s, std::uint32_t threadId, const std::string& text);

    std::shared_ptr<Shared> shared_;
    const std::uint32_t cpuCount_;
    TWorkerThread worker_;
};

}  // namespace sensors
