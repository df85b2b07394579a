// The inventory components the window owns (Ordex_SystemInfo, Ordex_Storage, Ordex_Disk).
// Placeholder until the collector framework exists: the slots stay empty.
#include "app/form_main.h"

namespace app {

void TFormMain::CreateInventoryComponents() {}

}  // namespace app
