#pragma once
// Performance counters through the Performance Data Helper library, loaded from System32 at run
// time on first use (it is missing on some trimmed systems).
#include "platform/pdh.h"

namespace platform::win32 {

class Win32Pdh : public IPdh {
  public:
    bool Available() override;
    bool HasEnglishCounters() override;
    std::unique_ptr<IPdhQuery> OpenQuery() override;
    std::optional<std::vector<std::string>> ExpandWildCardPath(const std::string& path) override;
    std::optional<std::vector<std::string>> ObjectInstances(const std::string& object) override;
    std::string ComputerName() override;
};

}  // namespace platform::win32
