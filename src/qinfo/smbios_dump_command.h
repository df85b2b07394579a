#pragma once
#include <optional>
#include <string>

#include "core/json_writer.h"
#include "platform/platform.h"

namespace qinfo {

// `qinfo smbios --from-dump FILE`: decodes the table file and prints the SMBIOS collector's JSON.
// `version` ("3.3" or "3.3.0") is the version of a bare table; 3.0 when not given.
int RunSmbiosFromDump(const std::string& file, const std::optional<std::string>& version);

// The SMBIOS collector refreshed from the machine, as the "SMBIOS" object.
void WriteMachineSmbios(core::JsonWriter& json, const platform::Platform& platform);

}  // namespace qinfo
