#pragma once
#include "core/json_writer.h"
#include "inventory/cpu.h"

namespace qinfo {

// Every property of the processor collector, the cache details and the four feature sets.
void WriteCpu(core::JsonWriter& json, const inventory::TOrdex_CPU& cpu);

}  // namespace qinfo
