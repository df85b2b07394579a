#pragma once
#include "platform/automation.h"

namespace platform::win32 {

class Win32Automation : public IAutomation {
  public:
    std::optional<double> ReadDateProperty(std::string_view progId,
                                           const std::vector<std::string>& path) override;
    // One COM initialisation and one object for all paths.
    std::vector<std::optional<double>> ReadDateProperties(
        std::string_view progId, const std::vector<std::vector<std::string>>& paths) override;
    DispatchRef CreateObject(std::string_view progId) override;
};

}  // namespace platform::win32
