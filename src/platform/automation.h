#pragma once
// Automation objects (IDispatch) created by their programmatic name, read along a property path.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IAutomation {
  public:
    virtual ~IAutomation() = default;
    // Creates the object (in-process or local server), follows the property path, and converts the
    // last value to a date-time (days since 1899-12-30). Nullopt on any failure.
    virtual std::optional<double> ReadDateProperty(std::string_view progId,
                                                   const std::vector<std::string>& path) = 0;
};

}  // namespace platform
