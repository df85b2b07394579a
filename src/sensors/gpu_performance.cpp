/*
 * Accumulates single counter readings into totals per adapter, engine and process. Add is called
 * once per reading and only sums; FillUtilization then derives the adapters' load from their
 * engines. Between rounds ClearPartial resets the figures but keeps adapters and engines, so their
 * order survives, whereas ClearFull starts from nothing.
 */
#include "sensors/gpu_performance.h"

#include <algorithm>

namespace sensors {

void TGPUProcesses::Add(std::uint32_t id, double u, double d, double s) {
    auto it = std::find_if(Items.begin(), Items.end(), [id](const TGPUProcess& p) { return p.ID == id; });
    if (it == Items.end()) {
        Items.push_back(TGPUProcess{id, 0, 0, 0});
        // Taken anew because push_back may move the items and invalidate the old iterator.
        it = Items.end() - 1;
    }
    it->Utilization += u;
    it->DedicatedUsage += d;
    it->SharedUsage += s;
}

// The pointer refers into Items, so it holds only until the list next grows or is cleared.
const TGPUProcess* TGPUProcesses::Find(std::uint32_t id) const {
    auto it = std::find_if(Items.begin(), Items.end(), [id](const TGPUProcess& p) { return p.ID == id; });
    return it == Items.end() ? nullptr : &*it;
}

TGPU* TGPUPerformance::FindUnit(TLUID luid) {
    auto it = std::find_if(Units.begin(), Units.end(), [&](const TGPU& g) { return g.LUID == luid; });
    return it == Units.end() ? nullptr : &*it;
}

const TGPU* TGPUPerformance::FindUnit(TLUID luid) const {
    auto it = std::find_if(Units.begin(), Units.end(), [&](const TGPU& g) { return g.LUID == luid; });
    return it == Units.end() ? nullptr : &*it;
}

void TGPUPerformance::Add(TLUID luid, std::uint32_t physId, std::int32_t engineId, std::uint32_t processId,
                          double u, double d, double s) {
    TGPU* unit = FindUnit(luid);
    if (unit == nullptr) {
        TGPU fresh;
        fresh.LUID = luid;
        // Units are told apart by LUID alone; a later reading with another physId joins the same
        // unit and leaves this value as it is.
        fresh.PhysID = physId;
        Units.push_back(std::move(fresh));
        unit = &Units.back();
    }
    unit->DedicatedUsage += d;
    unit->SharedUsage += s;
    // Memory readings carry -1 and count for the unit, the process and the totals without creating
    // an engine.
    if (engineId != -1) {
        const auto id = static_cast<std::uint32_t>(engineId);
        auto it = std::find_if(unit->Engines.begin(), unit->Engines.end(),
                               [id](const TGPUEngine& e) { return e.ID == id; });
        if (it == unit->Engines.end()) {
            unit->Engines.push_back(TGPUEngine{id, 0, {}});
            it = unit->Engines.end() - 1;
        }
        it->Utilization += u;
        it->Processes.Add(processId, u, d, s);
    }
    // This list sums a process over all engines and adapters, so its Utilization can exceed that
    // of any single engine.
    Processes.Add(processId, u, d, s);
    DedicatedUsage += d;
    SharedUsage += s;
}

void TGPUPerformance::ClearPartial() {
    Utilization = DedicatedUsage = SharedUsage = 0;
    Processes.Items.clear();
    for (TGPU& unit : Units) {
        unit.Utilization = unit.DedicatedUsage = unit.SharedUsage = 0;
        for (TGPUEngine& engine : unit.Engines) {
            engine.Utilization = 0;
            engine.Processes.Items.clear();
        }
    }
}

void TGPUPerformance::ClearFull() {
    ClearPartial();
    Active = Available = false;
    Units.clear();
}

double TGPUPerformance::FillUtilization() {
    double busiest = 0;
    for (TGPU& unit : Units) {
        unit.Utilization = 0;
        for (const TGPUEngine& engine : unit.Engines) {
            // The maximum is used, not the sum, as engines work side by side: loads of 30, 45 and
            // 10 make the unit 45. Add never sets a unit's load, so it stays 0 until this runs.
            unit.Utilization = std::max(unit.Utilization, engine.Utilization);
        }
        busiest = std::max(busiest, unit.Utilization);
    }
    return busiest;
}

void TGPUPerformance::SortEngines() {
    for (TGPU& unit : Units) {
        std::stable_sort(unit.Engines.begin(), unit.Engines.end(),
                         [](const TGPUEngine& a, const TGPUEngine& b) { return a.ID < b.ID; });
    }
}

}  // namespace sensors
