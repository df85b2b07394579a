#pragma once
#include "core/json_writer.h"
#include "inventory/disk.h"

namespace qinfo {

// The drive list, the system drive and the optical drive's place, then every logical drive described
// in turn (the collector's Drive moves through AvailableDisks and is left on the last one).
void WriteVolumes(core::JsonWriter& json, inventory::TOrdex_Disk& disk);

}  // namespace qinfo
