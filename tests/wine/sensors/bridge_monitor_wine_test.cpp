// The sensor library loader against real DLLs through the Win32 module loader.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/win32/proc_address.h"
#include "platform/win32/win32_modules.h"
#include "sensors/bridge_monitor.h"
#include "wine/sensors/library_paths.h"

namespace sensors {
namespace {

using wine::IsLoaded;
using wine::TestFolder;

TEST(BridgeMonitorWine, LibraryMissingARequiredExportIsRefusedAndUnloaded) {
    platform::win32::Win32ModuleLoader loader;
    BridgeMonitor monitor(loader);
    // IsLoaded looks a file name up among this process's modules, so a copy still mapped from
    // earlier would make the unloaded checks below meaningless.
    ASSERT_FALSE(IsLoaded(L"sensor_incomplete.dll"));
    {
        // The file itself loads; only the one export is missing.
        const auto module = loader.LoadFromPath(TestFolder() + "sensor_incomplete.dll");
        ASSERT_NE(module, nullptr);
        EXPECT_NE(module->Resolve("InitMonitor"), nullptr);
        EXPECT_EQ(module->Resolve("GetGpuHotspotTemp"), nullptr);
    }
    // Leaving the block destroyed the module object, and its reference to the DLL must be gone
    // here. Otherwise the last IsLoaded check could not show that the monitor released its own.
    ASSERT_FALSE(IsLoaded(L"sensor_incomplete.dll"));

    EXPECT_FALSE(monitor.LoadSensorLibrary(TestFolder() + "sensor_incomplete.dll"));
    EXPECT_FALSE(monitor.IsLoaded());
    EXPECT_FALSE(IsLoaded(L"sensor_incomplete.dll"));
    // After a refused load the readings still answer: NaN for a temperature, zero for the core
    // count.
    EXPECT_TRUE(std::isnan(monitor.GetCpuPackageTemp()));
    EXPECT_EQ(monitor.GetCoreCount(), 0);
}

TEST(BridgeMonitorWine, MissingFileFails) {
    platform::win32::Win32ModuleLoader loader;
    BridgeMonitor monitor(loader);
    EXPECT_FALSE(monitor.LoadSensorLibrary(TestFolder() + "no_such_sensor_library.dll"));
}

TEST(BridgeMonitorWine, CompleteLibraryLoadsAndReadingsFlowThrough) {
    platform::win32::Win32ModuleLoader loader;
    BridgeMonitor monitor(loader);
    ASSERT_TRUE(monitor.LoadSensorLibrary(TestFolder() + "sensor_complete.dll"));
    // GetModuleHandleW adds no reference, so this handle does not keep the DLL loaded past
    // UnloadSensorLibrary. The two function pointers taken from it are valid only until then.
    const HMODULE module = ::GetModuleHandleW(L"sensor_complete.dll");
    ASSERT_NE(module, nullptr);
    using PathFn = const wchar_t* (*)();
    using RunningFn = std::int32_t (*)();
    const auto lastInitPath = platform::win32::ProcAddress<PathFn>(module, "TestLastInitPath");
    const auto running = platform::win32::ProcAddress<RunningFn>(module, "TestMonitorRunning");
    ASSERT_TRUE(lastInitPath && running);

    monitor.SetSensorLibraryVariant(true);
    EXPECT_EQ(monitor.GetSensorLibraryVariant(), 1);
    // The path goes in as UTF-8 and must reach the library as UTF-16: the bytes C3 BC become the
    // single character U+00FC.
    monitor.InitMonitor("C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\Brevant Software\\Quillon\\");
    EXPECT_STREQ(lastInitPath(), L"C:\\Users\\J\u00FCrgen\\AppData\\Roaming\\Brevant Software\\Quillon\\");
    EXPECT_EQ(running(), 1);

    EXPECT_FLOAT_EQ(monitor.GetCpuPackageTemp(), 47.25f);
    // Fatal on mismatch, because the buffer below has exactly three slots.
    ASSERT_EQ(monitor.GetCoreCount(), 3);
    std::vector<float> temps(3, 0.0f);
    monitor.GetCoreTemperatures(temps);
    EXPECT_FLOAT_EQ(temps[0], 35.0f);
    // The slots start at 0.0f, so a NaN here proves that the missing reading was written through
    // and not left at its initial value.
    EXPECT_TRUE(std::isnan(temps[1]));
    EXPECT_FLOAT_EQ(temps[2], 52.5f);
    EXPECT_FLOAT_EQ(monitor.GetGpuCoreTempByName("Test GPU \xC3\x84"), 60.5f);
    EXPECT_FLOAT_EQ(monitor.GetGpuHotspotTempByName("Test GPU \xC3\x84"), 71.0f);
    // An unknown GPU name gives a negative value, whereas a missing CPU or core temperature is
    // NaN.
    EXPECT_LT(monitor.GetGpuCoreTempByName("Other GPU"), 0.0f);

    monitor.CloseMonitor();
    EXPECT_EQ(running(), 0);
    monitor.SetSensorLibraryVariant(false);
    EXPECT_EQ(monitor.GetSensorLibraryVariant(), 0);

    monitor.UnloadSensorLibrary();
    EXPECT_FALSE(IsLoaded(L"sensor_complete.dll"));
}

TEST(BridgeMonitorWine, StandInLibraryLoadsAndHasNoReadings) {
    platform::win32::Win32ModuleLoader loader;
    BridgeMonitor monitor(loader);
    // The load succeeds only if the library has the required exports, as the incomplete one above
    // is refused for lacking one.
    ASSERT_TRUE(
        monitor.LoadSensorLibrary(wine::ProgramBinFolder() + std::string(BridgeMonitor::kLibraryName)));

    monitor.SetSensorLibraryVariant(true);
    EXPECT_EQ(monitor.GetSensorLibraryVariant(), 1);
    monitor.InitMonitor(TestFolder());
    EXPECT_TRUE(std::isnan(monitor.GetCpuPackageTemp()));
    // Zero and negative counts both pass as no cores.
    EXPECT_LE(monitor.GetCoreCount(), 0);
    EXPECT_LT(monitor.GetGpuCoreTempByName("Any GPU"), 0.0f);
    EXPECT_LT(monitor.GetGpuHotspotTempByName("Any GPU"), 0.0f);
    monitor.CloseMonitor();
    monitor.SetSensorLibraryVariant(false);
    EXPECT_EQ(monitor.GetSensorLibraryVariant(), 0);

    monitor.UnloadSensorLibrary();
    EXPECT_FALSE(IsLoaded(L"LibreHardwareMonitorBridge.dll"));
}

}  // namespace
}  // namespace sensors
