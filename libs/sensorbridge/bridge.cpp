// Stand-in for the sensor library the program loads from its folder. It has the full export list
// the program resolves, and answers "no reading" everywhere: NaN for processor temperatures, a
// negative value for GPU temperatures, no cores. Reading real sensors is to come later; until
// then the temperature views stay empty and nothing else changes.
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// The variant the program asked for: 1 after a GPU-page load, 0 for processor temperatures.
std::int32_t g_variant = 1;

constexpr float kNoReading = std::numeric_limits<float>::quiet_NaN();
constexpr float kUnknownGpuTemperature = -1.0f;

}  // namespace

extern "C" {

std::int32_t InitMonitor(const wchar_t* /*dataFolder*/) noexcept {
    return 1;
}

void CloseMonitor() noexcept {}

float GetCpuPackageTemp() noexcept {
    return kNoReading;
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

float GetGpuCoreTempByName(const wchar_t* /*adapterName*/) noexcept {
    return kUnknownGpuTemperature;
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
