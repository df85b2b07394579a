/*
 * Checks that BridgeMonitor loads a sensor library by path, finds its exports and passes calls and
 * results through, with a fake module loader in place of a real DLL. Plain functions serve as the
 * exports and note what they receive in one global, which is reset before each test. A test puts
 * the functions into a map, registers it with the loader under a path, and loads it through a
 * monitor. It then compares the monitor's answers with the recorded calls and the library's load
 * counts.
 */
#include "sensors/bridge_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fake/fake_modules.h"

namespace sensors {
namespace {

using platform::fake::FakeLibrary;
using platform::fake::FakeModuleLoader;
using Exports = std::map<std::string, void*>;

// The export map holds untyped addresses, and a function pointer needs this cast to become one.
// The signature is lost on the way, so nothing checks at compile time that the monitor calls an
// export with the parameters declared here.
template <typename Fn>
void* ExportOf(Fn* fn) {
    return reinterpret_cast<void*>(fn);
}

constexpr const char* kPath = "C:\\Program\\LibreHardwareMonitorBridge.dll";

// What the fake library saw; reset before every test.
struct LibraryState {
    std::vector<std::string> calls;
    std::u16string initPath;
    std::u16string gpuName;
    // The monitor passes 0 or 1, so -100 shows that no call has arrived.
    std::int32_t variantSet = -100;
    // The two variants differ so that a test can tell which export gave the answer.
    std::int32_t variant = 3;
    std::int32_t variantEx = 7;
    std::int32_t coreCount = 4;
    // Stays at -1 until the monitor asks for core temperatures.
    std::int32_t coreTemperaturesCount = -1;
} g;

std::int32_t InitMonitor(const char16_t* path) {
    g.calls.push_back("InitMonitor");
    // Copies the text, so the test can compare it after the caller's buffer is gone.
    g.initPath = path;
    return 1;
}
void CloseMonitor() {
    g.calls.push_back("CloseMonitor");
}
float GetCpuPackageTemp() {
    return 54.5f;
}
std::int32_t GetCoreCount() {
    return g.coreCount;
}
std::int32_t GetCoreTemperatures(float* buffer, std::int32_t count) {
    g.coreTemperaturesCount = count;
    for (std::int32_t i = 0; i < count; ++i) {
        // Core 1 has no reading and the others give 40 plus their index, so a shifted or filtered
        // result would show.
        buffer[i] = (i == 1) ? std::nanf("") : 40.0f + static_cast<float>(i);
    }
    return count;
}
// Serves both GPU exports that take no name. Its 1.0 differs from the 61 and -1 of the exports by
// name, so mixing them up would be noticed.
float GetGpuTemp() {
    return 1.0f;
}
float GetGpuCoreTempByName(const char16_t* name) {
    g.gpuName = name;
    return 61.0f;
}
float GetGpuHotspotTempByName(const char16_t* name) {
    g.gpuName = name;
    // A negative temperature means that there is no reading for this name.
    return -1.0f;
}
void SetLibVariant(std::int32_t variant) {
    g.calls.push_back("SetLibVariant");
    g.variantSet = variant;
}
std::int32_t GetLibVariant() {
    return g.variant;
}
// Hands the variant back through the pointer, unlike GetLibVariant, so the monitor has to call the
// two differently.
void GetLibVariantEx(std::int32_t* variant) {
    *variant = g.variantEx;
}
void SetLibPaths() {
    g.calls.push_back("SetLibPaths");
}

// The exports without which loading is refused; these alone are enough for a successful load.
Exports RequiredExports() {
    return {{"InitMonitor", ExportOf(&InitMonitor)},
            {"CloseMonitor", ExportOf(&CloseMonitor)},
            {"GetCpuPackageTemp", ExportOf(&GetCpuPackageTemp)},
            {"GetCoreCount", ExportOf(&GetCoreCount)},
            {"GetCoreTemperatures", ExportOf(&GetCoreTemperatures)},
            {"GetGpuCoreTemp", ExportOf(&GetGpuTemp)},
            {"GetGpuHotspotTemp", ExportOf(&GetGpuTemp)},
            {"GetGpuCoreTempByName", ExportOf(&GetGpuCoreTempByName)},
            {"GetGpuHotspotTempByName", ExportOf(&GetGpuHotspotTempByName)}};
}

// Adds the four exports that may be absent.
Exports AllExports() {
    Exports exports = RequiredExports();
    exports["SetLibVariant"] = ExportOf(&SetLibVariant);
    exports["GetLibVariant"] = ExportOf(&GetLibVariant);
    exports["GetLibVariantEx"] = ExportOf(&GetLibVariantEx);
    exports["SetLibPaths"] = ExportOf(&SetLibPaths);
    return exports;
}

class BridgeMonitorTest : public ::testing::Test {
  protected:
    void SetUp() override { g = LibraryState{}; }
    FakeModuleLoader loader;
};

// What a monitor without a library must answer: NaN for the processor, 0 cores, a negative GPU
// temperature and variant -1, while the setters do nothing. The final check covers all recorded
// calls, so a test must not have reached InitMonitor or another recording export beforehand.
void ExpectNothingAnswers(BridgeMonitor& monitor) {
    EXPECT_FALSE(monitor.IsLoaded());
    EXPECT_TRUE(std::isnan(monitor.GetCpuPackageTemp()));
    EXPECT_EQ(monitor.GetCoreCount(), 0);
    EXPECT_LT(monitor.GetGpuCoreTempByName("GPU"), 0.0f);
    EXPECT_LT(monitor.GetGpuHotspotTempByName("GPU"), 0.0f);
    EXPECT_EQ(monitor.GetSensorLibraryVariant(), -1);
    monitor.InitMonitor("C:\\Data\\");
    monitor.SetSensorLibraryVariant(true);
    EXPECT_TRUE(g.calls.empty());
}

// ---- Loading --------------------------------------------------------------------------------

class BridgeMonitorMissingExport : public BridgeMonitorTest,
                                   public ::testing::WithParamInterface<const char*> {};

TEST_P(BridgeMonitorMissingExport, IsRefusedFreedAndLeavesNoEntryPoint) {
    Exports exports = AllExports();
    // Everything else is present, so the one missing export is the only possible cause of the
    // refusal.
    exports.erase(GetParam());
    const auto library = loader.AddLibrary(kPath, exports);
    BridgeMonitor monitor(loader);

    EXPECT_FALSE(monitor.LoadSensorLibrary(kPath));
    EXPECT_EQ(library->loads, 1);
    // Loaded once and no longer held: the refused library has been freed again.
    EXPECT_EQ(library->Loaded(), 0);
    ExpectNothingAnswers(monitor);
}

INSTANTIATE_TEST_SUITE_P(EachRequiredExport, BridgeMonitorMissingExport,
                         ::testing::Values("InitMonitor", "CloseMonitor", "GetCpuPackageTemp", "GetCoreCount",
                                           "GetCoreTemperatures", "GetGpuCoreTemp", "GetGpuHotspotTemp",
                                           "GetGpuCoreTempByName", "GetGpuHotspotTempByName"));

TEST_F(BridgeMonitorTest, MissingFileFails) {
    BridgeMonitor monitor(loader);
    EXPECT_FALSE(monitor.LoadSensorLibrary(kPath));
    ExpectNothingAnswers(monitor);
}

TEST_F(BridgeMonitorTest, LoadsFromTheGivenPathOnceAndSucceedsAtOnceWhenLoaded) {
    const auto library = loader.AddLibrary(kPath, RequiredExports());
    BridgeMonitor monitor(loader);

    EXPECT_TRUE(monitor.LoadSensorLibrary(kPath));
    EXPECT_EQ(loader.requests, std::vector<std::string>{kPath});
    // While a library is loaded, another path is not even tried. The call reports success and the
    // first library stays.
    EXPECT_TRUE(monitor.LoadSensorLibrary("C:\\Elsewhere\\other.dll"));
    EXPECT_EQ(library->loads, 1);
    EXPECT_EQ(library->Loaded(), 1);
    EXPECT_TRUE(g.calls.empty()) << "loading must not call into the library";
}

TEST_F(BridgeMonitorTest, UnloadFreesClearsAndAllowsALaterLoad) {
    const auto library = loader.AddLibrary(kPath, RequiredExports());
    BridgeMonitor monitor(loader);
    ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));

