#pragma once
// WMI: every instance of a class in a namespace, each a list of property name -> value as text.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/text.h"

namespace platform {

using WmiRow = std::vector<std::pair<std::string, std::string>>;

class IWmi {
  public:
    virtual ~IWmi() = default;
    // Instances of `className` in `nameSpace` (e.g. "root\\CIMV2"). Properties whose value is null are
    // left out. Nullopt when the connection or the query fails. Each call connects on its own.
    virtual std::optional<std::vector<WmiRow>> QueryInstances(std::string_view nameSpace,
                                                              std::string_view className) = 0;
};

// The value of a property (name compared without regard to case), nullopt when absent.
inline std::optional<std::string> WmiValue(const WmiRow& row, std::string_view name) {
    for (const auto& [key, value] : row) {
        if (core::SameText(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace platform
