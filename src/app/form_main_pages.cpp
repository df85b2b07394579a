// Filling the System, CPU and RAM pages from the inventory. Each fill refreshes the collectors its
// page shows, then writes every value label.
#include "app/form_main.h"
#include "inventory/display_lines.h"
#include "core/numbers.h"
#include "inventory/memory_figures.h"

namespace app {
namespace {

constexpr std::string_view kMemoryManagementKey =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Memory Management";

}  // namespace

int TFormMain::GetRegistryValueType(platform::RegRoot root, std::string_view keyPath,
                                    std::string_view valueName) const {
    if (platform_.registry == nullptr) {
        return 0;
    }
    const auto value = platform_.registry->ReadValue(root, keyPath, valueName);
    return value ? static_cast<int>(value->type) : 0;
}

std::vector<TAdapterLine> TFormMain::SystemPageAdapters() const {
    std::vector<TAdapterLine> lines;
    if (const inventory::TOrdex_Display* display = Ordex_SystemInfo->Display()) {
        for (const inventory::TGraphicsAdapterLine& adapter : inventory::GraphicsAdapterLines(*display)) {
            lines.push_back({adapter.Name, adapter.MemoryBytes});
        }
    }
    return lines;
}

void TFormMain::BeginSystemPage() {
    // The machine area reads the Secure Boot state.
    EnableFirmwarePrivilege();
    // Two workers: the operating system's summary on one, the machine's and the graphics
    // adapters' on the other, about as long together; one worker alone took longer than the
    // window's own creation.
    Ordex_SystemInfo->BeginInBackground({inventory::soOS, inventory::soMachine, inventory::soDisplay}, 2);
}

void TFormMain::GatherSystemPageDetails() {
    Ordex_SystemInfo->ReleaseDetails();
}

void TFormMain::FillSystemPage() {
    // The three areas are independent; gathered side by side the page is ready sooner. After
    // BeginSystemPage only what the page shows is waited for. The labels are filled here, on the
    // window's thread, once all three are done.
    Ordex_SystemInfo->RefreshSideBySide({inventory::soOS, inventory::soMachine, inventory::soDisplay});

    const inventory::TOrdex_OperatingSystem& os = *Ordex_SystemInfo->OS();
    const platform::ILocaleFormat* locale = platform_.locale;
    LabelSystemOSName->SetCaption(os.TrueWindowsName());
    LabelSystemOSVersion->SetCaption(os.TrueWindowsVersion());
    LabelSystemOSUpdates->SetCaption(os.DisplayVersion());
    LabelSystemOSReleaseID->SetCaption(os.ReleaseId());
    LabelSystemOSInstalled->SetCaption(DateTimeText(locale, os.InstallDate()));
    LabelSystemOSInstallType->SetCaption(os.InstallationType());
    LabelSystemOSID->SetCaption(os.ProductID());
    LabelSystemOSKey->SetCaption(os.ProductKey());
    LabelSystemOSUser->SetCaption(os.RegisteredUser());
    LabelSystemOSOrganization->SetCaption(os.RegisteredOrg());
    LabelSystemOSLastUpdateInstall->SetCaption(DateTimeText(locale, os.LastUpdateInstall()));
    LabelSystemOSLastUpdateCheck->SetCaption(DateTimeText(locale, os.LastUpdateSearch()));

    const inventory::TOrdex_Machine& machine = *Ordex_SystemInfo->Machine();
    LabelSystemOSBooted->SetCaption(DateTimeText(locale, machine.LastBoot()));
    LabelSystemMachineName->SetCaption(machine.MachineName());
    LabelSystemMachineType->SetCaption(machine.Computer());
    LabelSystemMachineModell->SetCaption(machine.SMBIOS().SystemString());
    LabelSystemMainboardName->SetCaption(machine.GetMainboardName());
    LabelSystemMainboardBIOS->SetCaption(BiosText(machine.GetBIOSName(), machine.BIOS().UEFI()));
    LabelSystemMainboardSecureBoot->SetCaption(SecureBootText(machine.BIOS().SecureBoot()));
    const inventory::TSMBIOS& reader = machine.SMBIOS().Reader();
    LabelSystemMainboardSMBIOS->SetCaption(
        SmbiosVersionText(reader.MajorVersion(), reader.MinorVersion(), reader.DMIRevision()));

    // Without an adapter the label keeps what it showed before.
    const std::vector<TAdapterLine> adapters = SystemPageAdapters();
    if (!adapters.empty()) {
        LabelSystemGraphicsModell->SetCaption(GraphicsLinesText(adapters));
    }
}

void TFormMain::FillCPUPage() {
    Ordex_SystemInfo->RefreshData({inventory::soCPU});
    const inventory::TOrdex_CPU& cpu = *Ordex_SystemInfo->CPU();
    LabelCPUInfoName->SetCaption(cpu.CPUName());
    LabelCPUInfoVendor->SetCaption(cpu.Vendor() == inventory::cpu::cvNone ? std::string_view()
                                                                          : cpu.VendorShortName());
    LabelCPUInfoFrequency->SetCaption(std::to_string(cpu.Frequency()) + " MHz");
    LabelCPUInfoCores->SetCaption(std::to_string(cpu.CoreCount()));
    LabelCPUInfoThreads->SetCaption(std::to_string(cpu.ThreadCount()));
    LabelCPUInfoCache->SetCaption(CacheText(inventory::cpu::CacheSummary(cpu.Cache())));
    LabelCPUInfoFeatures->SetCaption(FeatureNamesText(cpu.Features().Standard));
}

void TFormMain::FillRAMPage() {
    Ordex_SystemInfo->RefreshData({inventory::soMemory});
    const inventory::TOrdex_SMBIOS& smbios = Ordex_SystemInfo->Machine()->SMBIOS();
    const inventory::TMemoryPageFigures figures =
        inventory::MemoryPageFigures(smbios, *Ordex_SystemInfo->Memory());
    LabelRAMPhysicalCapacity->SetCaption(figures.PhysicalCapacity);
    LabelRAMPhysicalType->SetCaption(figures.PhysicalType);
    LabelRAMVirtualCapacity->SetCaption(figures.VirtualCapacity);
    // Without memory devices the module label keeps what it showed before.
    if (smbios.MemoryDeviceCount() > 0) {
        LabelRAMPhysicalModules->SetCaption(figures.Modules);
    }

    // Page files as configured; a missing key or value leaves the label as it was.
    const platform::IRegistry* registry = platform_.registry;
    if (registry == nullptr || !registry->KeyExists(platform::RegRoot::LocalMachine, kMemoryManagementKey)) {
        return;
    }
    const auto value =
        registry->ReadValue(platform::RegRoot::LocalMachine, kMemoryManagementKey, "PagingFiles");
    if (!value) {
        return;
    }
    const int type =
        GetRegistryValueType(platform::RegRoot::LocalMachine, kMemoryManagementKey, "PagingFiles");
    PageFiles = PageFileEntries(static_cast<platform::RegType>(type), value->data);
    LabelRAMVirtualPagefiles->SetCaption(PageFilesText(PageFiles));
}

}  // namespace app
