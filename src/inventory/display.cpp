#include "inventory/display.h"

namespace inventory {

void TOrdex_Display::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    SetDataAvailable(true);
}

void TOrdex_Display::Clear() {}

}  // namespace inventory
