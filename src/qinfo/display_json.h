#pragma once
#include "core/json_writer.h"
#include "inventory/display.h"

namespace qinfo {

// Every property of the display collector and of each of its adapters.
void WriteDisplay(core::JsonWriter& json, const inventory::TOrdex_Display& display);

}  // namespace qinfo
