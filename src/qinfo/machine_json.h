#pragma once
#include "core/json_writer.h"
#include "inventory/machine.h"

namespace qinfo {

// Every property of the machine collector with its BIOS, SMBIOS and TPM sub-collectors, the
// mainboard and BIOS names, and what the firmware calls answer directly.
void WriteMachine(core::JsonWriter& json, const inventory::TOrdex_Machine& machine,
                  const platform::IFirmware* firmware);

}  // namespace qinfo
