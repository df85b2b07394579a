#pragma once
// The areas of the inventory ("scan objects") and the set of them a caller asks the aggregate for.
#include <array>
#include <cstdint>
#include <string_view>

#include "inventory/enum_set.h"

namespace inventory {

enum TScanObject : std::uint8_t {
    soCPU,
    soMachine,
    soDevices,
    soDisplay,
    soMonitor,
    soNetwork,
    soMedia,
    soMemory,
    soStorage,
    soUSB,
    soEngines,
    soAPM,
    soDisk,
    soOS,
    soPrinters,
    soSoftware,
    soStartup,
    soProcesses,
    soMSProduct,
    soBT,
    soEventLog,
    soAD,
    soSecurity,
    soWIFI,
    soNetCreds,
    soUSBHistory,
    soWLANC,
    soFirewall,
    soMicrosoftUpdateSession,
    soBitLocker,
};

inline constexpr unsigned kScanObjectCount = 30;

// Member n is bit n of a 32-bit mask; the full set is 0x3FFFFFFF.
using TScanObjects = EnumSet<TScanObject, std::uint32_t, kScanObjectCount>;
inline constexpr TScanObjects kAllScanObjects = TScanObjects::All();
static_assert(kAllScanObjects.Mask() == 0x3FFFFFFFu);

// Per area: the aggregate's property, the collector class and the collector's component name.
struct ScanObjectInfo {
    TScanObject member;
    std::string_view property;
    std::string_view className;
    std::string_view componentName;
};

inline constexpr std::array<ScanObjectInfo, kScanObjectCount> kScanObjectTable{{
    {soCPU, "CPU", "TOrdex_CPU", "CPU"},
    {soMachine, "Machine", "TOrdex_Machine", "Machine"},
    {soDevices, "Devices", "TOrdex_Devices", "Devices"},
    {soDisplay, "Display", "TOrdex_Display", "Display"},
    {soMonitor, "Monitor", "TOrdex_Monitor", "Monitor"},
    {soNetwork, "Network", "TOrdex_Network", "Network"},
    {soMedia, "Media", "TOrdex_Media", "Media"},
    {soMemory, "Memory", "TOrdex_Memory", "Memory"},
    {soStorage, "Storage", "TOrdex_Storage", "Storage"},
    {soUSB, "USB", "TOrdex_USB", "USB"},
    {soEngines, "Engines", "TOrdex_Engines", "Engines"},
    {soAPM, "APM", "TOrdex_APM", "APM"},
    {soDisk, "Disk", "TOrdex_Disk", "Disk"},
    {soOS, "OS", "TOrdex_OperatingSystem", "OperatingSystem"},
    {soPrinters, "Printers", "TOrdex_Printers", "Printers"},
    {soSoftware, "Software", "TOrdex_Software", "Software"},
    {soStartup, "Startup", "TOrdex_Startup", "Startup"},
    {soProcesses, "ProcessList", "TOrdex_ProcessList", "ProcessList"},
    {soMSProduct, "MSProduct", "TOrdex_MSProduct", "MSProduct"},
    {soBT, "Bluetooth", "TOrdex_BT", "Bluetooth"},
    {soEventLog, "EventLog", "TOrdex_EventLog", "EventLog"},
    {soAD, "ActiveDirectory", "TOrdex_AD", "ActiveDirectory"},
    {soSecurity, "Security", "TOrdex_Security", "Security"},
    {soWIFI, "WIFI", "TOrdex_WiFi", "WIFI"},
    {soNetCreds, "NetworkCredentials", "TOrdex_NetCreds", "NetworkCredentials"},
    {soUSBHistory, "USBHistory", "TOrdex_USBHistory", "USBHistory"},
    {soWLANC, "WiFiKnownNetworks", "TOrdex_WLANC", "WiFiKnownNetworks"},
    {soFirewall, "Firewall", "TOrdex_Firewall", "Firewall"},
    {soMicrosoftUpdateSession, "MicrosoftUpdateSession", "TOrdex_MUS", "MicrosoftUpdateSession"},
    {soBitLocker, "BitLocker", "TOrdex_BitLocker", "BitLocker"},
}};

constexpr bool TableIndexedByMember() {
    for (unsigned i = 0; i < kScanObjectTable.size(); ++i) {
        if (kScanObjectTable[i].member != i) {
            return false;
        }
    }
    return true;
}
static_assert(TableIndexedByMember());

constexpr const ScanObjectInfo& ScanObjectInfoOf(TScanObject area) {
    return kScanObjectTable[area];
}

}  // namespace inventory