    monitor.UnloadSensorLibrary();
    EXPECT_EQ(library->Loaded(), 0);
    ExpectNothingAnswers(monitor);

    EXPECT_TRUE(monitor.LoadSensorLibrary(kPath));
    // The second load really goes to the loader again, so unloading has left no stale state that
    // would count as loaded.
    EXPECT_EQ(library->loads, 2);
}

TEST_F(BridgeMonitorTest, UnloadClosesARunningMonitorOnce) {
    const auto library = loader.AddLibrary(kPath, RequiredExports());
    {
        BridgeMonitor monitor(loader);
        ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));
        monitor.InitMonitor("C:\\Data\\");
        // Closing and starting again must leave the monitor marked as running, or the destructor
        // would skip the second CloseMonitor.
        monitor.CloseMonitor();
        monitor.InitMonitor("C:\\Data\\");
    }  // destruction unloads
    // One close for each start, and the last one comes from the destructor, before the library is
    // freed.
    EXPECT_EQ(g.calls,
              (std::vector<std::string>{"InitMonitor", "CloseMonitor", "InitMonitor", "CloseMonitor"}));
    EXPECT_EQ(library->Loaded(), 0);
}

// ---- Variant --------------------------------------------------------------------------------

TEST_F(BridgeMonitorTest, WithoutOptionalExportsVariantIsUnknownAndSettingItIsSkipped) {
    loader.AddLibrary(kPath, RequiredExports());
    BridgeMonitor monitor(loader);
    ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));

    // Without the export this must be a quiet no-op and not a call through a null pointer.
    monitor.SetSensorLibraryVariant(true);
    EXPECT_EQ(monitor.GetSensorLibraryVariant(), -1);
    EXPECT_TRUE(g.calls.empty());
}

