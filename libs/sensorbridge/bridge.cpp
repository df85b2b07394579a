// Stand-in for the sensor library the program loads from its folder, with the full export list the
// program resolves. It reads what Windows offers without a kernel driver: the GPU core temperature
// from the kernel graphics adapter's performance data and the processor package temperature from
// the thermal zones. Per-core and hotspot temperatures need a driver: no cores, a negative
// hotspot. Without a reading: NaN for processor temperatures, a negative value for GPU ones.
#include <cmath>
#include <cstdint>
#include <limits>

#include "gpu_temperature.h"
#include "thermal_zone.h"

namespace {

// The variant the program asked for: 1 after a GPU-page load, 0 for processor temperatures.
std::int32_t g_variant = 1;

constexpr float kNoReading = std::numeric_limits<float>::quiet_NaN();
constexpr float kUnknownGpuTemperature = -1.0f;

}  // namespace

extern "C" {

std::int32_t InitMonitor(const wchar_t* /*dataFolder*/) noexcept {
    bridge::OpenThermalZones();
    return 1;
}

void CloseMonitor() noexcept {
    bridge::CloseThermalZones();
}

float GetCpuPackageTemp() noexcept {
    return bridge::HottestThermalZone();
}

std::int32_t GetCoreCount() noexcept {
    return 0;
}

std::int32_t GetCoreTemperatures(float* buffer, std::int32_t count) noexcept {
    if (buffer == nullptr) {
        return 0;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        buffer[i] = kNoReading;
    }
    return 0;
}

float GetGpuCoreTemp() noexcept {
    return kUnknownGpuTemperature;
}

float GetGpuHotspotTemp() noexcept {
    return kUnknownGpuTemperature;
}

float GetGpuCoreTempByName(const wchar_t* adapterName) noexcept {
    return bridge::GpuCoreTemperatureByName(adapterName);
}

float GetGpuHotspotTempByName(const wchar_t* /*adapterName*/) noexcept {
    return kUnknownGpuTemperature;
}

void SetLibVariant(std::int32_t variant) noexcept {
    g_variant = variant;
}

std::int32_t GetLibVariant() noexcept {
    return g_variant;
}

void GetLibVariantEx(std::int32_t* variant) noexcept {
    if (variant != nullptr) {
        *variant = g_variant;
    }
}

// Present for completeness of the export list; there are no extra paths to take yet.
void SetLibPaths() noexcept {}

}  // extern "C"
