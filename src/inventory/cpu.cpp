#include "inventory/cpu.h"

namespace inventory {

void TOrdex_CPU::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_CPU::Clear() {}

}  // namespace inventory
