#pragma once
// The version number as the window shows it: major "." then minor, release and build written
// together (2.1.0.3 gives "2.103"). The update check compares versions in this form.
#include <string>

#include "platform/file_version.h"

namespace app {

std::string VersionNumberText(const platform::FileVersion& version);

}  // namespace app
