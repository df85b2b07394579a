#pragma once
#include "core/json_writer.h"
#include "inventory/memory.h"

namespace qinfo {

// Every figure of the memory collector, in bytes (load in percent).
void WriteMemory(core::JsonWriter& json, const inventory::TOrdex_Memory& memory);

}  // namespace qinfo
