// The GPU page: the adapter choice, the adapter's labels and the start of the GPU sampler.
#include "app/form_main.h"
#include "app/live_samplers.h"
#include "core/numbers.h"

namespace app {

namespace {

// The separator depends on the text gathered so far, not on the position, so empty entries leave
// no stray comma: "", "3D", "", "Copy" gives "3D, Copy".
std::string JoinNonEmpty(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        if (item.empty()) {
            continue;
        }
        if (!out.empty()) {
            out += ", ";
        }
        out += item;
    }
    return out;
}

}  // namespace

// The adapters are read only while none is current; later calls just rerun the selection handler,
// which refreshes the labels and resumes the sampler. If no adapter was found, the index stays -1
// and the next call asks again.
void TFormMain::FillGPUList() {
    if (CurrentDisplayAdapter == -1) {
        ElComboBoxGPUSelected->Clear();
        GPUAdapters = DisplayAdapters();
        // Box items and GPUAdapters must keep the same order, because the handler uses the item
        // index to look up the adapter.
        for (const TGPUPageAdapter& adapter : GPUAdapters) {
            ElComboBoxGPUSelected->AddItem(adapter.Name);
        }
        if (!GPUAdapters.empty()) {
            ElComboBoxGPUSelected->SetItemIndex(0);
            ElComboBoxGPUSelectedChange(*ElComboBoxGPUSelected);
        }
    } else {
        ElComboBoxGPUSelectedChange(*ElComboBoxGPUSelected);
    }
}

void TFormMain::ElComboBoxGPUSelectedChange(ui::TControl& /*sender*/) {
    const int index = ElComboBoxGPUSelected->ItemIndex();
    if (index >= 0 && index < static_cast<int>(GPUAdapters.size())) {
        const TGPUPageAdapter& a = GPUAdapters[static_cast<std::size_t>(index)];
        LabelGPUInfoModel->SetCaption(a.Name);
        LabelGPUInfoVendor->SetCaption(a.Manufacturer);
        // A negative size is raised to 0 before the cast; -1 would otherwise turn into a huge
        // unsigned number.
        LabelGPUInfoVRAM->SetCaption(
            core::FormatByteSize(static_cast<std::uint64_t>(std::max<std::int64_t>(0, a.Memory))));
        LabelGPUInfoLocation->SetCaption(a.Location);
        LabelGPUInfoVBIOS->SetCaption(a.BIOS);
        LabelGPUInfoDriver->SetCaption(a.DriverVersion);
        LabelGPUInfoService->SetCaption(a.Service);
        LabelGPUInfoWDDM->SetCaption(a.WDDMVersion);
        LabelGPUInfoFunctions->SetCaption(JoinNonEmpty(a.Nodes));
    }
    ChartGPU->SetBottomMax(ChartPointCount());
    const int previous = CurrentDisplayAdapter;
    CurrentDisplayAdapter = index;
    // Choosing the current adapter again keeps its curve and peaks.
    if (previous != CurrentDisplayAdapter) {
        // Another adapter starts from the flat line with no peaks.
        GPUData.clear();
        ChartGPUTemperature->SetRows({}, false);
        GPUCoreMax = 0;
        GPUHotspotMax = 0;
        for (int i = 0; i < 121; ++i) {
            AddGPUUsageValue(0.01, false);
        }
        ChartGPU->Invalidate();
        ChartGPUTemperature->Invalidate();
    }
    if (index == -1) {
        return;
    }
    if (!SensorLibrary.IsLoaded()) {
        if (!LoadSensorLibraryFromProgramFolder()) {
            // Without the library the GPU sampler is not started; the next visit tries again.
            ShowSensorLibraryError();
            return;
        }
        // Runs only in the call that loaded the library; later calls find it loaded and skip this.
        SensorLibrary.SetSensorLibraryVariant(true);
        SensorLibrary.InitMonitor(AppDataDir);
    }
    // The sampler is created once and then reused. If there is no factory or it returns null, the
    // labels are still filled and the next call tries again.
    if (!FGPUPerfMon) {
        if (PerfMonFactory) {
            FGPUPerfMon = PerfMonFactory(*this);
        }
        if (!FGPUPerfMon) {
            return;
        }
        FGPUPerfMon->SetOnInterval([this] { PerfMonThreadInterval(); });
        if (auto* gpu = dynamic_cast<IGPUSampler*>(FGPUPerfMon.get())) {
            gpu->SetGPUMonitoringActive(gpu->EngineCounterExists());
        }
    }
    // Only a sampler found to have the engine counter at creation is resumed.
    if (auto* gpu = dynamic_cast<IGPUSampler*>(FGPUPerfMon.get());
        gpu != nullptr && gpu->GPUMonitoringActive()) {
        gpu->SetSuspended(false);
    }
}

}  // namespace app
