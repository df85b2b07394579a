// The graphics adapters of the display collector, as the GPU page lists them.
#include "app/form_main.h"

namespace app {

// Refreshes only the display part of the inventory and copies its adapters in their order. Without
// a display collector the list is empty, which FillGPUList treats like a machine with no adapter:
// nothing is selected and a later call asks again.
std::vector<TGPUPageAdapter> TFormMain::DisplayAdapters() {
    std::vector<TGPUPageAdapter> adapters;
    Ordex_SystemInfo->RefreshData({inventory::soDisplay});
    const inventory::TOrdex_Display* display = Ordex_SystemInfo->Display();
    if (display == nullptr) {
        return adapters;
    }
    for (const inventory::TDisplayAdapter& a : display->Adapters()) {
        TGPUPageAdapter page;
        page.Name = a.Name;
        page.Manufacturer = a.Manufacturer;
        page.Memory = a.Memory;
        page.Location = a.Location;
        page.BIOS = a.BIOS;
        page.DriverVersion = a.DriverVersion;
        page.Service = a.Service;
        page.WDDMVersion = a.WDDMVersion;
        page.Nodes = a.Nodes;
        // Both halves are needed, as only together do they identify the adapter.
        page.LUID = {a.LUID.lowPart, a.LUID.highPart};
        adapters.push_back(std::move(page));
    }
    return adapters;
}

}  // namespace app
