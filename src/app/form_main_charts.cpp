// Live charts of the CPU, RAM and GPU pages and the samplers' interval handlers. Placeholder until
// the charts exist: the histories start empty and the handlers do nothing.
#include "app/form_main.h"

namespace app {

void TFormMain::PrepareCharts() {
    CPUData.clear();
    CPUTemperatureData.clear();
    RAMData.clear();
    GPUData.clear();
}

void TFormMain::SetCPUChartsTimeRange() {}

void TFormMain::SetRAMChartTimeRange() {}

void TFormMain::SysProcMonThreadInterval() {}

void TFormMain::PerfMonThreadInterval() {}

}  // namespace app
