// The inventory components the window owns: the aggregate and the standalone storage and volume
// collectors. None of them has a property changed from its default.
#include "app/form_main.h"

namespace app {

void TFormMain::CreateInventoryComponents() {
    Ordex_SystemInfo = Create<inventory::TOrdex_SystemInfo>(platform_);
    Ordex_SystemInfo->SetName("Ordex_SystemInfo");
    // The drive collectors examine the same session: they take the user the first one found.
    Ordex_Storage = Create<inventory::TOrdex_Storage>(platform_, *Ordex_SystemInfo);
    Ordex_Storage->SetName("Ordex_Storage");
    Ordex_Disk = Create<inventory::TOrdex_Disk>(platform_, *Ordex_SystemInfo);
    Ordex_Disk->SetName("Ordex_Disk");
}

}  // namespace app
