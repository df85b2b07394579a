// Live charts of the CPU, RAM and GPU pages: the usage histories, the current-value panels and the
// samplers' interval handlers.
#include <algorithm>
#include <cmath>

#include "app/form_main.h"
#include "app/live_samplers.h"
#include "core/log.h"
#include "core/number_format.h"
#include "core/numbers.h"

namespace app {

namespace {

// AppendHistory stores this as 10 thousandths, so the start line lies just above zero.
constexpr double kStartValue = 0.01;
constexpr int kStartSamples = 121;
// The literal is split because a hex escape takes in all hex digits that follow it: written as one
// piece, the C would become part of the second escape. The two bytes are the degree sign in UTF-8.
const char kDegrees[] =
    "\xC2\xB0"
    "C";

// Bar thickness by the number of rows: thin bars when many processors share the chart.
int BarHeightFor(std::uint32_t count) {
    // The widest chart is tested first, so 1 to 12 rows get 20, 13 to 24 rows get 10 and 25 or
    // more get 5.
    if (count >= 25) {
        return 5;
    }
    return count <= 12 ? 20 : 10;
}

}  // namespace

// Writes up to three decimals and puts the suffix directly behind the number. Without a number
// locale the default separators are used.
std::string TFormMain::FormatAxisValue(double value, std::string_view suffix) const {
    const core::TNumberSeparators seps = platform_.numberLocale != nullptr
                                             ? platform_.numberLocale->UserNumberSeparators()
                                             : core::TNumberSeparators{};
    return core::FormatUpTo(value, 3, seps) + std::string(suffix);
}

// Unlike FormatAxisValue this keeps a fixed number of decimals, so a changing reading does not
// gain and lose digits, and it puts a space before the suffix.
std::string TFormMain::FormatPanelValue(double value, int decimals, std::string_view suffix) const {
    const core::TNumberSeparators seps = platform_.numberLocale != nullptr
                                             ? platform_.numberLocale->UserNumberSeparators()
                                             : core::TNumberSeparators{};
    return core::FormatFixed(value, decimals, seps) + " " + std::string(suffix);
}

// Histories hold thousandths as whole numbers: 37.4567 is stored as 37457 and drawn by RefillChart
// as 37.457. Values beyond the 32-bit range are held at its limits before the cast.
void TFormMain::AppendHistory(std::deque<std::int32_t>& history, double value) {
    history.push_back(static_cast<std::int32_t>(
        std::clamp<std::int64_t>(core::RoundHalfEven(value * 1000.0), INT32_MIN, INT32_MAX)));
    // The lower limit of 1 keeps a zero or negative point count from becoming an empty or, after
    // the unsigned cast, a huge capacity.
    const auto capacity = static_cast<std::size_t>(std::max(1, ChartPointCount()));
    // One value comes in and at most one goes out, so a full history keeps its length while the
    // point count stays the same. The oldest value is at the front.
    if (history.size() > capacity) {
        history.pop_front();
    }
}

// Rebuilds the whole point list from the history on each call and hands it over, turning
// thousandths back into units. With repaint false a caller can fill in many values without asking
// for a redraw each time.
void TFormMain::RefillChart(ui::TAreaChart* chart, const std::deque<std::int32_t>& history, bool repaint) {
    std::vector<double> points;
    points.reserve(history.size());
    for (std::int32_t v : history) {
        points.push_back(v / 1000.0);
    }
    chart->SetPoints(std::move(points), repaint);
}

// Caption, history and chart are updated together, so the panel shows the newest point of the
// curve. The panel gets the value itself, the history its rounded form.
void TFormMain::AddCPUUsageValue(double value, bool repaint) {
    RzPanelCPUUsageCurrent->SetCaption(FormatPanelValue(value, 1, "%"));
    AppendHistory(CPUData, value);
    RefillChart(ChartCPU, CPUData, repaint);
}

void TFormMain::AddCPUTemperatureValue(double value, bool repaint) {
    RzPanelCPUTemperatureCurrent->SetCaption(FormatPanelValue(value, 1, kDegrees));
    AppendHistory(CPUTemperatureData, value);
    RefillChart(ChartCPUTemperature, CPUTemperatureData, repaint);
}

// Memory load is shown without decimals, but its history still keeps thousandths.
void TFormMain::AddRAMUsageValue(double value, bool repaint) {
    RzPanelRAMUsageCurrent->SetCaption(FormatPanelValue(value, 0, "%"));
    AppendHistory(RAMData, value);
    RefillChart(ChartRAM, RAMData, repaint);
}

void TFormMain::AddGPUUsageValue(double value, bool repaint) {
    RzPanelGPUUsageCurrent->SetCaption(FormatPanelValue(value, 1, "%"));
    AppendHistory(GPUData, value);
    RefillChart(ChartGPU, GPUData, repaint);
}

// Empties the histories before filling them, so a repeated call does not mix old samples with the
// start line. The GPU history is only emptied: its curve grows from the first real sample.
void TFormMain::PrepareCharts() {
    CPUData.clear();
    CPUTemperatureData.clear();
    RAMData.clear();
    GPUData.clear();
    SetCPUChartsTimeRange();
    SetRAMChartTimeRange();
    ChartGPU->SetBottomMax(ChartPointCount());
    // The charts begin as a full flat line near 0.
    for (int i = 0; i < kStartSamples; ++i) {
        // AppendHistory trims during this loop too: with a point count of 60, the 121 rounds leave
        // 60 values. The current-value panels are also set here and show the start value until the
        // first sample comes in.
        AddCPUUsageValue(kStartValue, false);
        AddCPUTemperatureValue(kStartValue, false);
        AddRAMUsageValue(kStartValue, false);
    }
}

void TFormMain::SetCPUChartsTimeRange() {
    ChartCPU->SetBottomMax(ChartPointCount());
    ChartCPUTemperature->SetBottomMax(ChartPointCount());
}

void TFormMain::SetRAMChartTimeRange() {
    ChartRAM->SetBottomMax(ChartPointCount());
}

// Handles one tick of the load sampler: it feeds the visible page only, and within the CPU page
// only the chosen views. Exceptions end in the log instead of reaching the caller.
void TFormMain::SysProcMonThreadInterval() {
    try {
        // The cast also gives null when there is no sampler object, so one test covers both a
        // missing sampler and one without this interface.
        auto* sampler = dynamic_cast<ILoadSampler*>(FSysProcMon.get());
        if (sampler == nullptr) {
            ProcessMessages();
            return;
        }
        // The Drives page keeps the sampler running although no branch below draws anything for
        // it.
        if (!RzPanelCPU->Visible() && !RzPanelRAM->Visible() && !RzPanelDrives->Visible()) {
            // Resumed again by the CPU and RAM page buttons.
            sampler->SetSuspended(true);
            return;
        }
        if (RzPanelCPU->Visible()) {
            // Only the chosen view gets a value. The other history stands still meanwhile and
            // continues later without a gap for the time between.
            if (ElComboBoxCPUMain->ItemIndex() == 0) {
                sensors::TSystemSnapshot snapshot;
                sampler->CreateSnapshot(snapshot);
                AddCPUUsageValue(snapshot.CPUUsage, true);
            } else if (ElComboBoxCPUMain->ItemIndex() == 1 && SensorLibrary.IsLoaded()) {
                AddCPUTemperatureValue(SensorLibrary.GetCpuPackageTemp(), true);
            }
            const std::uint32_t count = sampler->LogicalCPUCount();
            // Peaks are sized on the first tick that finds them empty and then kept, so they hold
            // the highest value since they were last emptied.
            if (ProcsMaxValues.empty()) {
                ProcsMaxValues.assign(count, 0);
            }
            if (ProcsTemperatureMaxValues.empty()) {
                ProcsTemperatureMaxValues.assign(count, 0);
            }
            if (ElComboBoxCPUSide->ItemIndex() == 0) {
                std::vector<ui::TBarRow> rows;
                rows.reserve(count);
                ChartCPUProcs->SetBarHeight(BarHeightFor(count));
                ChartCPUProcs->SetRowCount(static_cast<int>(count));
                for (std::uint32_t i = 0; i < count; ++i) {
                    const auto u =
                        static_cast<std::int32_t>(core::RoundHalfEven(sampler->GetCPURecord(i).Usage));
                    std::int32_t peak = u;
                    // The processor count is read anew on each tick, while the peak list keeps its
                    // first size. A processor beyond that size uses its current load as its peak.
                    if (i < ProcsMaxValues.size()) {
                        ProcsMaxValues[i] = std::max(ProcsMaxValues[i], u);
                        peak = ProcsMaxValues[i];
                    }
                    // The third value is the distance from the load up to its peak, not the peak
                    // itself: a load of 37 with a peak of 82 gives 37 and 45. Labels count from 1.
                    rows.push_back({std::to_string(i + 1), static_cast<double>(u),
                                    static_cast<double>(std::min(peak - u, 100))});
                }
                ChartCPUProcs->SetRows(std::move(rows), true);
            } else if (ElComboBoxCPUSide->ItemIndex() == 1) {
                // The rows stay empty when the library is not loaded or reports no cores, and
                // handing them over below then removes the old bars.
                std::vector<ui::TBarRow> rows;
                if (SensorLibrary.IsLoaded()) {
                    const std::int32_t cores = SensorLibrary.GetCoreCount();
                    if (cores > 0) {
                        ChartCPUProcsTemperature->SetBarHeight(
                            BarHeightFor(static_cast<std::uint32_t>(cores)));
                        ChartCPUProcsTemperature->SetRowCount(cores);
                        std::vector<float> temperatures(static_cast<std::size_t>(cores));
                        SensorLibrary.GetCoreTemperatures(temperatures);
                        // The library may report more cores than there are logical processors.
                        if (ProcsTemperatureMaxValues.size() < temperatures.size()) {
                            // Only the added entries start at 0; peaks already recorded are kept.
                            ProcsTemperatureMaxValues.resize(temperatures.size(), 0);
                        }
                        for (std::size_t i = 0; i < temperatures.size(); ++i) {
                            const std::string label = std::to_string(i + 1);
                            // A core without a reading keeps its row, so the labels still match
                            // the cores. NaN must be caught before rounding because it has no
                            // whole-number value, and the core's stored peak stays untouched.
                            if (std::isnan(temperatures[i])) {
                                rows.push_back({label, 0, 0});
                                continue;
                            }
                            const auto t = static_cast<std::int32_t>(core::RoundHalfEven(temperatures[i]));
                            ProcsTemperatureMaxValues[i] = std::max(ProcsTemperatureMaxValues[i], t);
                            rows.push_back(
                                {label, static_cast<double>(t),
                                 static_cast<double>(std::min(ProcsTemperatureMaxValues[i] - t, 100))});
                        }
                    }
                }
                ChartCPUProcsTemperature->SetRows(std::move(rows), true);
            }
        } else if (RzPanelRAM->Visible()) {
            sensors::TSystemSnapshot snapshot;
            sampler->CreateSnapshot(snapshot);
            AddRAMUsageValue(snapshot.MemoryLoad, true);
        }
        ProcessMessages();
    } catch (...) {
        core::log::Swallowed("Load chart interval");
    }
}

// Handles one tick of the GPU sampler for the chosen adapter, with the same catch-all as the load
// handler.
void TFormMain::PerfMonThreadInterval() {
    try {
        auto* sampler = dynamic_cast<IGPUSampler*>(FGPUPerfMon.get());
        if (sampler == nullptr) {
            return;
        }
        if (!RzPanelGPU->Visible()) {
            sampler->SetSuspended(true);
            return;
        }
        // This call comes before any adapter is looked up, so it is made even when none is chosen.
        sampler->GetGPUUtilization();
        // Covers both no choice (negative) and an index beyond the adapter list, which must be
        // ruled out before the list is accessed below.
        if (CurrentDisplayAdapter < 0 || CurrentDisplayAdapter >= static_cast<int>(GPUAdapters.size())) {
            return;
        }
        const TGPUPageAdapter& adapter = GPUAdapters[static_cast<std::size_t>(CurrentDisplayAdapter)];
        AddGPUUsageValue(sampler->GPUUtilization(adapter.LUID), true);
        double core = SensorLibrary.GetGpuCoreTempByName(adapter.Name);
        double hotspot = SensorLibrary.GetGpuHotspotTempByName(adapter.Name);
        // A negative temperature is replaced by a value just above zero, which still passes the
        // test for adding rows.
        if (core < 0) {
            core = 0.01;
        }
        if (hotspot < 0) {
            hotspot = 0.01;
        }
        // The limit moves in jumps: a reading of 70 against a limit of 60 sets it to 75, where it
        // stays until a reading goes above 75. It does not fall here.
        if (core > GPUCoreMax) {
            GPUCoreMax = core + 5;
        }
        if (hotspot > GPUHotspotMax) {
            GPUHotspotMax = hotspot + 5;
        }
        std::vector<ui::TBarRow> rows;
        // The core value decides about both rows. At exactly 0 the list stays empty and the chart
        // gets no rows.
        if (core > 0) {
            rows.push_back({Message(TMessage::GpuCoreTemperature), core, GPUCoreMax});
            rows.push_back({Message(TMessage::GpuHotspotTemperature), hotspot, GPUHotspotMax});
        }
        ChartGPUTemperature->SetRows(std::move(rows), true);
    } catch (...) {
        core::log::Swallowed("GPU chart interval");
    }
}

}  // namespace app
