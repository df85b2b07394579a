#pragma once
#include "platform/automation.h"

namespace platform::win32 {

class Win32Automation : public IAutomation {
  public:
    std::optional<double> ReadDateProperty(std::string_view progId,
                                           const std::vector<std::string>& path) override;
    DispatchRef CreateObject(std::string_view progId) override;
};

}  // namespace platform::win32
