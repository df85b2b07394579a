#pragma once
#include "core/json_writer.h"
#include "inventory/operating_system.h"

namespace qinfo {

// The identity values every collector carries (user, session, identification record).
void WriteIdentity(core::JsonWriter& json, const inventory::TOrdex_Component& collector);
// Every property of the operating-system collector.
void WriteOperatingSystem(core::JsonWriter& json, const inventory::TOrdex_OperatingSystem& os);

}  // namespace qinfo
