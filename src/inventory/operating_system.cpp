#include "inventory/operating_system.h"

namespace inventory {

void TOrdex_OperatingSystem::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_OperatingSystem::Clear() {}

}  // namespace inventory
