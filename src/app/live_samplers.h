#pragma once
// What the live charts read from the two samplers inside their interval handlers, beside what the
// window needs to run and stop them (ISampler). The real ones wrap the sensors' threads; tests
// give fixed readings.
#include <cstdint>
#include <memory>
#include <string>

#include "app/sampler.h"
#include "sensors/gpu_instance_name.h"
#include "sensors/sys_proc_mon_pass.h"

namespace app {

class ILoadSampler : public ISampler {
  public:
    virtual void CreateSnapshot(sensors::TSystemSnapshot& snapshot) = 0;
    virtual std::uint32_t LogicalCPUCount() const = 0;
    virtual sensors::TCPURecord GetCPURecord(std::uint32_t index) const = 0;
};

class IGPUSampler : public ISampler {
  public:
    // Fills every adapter's load; the result (the busiest adapter's) is not needed by the window.
    virtual double GetGPUUtilization() = 0;
    // The load of the adapter with that identifier in percent; 0 for an unknown one.
    virtual double GPUUtilization(sensors::TLUID luid) const = 0;
    virtual bool GPUMonitoringActive() const = 0;
    virtual void SetGPUMonitoringActive(bool on) = 0;
    // The GPU engine counter exists on this system.
    virtual bool EngineCounterExists() const = 0;
};

}  // namespace app
