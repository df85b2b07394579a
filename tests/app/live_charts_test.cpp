/*
 * Drives the live charts of the main form without threads, hardware or a screen: the tests put
 * readings into fake samplers, call the form's interval methods themselves and then read
 * histories, captions and bar rows. The fixture builds the form over a fake platform, prepares its
 * charts and hands it the load sampler, while the form makes the GPU sampler through a factory.
 * Temperatures take another path: C functions registered as a fake library answer from the global
 * g, which the fixture resets. The page on view decides which chart an interval call feeds, so it
 * is shown first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "app/form_main.h"
#include "app/live_samplers.h"
#include "platform/fake/fake_platform.h"
#include "ui/recording_form_host.h"

namespace {

// Readings the charts get from the load sampler.
struct FakeLoadSampler : app::ILoadSampler {
    std::vector<double> usages{0};
    double cpuUsage = 0;
    std::uint32_t memoryLoad = 0;
    bool suspended = false;
    // The callback is dropped, since no thread would call it; the tests call the form's interval
    // methods instead.
    void SetOnInterval(std::function<void()>) override {}
    bool Suspended() const override { return suspended; }
    void SetSuspended(bool s) override { suspended = s; }
    void Terminate() override {}
    bool WaitFor(unsigned) override { return true; }
    void Detach() override {}
    void CreateSnapshot(sensors::TSystemSnapshot& s) override {
        s = {};
        s.CPUUsage = cpuUsage;
        s.MemoryLoad = memoryLoad;
    }
    std::uint32_t LogicalCPUCount() const override { return static_cast<std::uint32_t>(usages.size()); }
    sensors::TCPURecord GetCPURecord(std::uint32_t i) const override {
        sensors::TCPURecord r;
        r.Usage = i < usages.size() ? usages[i] : 0;
        return r;
    }
};

struct FakeGPUSampler : app::IGPUSampler {
    std::map<std::uint32_t, double> loadByLowPart;
    bool active = false;
    bool engineCounter = true;
    bool suspended = true;
    void SetOnInterval(std::function<void()>) override {}
    bool Suspended() const override { return suspended; }
    void SetSuspended(bool s) override { suspended = s; }
    void Terminate() override {}
    bool WaitFor(unsigned) override { return true; }
    void Detach() override {}
    double GetGPUUtilization() override { return 0; }
    double GPUUtilization(sensors::TLUID luid) const override {
        auto it = loadByLowPart.find(luid.LowPart);
        return it == loadByLowPart.end() ? 0 : it->second;
    }
    bool GPUMonitoringActive() const override { return active; }
    void SetGPUMonitoringActive(bool on) override { active = on; }
    bool EngineCounterExists() const override { return engineCounter; }
};

class LiveForm : public app::TFormMain {
  public:
    using TFormMain::FGPUPerfMon;
    using TFormMain::FSysProcMon;
    using TFormMain::TFormMain;
    std::vector<app::TGPUPageAdapter> adapters;
    std::vector<app::TGPUPageAdapter> DisplayAdapters() override { return adapters; }
};

// What the test's sensor library answers.
struct Sensors {
    float package = 55.5f;
    std::vector<float> cores;
    float gpuCore = 60.0f;
    float gpuHotspot = 71.0f;
    std::int32_t variant = 1;
} g;

extern "C" {
// The form calls these functions through plain pointers with no object, so they share the global
// g. Their signatures have to stay as the form expects them: Export turns them into void* and the
// compiler can no longer compare them.
std::int32_t InitMonitor(const char16_t*) {
    return 1;
}
void CloseMonitor() {}
float GetCpuPackageTemp() {
    return g.package;
}
std::int32_t GetCoreCount() {
    return static_cast<std::int32_t>(g.cores.size());
}
std::int32_t GetCoreTemperatures(float* buffer, std::int32_t n) {
    for (std::int32_t i = 0; i < n && i < static_cast<std::int32_t>(g.cores.size()); ++i) {
        buffer[i] = g.cores[static_cast<std::size_t>(i)];
    }
    return n;
}
// Serves both exports that take no adapter name. Its -1 cannot be mistaken for the 60 and 71 of
// the named functions, so bars with those values show that the named ones were asked.
float GetGpuTemp() {
    return -1;
}
float GetGpuCoreTempByName(const char16_t*) {
    return g.gpuCore;
}
float GetGpuHotspotTempByName(const char16_t*) {
    return g.gpuHotspot;
}
void SetLibVariant(std::int32_t v) {
    g.variant = v;
}
std::int32_t GetLibVariant() {
    return g.variant;
}
}

template <typename Fn>
void* Export(Fn* fn) {
    return reinterpret_cast<void*>(fn);
}

// The fake machine and the host are declared before the form and thus destroyed after it, so the
// form can still use them while it closes.
struct LiveTest {
    platform::fake::FakePlatform machine;
    ui::RecordingFormHost host;
    platform::Platform bundle;
    std::unique_ptr<LiveForm> form;
    FakeLoadSampler* load = nullptr;

    LiveTest() {
        g = Sensors{};
        bundle = machine.Get();
        form = std::make_unique<LiveForm>(bundle, std::vector<std::string>{});
        form->SetHost(&host);
        // At 500 ms between readings a minute takes 60000 / 500 = 120 points. It is set before
        // PrepareCharts so that the histories get that length.
        form->MonInterval = 500;
        form->LangStrings[49] = "Kern";
        form->LangStrings[50] = "Hotspot";
        form->PrepareCharts();
        auto sampler = std::make_unique<FakeLoadSampler>();
        load = sampler.get();
        form->FSysProcMon = std::move(sampler);
        form->SysProcMonFactory = nullptr;
        form->PerfMonFactory = [](app::TFormMain&) { return std::make_unique<FakeGPUSampler>(); };
    }
    // Left to the tests to call: without it the library cannot be loaded, which some tests rely
    // on. Functions are found by the export names given here, so a name must match exactly.
    void AddSensorLibrary() {
        machine.modules.AddLibrary(machine.modules.programFolder + "LibreHardwareMonitorBridge.dll",
                                   {{"InitMonitor", Export(InitMonitor)},
                                    {"CloseMonitor", Export(CloseMonitor)},
                                    {"GetCpuPackageTemp", Export(GetCpuPackageTemp)},
                                    {"GetCoreCount", Export(GetCoreCount)},
                                    {"GetCoreTemperatures", Export(GetCoreTemperatures)},
                                    {"GetGpuCoreTemp", Export(GetGpuTemp)},
                                    {"GetGpuHotspotTemp", Export(GetGpuTemp)},
                                    {"GetGpuCoreTempByName", Export(GetGpuCoreTempByName)},
                                    {"GetGpuHotspotTempByName", Export(GetGpuHotspotTempByName)},
                                    {"SetLibVariant", Export(SetLibVariant)},
                                    {"GetLibVariant", Export(GetLibVariant)}});
    }
    void ShowOnly(ui::TPanel* page) { form->ShowPage(page); }
    std::vector<ui::TBarRow> Rows(const ui::TBarChart* chart) const { return chart->Rows(); }
};

TEST(LiveCharts, HistoriesStartAsAFullFlatLineAndKeepOneMinute) {
    LiveTest t;
    // Histories hold thousandths, so the 10 of the flat line is 0.01.
    for (const auto* history : {&t.form->CPUData, &t.form->CPUTemperatureData, &t.form->RAMData}) {
        ASSERT_EQ(history->size(), 120u);
        EXPECT_EQ(history->front(), 10);
    }
    EXPECT_EQ(t.form->ChartCPU->BottomMax(), 120);
    // 130 values go into 120 places: the flat line and the values 1 to 10 drop out, which leaves
    // 11, kept as 11000, in front.
    for (int i = 1; i <= 130; ++i) {
        t.form->AddCPUUsageValue(i, false);
    }
    ASSERT_EQ(t.form->CPUData.size(), 120u);
    EXPECT_EQ(t.form->CPUData.front(), 11000);  // the oldest left one by one
    EXPECT_EQ(t.form->CPUData.back(), 130000);
    ASSERT_EQ(t.form->ChartCPU->Points().size(), 120u);
    EXPECT_DOUBLE_EQ(t.form->ChartCPU->Points().back(), 130.0);
    EXPECT_DOUBLE_EQ(t.form->ChartCPU->LeftMax(), 130.0);
}

TEST(LiveCharts, CurrentValuePanelsUseTheUserSeparators) {
    LiveTest t;
    struct Case {
        double value;
        std::string cpu, ram;
        std::int32_t stored;
    };
    // The processor panel shows one decimal, the memory panel none, and the history keeps three:
    // 12.3456 becomes 12,3 and 12 but is stored as 12346. A value of 0.05 is halfway and goes to
    // the even digit, 0,0, while 50 is stored.
    const Case cases[] = {
        {12.3456, "12,3 %", "12 %", 12346},
        {100, "100,0 %", "100 %", 100000},
        {1234.56, "1.234,6 %", "1.235 %", 1234560},
        {0.05, "0,0 %", "0 %", 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        t.form->AddCPUUsageValue(c.value, true);
        t.form->AddRAMUsageValue(c.value, true);
        EXPECT_EQ(t.form->RzPanelCPUUsageCurrent->Caption(), c.cpu);
        EXPECT_EQ(t.form->RzPanelRAMUsageCurrent->Caption(), c.ram);
        EXPECT_EQ(t.form->CPUData.back(), c.stored);
    }
    // Changed after the form was built: the separators have to be read when a value is formatted,
    // not kept from the start.
    t.machine.numberLocale.separators = {".", ","};
    t.form->AddCPUUsageValue(12345.678, true);
    EXPECT_EQ(t.form->RzPanelCPUUsageCurrent->Caption(), "12,345.7 %");
    EXPECT_EQ(t.form->FormatAxisValue(12.5, "%"), "12.5%");
    EXPECT_EQ(t.form->FormatAxisValue(40, "%"), "40%");
}

TEST(LiveCharts, LoadBarsFollowTheProcessorCountAndKeepPeaks) {
    struct Case {
        std::size_t count;
        int barHeight;
    };
    // The counts lie on both sides of the steps: with 12 processors the bars are 20 high, from 13
    // to 24 they are 10, and with 25 they shrink to 5.
    for (const Case& c : {Case{12, 20}, Case{13, 10}, Case{16, 10}, Case{24, 10}, Case{25, 5}, Case{32, 5}}) {
        SCOPED_TRACE(c.count);
        LiveTest t;
        t.ShowOnly(t.form->RzPanelCPU);
        t.load->usages.assign(c.count, 10);
        t.form->SysProcMonThreadInterval();
        EXPECT_EQ(t.form->ChartCPUProcs->BarHeight(), c.barHeight);
        EXPECT_EQ(t.form->ChartCPUProcs->RowCount(), static_cast<int>(c.count));
        ASSERT_EQ(t.form->ChartCPUProcs->Rows().size(), c.count);
        EXPECT_EQ(t.form->ChartCPUProcs->Rows().front().label, "1");
        EXPECT_EQ(t.form->ChartCPUProcs->Rows().back().label, std::to_string(c.count));
    }
    LiveTest t;
    t.ShowOnly(t.form->RzPanelCPU);
    t.load->usages = {80, 20.5, 99.5};
    t.load->cpuUsage = 12.3456;
    t.form->SysProcMonThreadInterval();
    t.load->usages = {30, 40, 0};
    t.form->SysProcMonThreadInterval();
    // The third field is the distance from the bar to its peak, not the peak itself: 80 was seen
    // before 30, so 50; 40 is a new high over 20.5, so 0.
    EXPECT_EQ(t.Rows(t.form->ChartCPUProcs),
              (std::vector<ui::TBarRow>{{"1", 30, 50}, {"2", 40, 0}, {"3", 0, 100}}));  // 99.5 rounds to 100
    EXPECT_EQ(t.form->CPUData.back(), 12346);
    EXPECT_FALSE(t.load->suspended);
}

TEST(LiveCharts, RamPageFeedsTheMemoryChartAndHiddenPagesSuspendTheSampler) {
    LiveTest t;
    t.ShowOnly(t.form->RzPanelRAM);
    t.load->memoryLoad = 41;
    const auto cpuBefore = t.form->CPUData;
    t.form->SysProcMonThreadInterval();
    EXPECT_EQ(t.form->RAMData.back(), 41000);
    EXPECT_EQ(t.form->CPUData, cpuBefore);
    t.ShowOnly(t.form->RzPanelSystem);
    t.form->SysProcMonThreadInterval();
    EXPECT_TRUE(t.load->suspended);
    EXPECT_EQ(t.form->RAMData.back(), 41000);
}

TEST(LiveCharts, CoreTemperatureBarsLeaveAnEmptyRowForACoreWithoutReading) {
    LiveTest t;
    t.AddSensorLibrary();
    // The answer is queued before the handler runs, because the question is asked inside it.
    t.host.dialogAnswers = {ui::kFirstCustomButtonId};  // OK: read processor temperatures
    t.ShowOnly(t.form->RzPanelCPU);
    t.load->usages.assign(4, 0);
    t.form->ElComboBoxCPUSide->SetItemIndex(1);
    t.form->ElComboBoxCPUSideChange(*t.form->ElComboBoxCPUSide);
    ASSERT_TRUE(t.form->SensorLibrary.IsLoaded());
    EXPECT_EQ(g.variant, 0);
    EXPECT_TRUE(t.form->ChartCPUProcsTemperature->Visible());
    EXPECT_FALSE(t.form->ChartCPUProcs->Visible());
    g.cores = {50, 62, 47, 45};
    t.form->SysProcMonThreadInterval();
    g.cores = {40, NAN, 49, 44.5f};
    t.form->SysProcMonThreadInterval();
    // Against the peaks 50, 62, 47 and 45: 40 lies 10 below, 49 is a new peak, and 44.5 rounds to
    // the even 44, 1 below. The core without a reading keeps its row, so the labels behind it do
    // not shift, and its peak of 62 is not drawn.
    EXPECT_EQ(t.Rows(t.form->ChartCPUProcsTemperature),
              (std::vector<ui::TBarRow>{{"1", 40, 10}, {"2", 0, 0}, {"3", 49, 0}, {"4", 44, 1}}));
    t.form->SensorLibrary.UnloadSensorLibrary();
}

TEST(LiveCharts, TemperatureViewAsksFirstAndCancelReturnsToTheLoadView) {
    LiveTest t;
    t.AddSensorLibrary();
    t.host.dialogAnswers = {ui::kFirstCustomButtonId + 1};  // Cancel
    t.form->ElComboBoxCPUMain->SetItemIndex(1);
    t.form->ElComboBoxCPUMainChange(*t.form->ElComboBoxCPUMain);
    ASSERT_EQ(t.host.dialogs.size(), 1u);
    // Cancel puts the selection back to the first entry, so the list and the visible chart agree.
    EXPECT_EQ(t.form->ElComboBoxCPUMain->ItemIndex(), 0);
    EXPECT_TRUE(t.form->ChartCPU->Visible());
    EXPECT_FALSE(t.form->ChartCPUTemperature->Visible());
    EXPECT_FALSE(t.form->SensorLibrary.IsLoaded());

    // OK with a library that cannot be loaded: the error, and the (empty) temperature view stays.
    LiveTest u;
    u.host.dialogAnswers = {ui::kFirstCustomButtonId};
    u.form->ElComboBoxCPUMain->SetItemIndex(1);
    u.form->ElComboBoxCPUMainChange(*u.form->ElComboBoxCPUMain);
    ASSERT_EQ(u.host.dialogs.size(), 2u);
    EXPECT_EQ(u.host.dialogs[1].instruction, u.form->Message(app::TMessage::SensorLibraryLoadFailed));
    EXPECT_TRUE(u.form->ChartCPUTemperature->Visible());
    EXPECT_TRUE(u.form->RzPanelCPUTemperatureCurrent->Visible());
}

TEST(LiveCharts, AnotherAdapterResetsItsHistoryAndPeaksTheSameOneKeepsThem) {
    LiveTest t;
    t.AddSensorLibrary();
    // The size is 4 * 2^30 bytes, shown as 4 GB; the ll keeps the shift from overflowing a 32-bit
    // int. The empty name between 3D and Copy must be left out of the joined list. The last pair
    // is the LUID, low part first, under which the fake sampler finds the load.
    t.form->adapters = {{"Graphics A",
                         "Maker",
                         4ll << 30,
                         "PCI bus 1",
                         "V1",
                         "31.0",
                         "svc",
                         "3.1",
                         {"3D", "", "Copy"},
                         {0xA, 0}},
                        {"Graphics B", "Maker", 0, "", "", "", "", "", {}, {0xB, 0}}};
    t.ShowOnly(t.form->RzPanelGPU);
    t.form->FillGPUList();
    EXPECT_EQ(t.form->ElComboBoxGPUSelected->Items(), (std::vector<std::string>{"Graphics A", "Graphics B"}));
    EXPECT_EQ(t.form->LabelGPUInfoVRAM->Caption(), "4 GB");
    EXPECT_EQ(t.form->LabelGPUInfoFunctions->Caption(), "3D, Copy");
    EXPECT_EQ(g.variant, 1);  // loaded for the GPU page
    // The form made the sampler through the factory while filling the list. The pointer is
    // borrowed from FGPUPerfMon and ends with the reset below.
    auto* gpu = dynamic_cast<FakeGPUSampler*>(t.form->FGPUPerfMon.get());
    ASSERT_NE(gpu, nullptr);
    EXPECT_TRUE(gpu->active);
    EXPECT_FALSE(gpu->suspended);
    gpu->loadByLowPart = {{0xA, 42.25}, {0xB, 7}};

    t.form->PerfMonThreadInterval();
    EXPECT_EQ(t.form->GPUData.back(), 42250);
    EXPECT_EQ(t.form->RzPanelGPUUsageCurrent->Caption(), "42,2 %");  // 42.25: the half goes to even
    // Here the third field is the peak's own position, unlike the processor bars: it is set 5
    // above the reading, so 60 gives 65 and 71 gives 76.
    EXPECT_EQ(t.Rows(t.form->ChartGPUTemperature),
              (std::vector<ui::TBarRow>{{"Kern", 60, 65}, {"Hotspot", 71, 76}}));

    t.form->FillGPUList();  // the same adapter again
    EXPECT_EQ(t.form->GPUData.back(), 42250);
    EXPECT_EQ(t.form->GPUCoreMax, 65);

    // Another adapter starts afresh with a flat history, peak 0 and no bars, as the old values
    // would belong to the wrong device.
    t.form->ElComboBoxGPUSelected->SetItemIndex(1);
    t.form->ElComboBoxGPUSelectedChange(*t.form->ElComboBoxGPUSelected);
    EXPECT_EQ(t.form->GPUData.size(), 120u);
    EXPECT_EQ(t.form->GPUData.back(), 10);
    EXPECT_EQ(t.form->GPUCoreMax, 0);
    EXPECT_TRUE(t.form->ChartGPUTemperature->Rows().empty());
    g.gpuCore = -3;  // unknown: a sliver, with the peak 5 above it
    t.form->PerfMonThreadInterval();
    EXPECT_EQ(t.form->GPUData.back(), 7000);
    ASSERT_EQ(t.Rows(t.form->ChartGPUTemperature).size(), 2u);
    EXPECT_DOUBLE_EQ(t.Rows(t.form->ChartGPUTemperature)[0].value, 0.01);
    EXPECT_DOUBLE_EQ(t.Rows(t.form->ChartGPUTemperature)[0].extra, 5.01);
    // NaN, unlike the negative value before, clears both bars, although the hotspot still has a
    // reading.
    g.gpuCore = NAN;
    t.form->PerfMonThreadInterval();
    EXPECT_TRUE(t.form->ChartGPUTemperature->Rows().empty());

    t.ShowOnly(t.form->RzPanelCPU);
    t.form->PerfMonThreadInterval();
    EXPECT_TRUE(gpu->suspended);
    // The sampler goes before the library is unloaded; gpu must not be used from here on.
    t.form->FGPUPerfMon.reset();
    t.form->SensorLibrary.UnloadSensorLibrary();
}

TEST(LiveCharts, WithoutTheSensorLibraryTheGpuSamplerIsNotStarted) {
    LiveTest t;
    t.form->adapters = {{"Graphics A", "", 0, "", "", "", "", "", {}, {0xA, 0}}};
    t.form->FillGPUList();
    // One dialog and no sampler, yet the history still has its full 120 points.
    ASSERT_EQ(t.host.dialogs.size(), 1u);
    EXPECT_EQ(t.form->FGPUPerfMon, nullptr);
    EXPECT_EQ(t.form->GPUData.size(), 120u);
}

}  // namespace
