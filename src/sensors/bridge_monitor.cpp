/*
 * Binds the exports of a sensor library loaded at run time to typed function pointers and forwards
 * each call through them. LoadSensorLibrary fills the pointer table and takes ownership of the
 * module together, and UnloadSensorLibrary empties both, so a null pointer doubles as the sign
 * that a call cannot be made. Readings test their own pointer and fall back to a fixed value
 * instead of failing. InitMonitor and CloseMonitor share a running flag, which makes the close
 * happen once per start and lets the unload close a monitor still at work.
 */
#include "sensors/bridge_monitor.h"

#include <algorithm>
#include <limits>

#include "core/text.h"

namespace sensors {

using platform::ExportAs;

// Leaves out the variant and path exports: a library without them still loads, and the methods
// that use them test for null themselves.
bool BridgeMonitor::EntryPoints::HasRequired() const {
    return initMonitor && closeMonitor && getCpuPackageTemp && getCoreCount && getCoreTemperatures &&
           getGpuCoreTemp && getGpuHotspotTemp && getGpuCoreTempByName && getGpuHotspotTempByName;
}

BridgeMonitor::EntryPoints BridgeMonitor::Resolve(const platform::IModule& module) {
    EntryPoints e;
    e.initMonitor = ExportAs<bridge::InitMonitorFn>(module, "InitMonitor");
    e.closeMonitor = ExportAs<bridge::CloseMonitorFn>(module, "CloseMonitor");
    e.getCpuPackageTemp = ExportAs<bridge::GetCpuPackageTempFn>(module, "GetCpuPackageTemp");
    e.getCoreCount = ExportAs<bridge::GetCoreCountFn>(module, "GetCoreCount");
    e.getCoreTemperatures = ExportAs<bridge::GetCoreTemperaturesFn>(module, "GetCoreTemperatures");
    e.getGpuCoreTemp = ExportAs<bridge::GetGpuTempFn>(module, "GetGpuCoreTemp");
    e.getGpuHotspotTemp = ExportAs<bridge::GetGpuTempFn>(module, "GetGpuHotspotTemp");
    e.getGpuCoreTempByName = ExportAs<bridge::GetGpuTempByNameFn>(module, "GetGpuCoreTempByName");
    e.getGpuHotspotTempByName = ExportAs<bridge::GetGpuTempByNameFn>(module, "GetGpuHotspotTempByName");
    e.setLibVariant = ExportAs<bridge::SetLibVariantFn>(module, "SetLibVariant");
    e.getLibVariant = ExportAs<bridge::GetLibVariantFn>(module, "GetLibVariant");
    e.getLibVariantEx = ExportAs<bridge::GetLibVariantExFn>(module, "GetLibVariantEx");
    e.setLibPaths = ExportAs<bridge::SetLibPathsFn>(module, "SetLibPaths");
    return e;
}

bool BridgeMonitor::LoadSensorLibrary(std::string_view path) {
    if (module_) {
        return true;
    }
    auto module = loader_.LoadFromPath(path);
    if (!module) {
        return false;
    }
    EntryPoints entry = Resolve(*module);
    if (!entry.HasRequired()) {
        // No pointer may be left referring to code that is about to be freed.
        entry_ = {};
        return false;  // `module` goes out of scope and frees the file
    }
    entry_ = entry;
    module_ = std::move(module);
    return true;
}

void BridgeMonitor::UnloadSensorLibrary() {
    if (!module_) {
        return;
    }
    // Has to come before the table is cleared, because it calls through entry_ and would do
    // nothing with an empty one.
    CloseMonitor();
    entry_ = {};
    module_.reset();
}

void BridgeMonitor::SetSensorLibraryVariant(bool flag) {
    if (entry_.setLibVariant) {
        entry_.setLibVariant(flag ? 1 : 0);
    }
}

std::int32_t BridgeMonitor::GetSensorLibraryVariant() const {
    if (entry_.getLibVariantEx) {
        // Stays the answer if the library writes nothing through the pointer.
        std::int32_t variant = -1;
        entry_.getLibVariantEx(&variant);
        return variant;
    }
    if (entry_.getLibVariant) {
        return entry_.getLibVariant();
    }
    return -1;
}

void BridgeMonitor::InitMonitor(std::string_view dataFolder) {
    if (entry_.initMonitor) {
        // A named local keeps the converted text alive for the whole call and supplies the
        // terminating NUL that a string_view need not have.
        const std::u16string wide = core::Utf8ToUtf16(dataFolder);
        entry_.initMonitor(wide.c_str());
        monitorRunning_ = true;
    }
}

void BridgeMonitor::CloseMonitor() {
    if (entry_.closeMonitor && monitorRunning_) {
        entry_.closeMonitor();
        monitorRunning_ = false;
    }
}

float BridgeMonitor::GetCpuPackageTemp() const {
    return entry_.getCpuPackageTemp ? entry_.getCpuPackageTemp() : std::numeric_limits<float>::quiet_NaN();
}

std::int32_t BridgeMonitor::GetCoreCount() const {
    // Only the upper end is capped: 5000 becomes 4096, while a negative answer passes through for
    // the caller to treat as no cores.
    return entry_.getCoreCount ? std::min(entry_.getCoreCount(), kMaxCores) : 0;
}

void BridgeMonitor::GetCoreTemperatures(std::span<float> buffer) const {
    if (!entry_.getCoreTemperatures || buffer.empty()) {
        return;
    }
    // The limit is applied before narrowing, so a very large buffer cannot turn into a negative
    // count.
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(buffer.size(), kMaxCores));
    entry_.getCoreTemperatures(buffer.data(), count);
}

float BridgeMonitor::GetGpuCoreTempByName(std::string_view adapterName) const {
    if (!entry_.getGpuCoreTempByName) {
        return -1.0f;
    }
    const std::u16string wide = core::Utf8ToUtf16(adapterName);
    return entry_.getGpuCoreTempByName(wide.c_str());
}

float BridgeMonitor::GetGpuHotspotTempByName(std::string_view adapterName) const {
    if (!entry_.getGpuHotspotTempByName) {
        return -1.0f;
    }
    const std::u16string wide = core::Utf8ToUtf16(adapterName);
    return entry_.getGpuHotspotTempByName(wide.c_str());
}

}  // namespace sensors
