#include "inventory/storage.h"

namespace inventory {

void TOrdex_Storage::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_Storage::Clear() {}

}  // namespace inventory
