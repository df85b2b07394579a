#pragma once
// Collectors of the areas this program never asks for. They hold no data; refreshing one only
// renews the base identification and marks it available, so a caller naming such an area does
// no harm. Each alias is a distinct class, ready to be given a body of its own.
#include <string>

#include "inventory/ordex_component.h"

namespace inventory {

template <TScanObject Area>
class TOrdex_EmptyArea final : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;

    std::string ClassName() const override { return std::string(ScanObjectInfoOf(Area).className); }
    void RefreshData(TScanObjects scanObjects) override {
        TOrdex_Component::RefreshData(scanObjects);
        SetDataAvailable(true);
    }
    void Clear() override {}
};

using TOrdex_Devices = TOrdex_EmptyArea<soDevices>;
using TOrdex_Monitor = TOrdex_EmptyArea<soMonitor>;
using TOrdex_Network = TOrdex_EmptyArea<soNetwork>;
using TOrdex_Media = TOrdex_EmptyArea<soMedia>;
using TOrdex_USB = TOrdex_EmptyArea<soUSB>;
using TOrdex_Engines = TOrdex_EmptyArea<soEngines>;
using TOrdex_APM = TOrdex_EmptyArea<soAPM>;
using TOrdex_Printers = TOrdex_EmptyArea<soPrinters>;
using TOrdex_Software = TOrdex_EmptyArea<soSoftware>;
using TOrdex_Startup = TOrdex_EmptyArea<soStartup>;
using TOrdex_ProcessList = TOrdex_EmptyArea<soProcesses>;
using TOrdex_MSProduct = TOrdex_EmptyArea<soMSProduct>;
using TOrdex_BT = TOrdex_EmptyArea<soBT>;
using TOrdex_EventLog = TOrdex_EmptyArea<soEventLog>;
using TOrdex_AD = TOrdex_EmptyArea<soAD>;
using TOrdex_Security = TOrdex_EmptyArea<soSecurity>;
using TOrdex_WiFi = TOrdex_EmptyArea<soWIFI>;
using TOrdex_NetCreds = TOrdex_EmptyArea<soNetCreds>;
using TOrdex_USBHistory = TOrdex_EmptyArea<soUSBHistory>;
using TOrdex_WLANC = TOrdex_EmptyArea<soWLANC>;
using TOrdex_Firewall = TOrdex_EmptyArea<soFirewall>;
using TOrdex_MUS = TOrdex_EmptyArea<soMicrosoftUpdateSession>;
using TOrdex_BitLocker = TOrdex_EmptyArea<soBitLocker>;

}  // namespace inventory
