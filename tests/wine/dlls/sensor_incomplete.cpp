// A sensor library lacking one required export (GetGpuHotspotTemp); the loader must refuse it.
#include <cstdint>

#define EXPORT extern "C" __declspec(dllexport)

EXPORT std::int32_t InitMonitor(const wchar_t*) {
    return 1;
}
EXPORT void CloseMonitor() {}
EXPORT float GetCpuPackageTemp() {
    return 40.0f;
}
EXPORT std::int32_t GetCoreCount() {
    return 1;
}
// Reports that no readings were written and leaves the buffer untouched.
EXPORT std::int32_t GetCoreTemperatures(float*, std::int32_t) {
    return 0;
}
EXPORT float GetGpuCoreTemp() {
    return 1.0f;
}
EXPORT float GetGpuCoreTempByName(const wchar_t*) {
    return 50.0f;
}
EXPORT float GetGpuHotspotTempByName(const wchar_t*) {
    return 55.0f;
}
// Drops the variant, so GetLibVariant answers 1 whatever was set before.
EXPORT void SetLibVariant(std::int32_t) {}
EXPORT std::int32_t GetLibVariant() {
    return 1;
}
