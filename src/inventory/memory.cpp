#include "inventory/memory.h"

namespace inventory {

void TOrdex_Memory::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_Memory::Clear() {}

}  // namespace inventory
