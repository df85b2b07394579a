#pragma once
// The real machine as a Platform bundle, for callers that must not see <windows.h> (qinfo).
#include <memory>

#include "platform/platform.h"

namespace platform::win32 {

class PlatformOwner {
  public:
    virtual ~PlatformOwner() = default;
    virtual platform::Platform Get() = 0;
};

// Construct on the main thread.
std::unique_ptr<PlatformOwner> MakeWin32Platform();

}  // namespace platform::win32
