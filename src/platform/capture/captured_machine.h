#pragma once
// Fills a fake machine from a captured-machine folder (layout in tests/machines/README.md).
#include <string>
#include <string_view>

#include "platform/fake/fake_platform.h"

namespace platform::capture {

// Loads registry/*.reg (or *.reg of the folder itself when it has no registry/ folder), wmi/**/*.txt and
// os.txt; without os.txt the operating-system answers are derived from the registry. False when the
// folder is missing.
bool LoadCapturedMachine(fake::FakePlatform& machine, const std::string& folder);

}  // namespace platform::capture