TEST_F(BridgeMonitorTest, SetVariantPassesOneOrZero) {
    loader.AddLibrary(kPath, AllExports());
    BridgeMonitor monitor(loader);
    ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));

    monitor.SetSensorLibraryVariant(true);
    EXPECT_EQ(g.variantSet, 1);
    monitor.SetSensorLibraryVariant(false);
    EXPECT_EQ(g.variantSet, 0);
    // SetLibPaths is available here, yet changing the variant must not call it.
    EXPECT_EQ(std::count(g.calls.begin(), g.calls.end(), "SetLibPaths"), 0);
}

TEST_F(BridgeMonitorTest, VariantComesFromTheExtendedExportFirst) {
    struct Case {
        bool withEx;
        bool withPlain;
        std::int32_t expected;
    };
    // With both exports present the extended one wins with 7. The plain one is asked only when the
    // other is absent and gives 3; with neither the answer is -1.
    for (const Case c :
         {Case{true, true, 7}, Case{true, false, 7}, Case{false, true, 3}, Case{false, false, -1}}) {
        Exports exports = RequiredExports();
        if (c.withEx) {
            exports["GetLibVariantEx"] = ExportOf(&GetLibVariantEx);
        }
        if (c.withPlain) {
            exports["GetLibVariant"] = ExportOf(&GetLibVariant);
        }
        // A new loader per case, so the path carries only this case's exports.
        FakeModuleLoader caseLoader;
        caseLoader.AddLibrary(kPath, exports);
        BridgeMonitor monitor(caseLoader);
        ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));
        EXPECT_EQ(monitor.GetSensorLibraryVariant(), c.expected) << c.withEx << c.withPlain;
    }
}

// ---- Readings -------------------------------------------------------------------------------

TEST_F(BridgeMonitorTest, ReadingsFlowThroughWithUtf16Strings) {
    loader.AddLibrary(kPath, AllExports());
    BridgeMonitor monitor(loader);
    ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));

    monitor.InitMonitor("C:\\Users\\J\xC3\xBCrgen\\AppData\\Roaming\\Brevant Software\\Quillon\\");
    // The two UTF-8 bytes C3 BC arrive as the single UTF-16 unit 00FC.
    EXPECT_EQ(g.initPath, u"C:\\Users\\J\u00FCrgen\\AppData\\Roaming\\Brevant Software\\Quillon\\");

    EXPECT_FLOAT_EQ(monitor.GetCpuPackageTemp(), 54.5f);
    ASSERT_EQ(monitor.GetCoreCount(), 4);
    std::vector<float> temps(4, 0.0f);
    monitor.GetCoreTemperatures(temps);
    // The size of the caller's buffer is what the library gets as its count.
    EXPECT_EQ(g.coreTemperaturesCount, 4);
    EXPECT_FLOAT_EQ(temps[0], 40.0f);
    // NaN is passed on unchanged, so the caller has to deal with cores that have no reading.
    EXPECT_TRUE(std::isnan(temps[1]));
    EXPECT_FLOAT_EQ(temps[3], 43.0f);

    EXPECT_FLOAT_EQ(monitor.GetGpuCoreTempByName("Radeon\xE2\x84\xA2 Graphics"), 61.0f);
    // Three UTF-8 bytes, E2 84 A2, become the one unit 2122. The name must arrive exactly, since
    // the library looks up the adapter by it.
    EXPECT_EQ(g.gpuName, u"Radeon\u2122 Graphics");
    EXPECT_LT(monitor.GetGpuHotspotTempByName("Other"), 0.0f);
    EXPECT_EQ(g.gpuName, u"Other");
}

TEST_F(BridgeMonitorTest, AnAbsurdCoreCountIsCapped) {
    // A caller may size its buffer by this count, as the test above does with 4, so a senseless
    // number from the library is limited to kMaxCores.
    g.coreCount = INT_MAX;
    loader.AddLibrary(kPath, RequiredExports());
    BridgeMonitor monitor(loader);
    ASSERT_TRUE(monitor.LoadSensorLibrary(kPath));
    EXPECT_EQ(monitor.GetCoreCount(), BridgeMonitor::kMaxCores);
}

}  // namespace
}  // namespace sensors
