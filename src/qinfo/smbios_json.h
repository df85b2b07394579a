#pragma once
#include "core/json_writer.h"
#include "inventory/smbios/smbios.h"

namespace qinfo {

// Every property and list of the SMBIOS collector, and the reader's version and structure index.
void WriteSmbios(core::JsonWriter& json, const inventory::TOrdex_SMBIOS& smbios);

}  // namespace qinfo
