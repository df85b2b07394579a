#include "inventory/machine.h"

namespace inventory {

void TOrdex_Machine::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_Machine::Clear() {}

}  // namespace inventory
