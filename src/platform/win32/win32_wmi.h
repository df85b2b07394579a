#pragma once
#include "platform/wmi.h"

namespace platform::win32 {

// Each query connects through the WBEM locator, reads every instance and disconnects again.
class Win32Wmi : public IWmi {
  public:
    std::optional<std::vector<WmiRow>> QueryInstances(std::string_view nameSpace,
                                                      std::string_view className) override;
};

}  // namespace platform::win32
