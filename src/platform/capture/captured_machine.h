#pragma once
// Fills the in-memory platform from a captured-machine folder (layout in tests/machines/README.md).
#include <string>

#include "platform/fake/fake_platform.h"

namespace platform::capture {

// Loads registry/*.reg (or *.reg of the folder itself when it has no registry/ folder), wmi/**/*.txt,
// os.txt and machine.txt; without os.txt the operating-system answers are derived from the registry. False
// when the folder is missing. A file or folder that cannot be read, or a .reg file that is not a registry
// export, is logged as a warning and skipped; the rest still loads.
bool LoadCapturedMachine(fake::FakePlatform& machine, const std::string& folder);

}  // namespace platform::capture
