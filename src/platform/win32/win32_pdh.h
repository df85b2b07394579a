#pragma once
// Performance counters through the Performance Data Helper library, loaded from System32 at run
// time (it is missing on some trimmed systems).
#include "platform/pdh.h"
#include "platform/win32/handles.h"

namespace platform::win32 {

class Win32Pdh : public IPdh {
  public:
    Win32Pdh();

    bool Available() override;
    bool HasEnglishCounters() override;
    std::unique_ptr<IPdhQuery> OpenQuery() override;
    std::optional<std::vector<std::string>> ExpandWildCardPath(const std::string& path) override;
    std::optional<std::vector<std::string>> ObjectInstances(const std::string& object) override;
    std::string ComputerName() override;

  private:
    UniqueModule pdh_;
};

}  // namespace platform::win32
