// A sensor library with every export and fixed readings, to see them pass through the loader.
#include <cmath>
#include <cstdint>
#include <string>

#define EXPORT extern "C" __declspec(dllexport)

namespace {
std::int32_t g_variant = -5;
std::wstring g_initPath;
bool g_running = false;
}  // namespace

EXPORT std::int32_t InitMonitor(const wchar_t* path) {
    g_initPath = path ? path : L"";
    g_running = true;
    return 1;
}
EXPORT void CloseMonitor() {
    g_running = false;
}
EXPORT float GetCpuPackageTemp() {
    return 47.25f;
}
EXPORT std::int32_t GetCoreCount() {
    return 3;
}
EXPORT std::int32_t GetCoreTemperatures(float* buffer, std::int32_t count) {
    const float values[3] = {35.0f, std::nanf(""), 52.5f};
    for (std::int32_t i = 0; i < count && i < 3; ++i) {
        buffer[i] = values[i];
    }
    return count;
}
EXPORT float GetGpuCoreTemp() {
    return 1.0f;
}
EXPORT float GetGpuHotspotTemp() {
    return 1.0f;
}
EXPORT float GetGpuCoreTempByName(const wchar_t* name) {
    return name && std::wstring(name) == L"Test GPU \u00C4" ? 60.5f : -1.0f;
}
EXPORT float GetGpuHotspotTempByName(const wchar_t* name) {
    return name && std::wstring(name) == L"Test GPU \u00C4" ? 71.0f : -1.0f;
}
EXPORT void SetLibVariant(std::int32_t variant) {
    g_variant = variant;
}
// Deliberately different from the extended form, so a caller preferring the wrong one shows.
EXPORT std::int32_t GetLibVariant() {
    return 99;
}
EXPORT void GetLibVariantEx(std::int32_t* variant) {
    *variant = g_variant;
}
EXPORT void SetLibPaths() {}

// For the test only: what InitMonitor received and whether the monitor runs.
EXPORT const wchar_t* TestLastInitPath() {
    return g_initPath.c_str();
}
EXPORT std::int32_t TestMonitorRunning() {
    return g_running ? 1 : 0;
}
