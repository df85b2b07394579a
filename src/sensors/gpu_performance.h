#pragma once
// The picture of graphics load and memory the GPU counters give: adapters (units) with their
// engines, each engine with the processes using it, and every figure summed along the way.
#include <cstdint>
#include <vector>

#include "sensors/gpu_instance_name.h"

namespace sensors {

struct TGPUProcess {
    std::uint32_t ID = 0;
    double Utilization = 0;
    double DedicatedUsage = 0;
    double SharedUsage = 0;
};

struct TGPUProcesses {
    std::vector<TGPUProcess> Items;
    // Finds or appends the process and adds to its sums.
    void Add(std::uint32_t id, double u, double d, double s);
    const TGPUProcess* Find(std::uint32_t id) const;
};

struct TGPUEngine {
    std::uint32_t ID = 0;
    double Utilization = 0;
    TGPUProcesses Processes;
};

struct TGPU {
    std::uint32_t PhysID = 0;
    TLUID LUID;
    double Utilization = 0;
    double DedicatedUsage = 0;
    double SharedUsage = 0;
    std::vector<TGPUEngine> Engines;
};

struct TGPUPerformance {
    bool Active = false;
    bool Available = false;
    std::vector<TGPU> Units;
    double Utilization = 0;
    double DedicatedUsage = 0;
    double SharedUsage = 0;
    TGPUProcesses Processes;

    // Adds one counter's share: to its unit (appended when new), to the engine (unless engineId is
    // -1), to the engine's and the top-level process lists and to the top-level sums.
    void Add(TLUID luid, std::uint32_t physId, std::int32_t engineId, std::uint32_t processId, double u,
             double d, double s);
    // Zeroes every sum and empties the process lists; units and engines keep their places.
    void ClearPartial();
    // Also drops the units and the two flags.
    void ClearFull();
    TGPU* FindUnit(TLUID luid);
    const TGPU* FindUnit(TLUID luid) const;
    // Each unit's load becomes its busiest engine's; the result is the busiest unit's.
    double FillUtilization();
    // Sorts each unit's engines by id.
    void SortEngines();
};

}  // namespace sensors
