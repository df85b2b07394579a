#pragma once
// Loader of the external sensor library ("LibreHardwareMonitorBridge.dll") and typed calls into it.
// Loaded once from the program folder, kept until its owner unloads it. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/modules.h"

namespace sensors {

// The exports, plain C functions (x64 has a single calling convention); strings are NUL-terminated
// UTF-16.
namespace bridge {
using InitMonitorFn = std::int32_t (*)(const char16_t* dataFolder);
using CloseMonitorFn = void (*)();
using GetCpuPackageTempFn = float (*)();
using GetCoreCountFn = std::int32_t (*)();
using GetCoreTemperaturesFn = std::int32_t (*)(float* buffer, std::int32_t count);
using GetGpuTempFn = float (*)();
using GetGpuTempByNameFn = float (*)(const char16_t* adapterName);
using SetLibVariantFn = void (*)(std::int32_t variant);
using GetLibVariantFn = std::int32_t (*)();
using GetLibVariantExFn = void (*)(std::int32_t* variant);
using SetLibPathsFn = void (*)();  // looked up only, never called
}  // namespace bridge

class BridgeMonitor {
  public:
    static constexpr std::string_view kLibraryName = "LibreHardwareMonitorBridge.dll";
    // Upper bound on the core count believed from the library, so a broken answer cannot make a
    // caller allocate gigabytes.
    static constexpr std::int32_t kMaxCores = 4096;

    explicit BridgeMonitor(platform::IModuleLoader& loader) : loader_(loader) {}
    ~BridgeMonitor() { UnloadSensorLibrary(); }
    BridgeMonitor(const BridgeMonitor&) = delete;
    BridgeMonitor& operator=(const BridgeMonitor&) = delete;

    // True when loaded (already or now) with every required export; an incomplete library is freed.
    bool LoadSensorLibrary(std::string_view path);
    // Frees the library; a monitor still running is closed first, as the library's threads must
    // not outlive its code.
    void UnloadSensorLibrary();
    bool IsLoaded() const { return module_ != nullptr; }

    // Variant 1 for the GPU page, 0 for CPU temperatures; nothing happens without `SetLibVariant`.
    void SetSensorLibraryVariant(bool flag);
    // The variant in force, or -1 when the library cannot tell.
    std::int32_t GetSensorLibraryVariant() const;

    // Readings. Without a loaded library: no effect, NaN, 0 or -1 (unknown).
    void InitMonitor(std::string_view dataFolder);
    void CloseMonitor();
    float GetCpuPackageTemp() const;
    std::int32_t GetCoreCount() const;  // 0 or less: no core temperatures; at most kMaxCores
    void GetCoreTemperatures(std::span<float> buffer) const;            // NaN marks a core without reading
    float GetGpuCoreTempByName(std::string_view adapterName) const;     // negative: unknown
    float GetGpuHotspotTempByName(std::string_view adapterName) const;  // negative: unknown

  private:
    struct EntryPoints {
        bridge::InitMonitorFn initMonitor = nullptr;
        bridge::CloseMonitorFn closeMonitor = nullptr;
        bridge::GetCpuPackageTempFn getCpuPackageTemp = nullptr;
        bridge::GetCoreCountFn getCoreCount = nullptr;
        bridge::GetCoreTemperaturesFn getCoreTemperatures = nullptr;
        bridge::GetGpuTempFn getGpuCoreTemp = nullptr;
        bridge::GetGpuTempFn getGpuHotspotTemp = nullptr;
        bridge::GetGpuTempByNameFn getGpuCoreTempByName = nullptr;
        bridge::GetGpuTempByNameFn getGpuHotspotTempByName = nullptr;
        bridge::SetLibVariantFn setLibVariant = nullptr;  // optional from here on
        bridge::GetLibVariantFn getLibVariant = nullptr;
        bridge::GetLibVariantExFn getLibVariantEx = nullptr;
        bridge::SetLibPathsFn setLibPaths = nullptr;

        bool HasRequired() const;
    };
    static EntryPoints Resolve(const platform::IModule& module);

    platform::IModuleLoader& loader_;
    std::unique_ptr<platform::IModule> module_;
    EntryPoints entry_;
    bool monitorRunning_ = false;
};

}  // namespace sensors
