// Factories of the two samplers. Each returns the sampler configured and suspended: the load sampler
// watches this process with thread enumeration on, CPU temperature off and Interval = MonInterval;
// the GPU sampler has its GPU counters. Without the platform's readings no sampler is made.
#include <utility>

#include "app/form_main.h"
#include "app/live_samplers.h"
#include "sensors/perf_mon.h"
#include "sensors/sys_proc_mon.h"

namespace app {

namespace {

// Adapts the two monitor threads to the sampler interfaces used by the window. Each adapter owns
// its thread and forwards calls to it, and keeps a reference to the platform object it needs for
// the few calls that the thread does not answer alone; that object must outlive the adapter. The
// factories configure a thread completely before moving it into its adapter. Nothing here starts
// the sampling, which is left to SetSuspended(false).
class LoadSampler : public ILoadSampler {
  public:
    LoadSampler(platform::ISystemPerformance& system, std::unique_ptr<sensors::TSysProcMonThread> thread)
        : system_(system), thread_(std::move(thread)) {}

    void SetOnInterval(std::function<void()> handler) override { thread_->SetOnInterval(std::move(handler)); }
    bool Suspended() const override { return thread_->Suspended(); }
    void SetSuspended(bool suspended) override { thread_->SetSuspended(suspended); }
    void Terminate() override { thread_->Terminate(); }
    bool WaitFor(unsigned milliseconds) override { return thread_->WaitFor(milliseconds); }
    void Detach() override { thread_->Detach(); }
    // The text is attached to the thread that makes this call, so it must be called from the main
    // thread or the label ends up on another one.
    void SetThreadTexts(std::string_view mainThreadText) override {
        thread_->SetThreadText(system_.CurrentThreadId(), std::string(mainThreadText));
    }
    void CreateSnapshot(sensors::TSystemSnapshot& snapshot) override { thread_->CreateSnapshot(snapshot); }
    std::uint32_t LogicalCPUCount() const override { return thread_->LogicalCPUCount(); }
    sensors::TCPURecord GetCPURecord(std::uint32_t index) const override {
        return thread_->GetCPURecord(index);
    }

  private:
    platform::ISystemPerformance& system_;
    std::unique_ptr<sensors::TSysProcMonThread> thread_;
};

// Keeps the PDH interface beside the thread solely for the counter test in EngineCounterExists.
class GPUSampler : public IGPUSampler {
  public:
    GPUSampler(platform::IPdh& pdh, std::unique_ptr<sensors::TPerfMonThread> thread)
        : pdh_(pdh), thread_(std::move(thread)) {}

    void SetOnInterval(std::function<void()> handler) override { thread_->SetOnInterval(std::move(handler)); }
    bool Suspended() const override { return thread_->Suspended(); }
    void SetSuspended(bool suspended) override { thread_->SetSuspended(suspended); }
    void Terminate() override { thread_->Terminate(); }
    bool WaitFor(unsigned milliseconds) override { return thread_->WaitFor(milliseconds); }
    void Detach() override { thread_->Detach(); }
    double GetGPUUtilization() override { return thread_->GetGPUUtilization(); }
    // Answers for the one adapter named by its LUID, whereas GetGPUUtilization takes no adapter.
    double GPUUtilization(sensors::TLUID luid) const override { return thread_->GetGPU(luid).Utilization; }
    bool GPUMonitoringActive() const override { return thread_->GPUMonitoringActive(); }
    void SetGPUMonitoringActive(bool on) override { thread_->SetGPUMonitoringActive(on); }
    // A static query on PDH itself, so the answer does not depend on the counters this thread has
    // added or on whether it is running.
    bool EngineCounterExists() const override {
        return sensors::TPerfMonThread::CounterExists(pdh_, sensors::kGPUEngineUtilizationPath, false);
    }

  private:
    platform::IPdh& pdh_;
    std::unique_ptr<sensors::TPerfMonThread> thread_;
};

}  // namespace

// Gives nullptr without performance readings or a dispatcher, so callers must test the result. WMI
// is not required: its pointer is passed on unchecked and may be null.
std::unique_ptr<ISampler> CreateSysProcMonThread(TFormMain& form) {
    const platform::Platform& p = form.Platform();
    if (p.performance == nullptr || p.dispatcher == nullptr) {
        return nullptr;
    }
    auto thread = std::make_unique<sensors::TSysProcMonThread>(*p.performance, p.dispatcher->Queue(), p.wmi);
    thread->SetEnumerateThreads(true);
    thread->SetEvaluateCPUTemp(false);
    // The interval is copied here, so a later change of form.MonInterval does not reach this
    // sampler.
    thread->SetInterval(static_cast<std::uint32_t>(form.MonInterval));
    thread->SetWatchedProcess(p.performance->CurrentProcessId(), true);
    return std::make_unique<LoadSampler>(*p.performance, std::move(thread));
}

// Needs PDH where the load sampler needs the performance readings; again nullptr means there is no
// sampler.
std::unique_ptr<ISampler> CreatePerfMonThread(TFormMain& form) {
    const platform::Platform& p = form.Platform();
    if (p.pdh == nullptr || p.dispatcher == nullptr) {
        return nullptr;
    }
    auto thread = std::make_unique<sensors::TPerfMonThread>(*p.pdh, p.dispatcher->Queue());
    thread->SetInterval(static_cast<std::uint32_t>(form.MonInterval));
    // Added while the thread is still suspended, so the first sample already finds its counters.
    thread->AddGPUMonitoringCounters();
    return std::make_unique<GPUSampler>(*p.pdh, std::move(thread));
}

}  // namespace app
