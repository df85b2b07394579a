#pragma once
#include "core/json_writer.h"
#include "inventory/storage.h"

namespace qinfo {

// Every physical and logical record; for drives with health data the SMART attribute table or the NVMe
// health log, and the health verdict with its reasons.
void WriteStorage(core::JsonWriter& json, const inventory::TOrdex_Storage& storage);

}  // namespace qinfo
