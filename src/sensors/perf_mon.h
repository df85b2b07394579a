#pragma once
// The performance-counter sampler: a worker that collects its counters twice per Interval, keeps
// their values and turns the GPU counters into a picture of load and memory per adapter, engine and
// process, then raises OnInterval on the main thread (through the dispatcher's queue).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/call_queue.h"
#include "platform/pdh.h"
#include "sensors/gpu_performance.h"
#include "sensors/worker_thread.h"

namespace sensors {

struct TPerformanceCounter {
    std::string Path;  // full path with "\\" and the computer name
    std::uint64_t Handle = 0;
    double Value = 0;
};

struct TCounterDef {
    std::string Path;
    bool Localize = false;
};

inline constexpr char kGPUEngineUtilizationPath[] = "\\GPU Engine(*)\\Utilization Percentage";
inline constexpr char kGPUAdapterDedicatedPath[] = "\\GPU Adapter Memory(*)\\Dedicated Usage";
inline constexpr char kGPUAdapterSharedPath[] = "\\GPU Adapter Memory(*)\\Shared Usage";
inline constexpr char kGPUProcessDedicatedPath[] = "\\GPU Process Memory(*)\\Dedicated Usage";
inline constexpr char kGPUProcessSharedPath[] = "\\GPU Process Memory(*)\\Shared Usage";
inline constexpr std::uint32_t kPerfMonMinInterval = 250;

class TPerfMonThread {
  public:
    using TPerfMonNotifyEvent = std::function<void()>;

    // Created suspended; opens the query when the library is there. `pdh` must outlive the worker.
    TPerfMonThread(platform::IPdh& pdh, std::shared_ptr<platform::CallQueue> queue);
    ~TPerfMonThread();
    TPerfMonThread(const TPerfMonThread&) = delete;
    TPerfMonThread& operator=(const TPerfMonThread&) = delete;

    std::uint32_t Interval() const;
    // Values of 250 or less become 250.
    void SetInterval(std::uint32_t milliseconds);
    void SetOnInterval(TPerfMonNotifyEvent handler);
    bool UseSynchronize() const;
    void SetUseSynchronize(bool on);

    bool Suspended() const { return worker_.Suspended(); }
    void SetSuspended(bool suspended) { worker_.SetSuspended(suspended); }
    void Terminate() { worker_.Terminate(); }
    bool WaitFor(unsigned milliseconds) { return worker_.WaitFor(milliseconds); }
    void Detach() { worker_.Detach(); }

    bool GPUMonitoringActive() const;
    void SetGPUMonitoringActive(bool on);
    bool GPUMonitoringAvailable() const;
    // Adds the five GPU paths in order; stops at the first failure.
    bool AddGPUMonitoringCounters();

    static bool CounterExists(platform::IPdh& pdh, const std::string& path, bool localize);
    static bool GetCounterInstances(platform::IPdh& pdh, const std::string& path,
                                    std::vector<std::string>& list, bool localize);
    // A counter, or every current instance of a path with "*"; the status of the last one added.
    std::uint32_t AddCounter(const std::string& path, bool localize, bool addDef);
    void RemoveCounter(const std::string& path, bool localize, bool removeDef);
    // The counter's last value; for a path with "(*)" the sum over the counters it matches.
    double ReadCounter(const std::string& path, bool localize);

    // Fills each adapter's load (its busiest engine) and returns the busiest adapter's.
    double GetGPUUtilization();
    TGPU GetGPU(TLUID luid) const;
    double GPUDedicatedUsage() const;
    double GPUSharedUsage() const;
    double GetGPUEngineUtilization(TLUID luid, std::uint32_t engineId) const;
    double GetGPUProcessUtilization(std::uint32_t pid) const;
    double GetGPUProcessDedicatedUsage(std::uint32_t pid) const;
    double GetGPUProcessSharedUsage(std::uint32_t pid) const;
    bool IsGPUProcess(std::uint32_t pid) const;
    // The adapter and engine where the process is busiest (above 0); an empty LUID and -1 otherwise.
    void GetGPUProcessEngine(std::uint32_t pid, TLUID& luid, std::int32_t& engineId) const;

    // For tests: the counters now in the query and the recorded definitions.
    std::vector<TPerformanceCounter> Counters() const;
    std::vector<TCounterDef> Definitions() const;

  private:
    struct Shared;
    static void Execute(const std::shared_ptr<Shared>& shared, TWorkerControl& control);

    std::shared_ptr<Shared> shared_;
    TWorkerThread worker_;
};

}  // namespace sensors
