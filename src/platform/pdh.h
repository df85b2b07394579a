#pragma once
// Performance counters (the Performance Data Helper library), shaped after its calls: a query of
// counters collected together, wildcard expansion and the instances of a performance object.
// Statuses are the library's (0 = success).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kPdhCstatusInvalidData = 0xC0000BBA;
inline constexpr std::uint32_t kPdhNoData = 0x800007D5;

class IPdhQuery {
  public:
    virtual ~IPdhQuery() = default;
    // Adds a counter by path: with `english` through the language-neutral names. 0 and a handle on
    // success.
    virtual std::uint32_t AddCounter(const std::string& path, bool english, std::uint64_t& handle) = 0;
    virtual void RemoveCounter(std::uint64_t handle) = 0;
    virtual std::uint32_t Collect() = 0;
    // The counter's value as a double: status of the call, the counter's own status and the value.
    virtual std::uint32_t FormattedDouble(std::uint64_t handle, std::uint32_t& counterStatus,
                                          double& value) = 0;
};

class IPdh {
  public:
    virtual ~IPdh() = default;
    // The library is there.
    virtual bool Available() = 0;
    // Counters can be added by their language-neutral names.
    virtual bool HasEnglishCounters() = 0;
    virtual std::unique_ptr<IPdhQuery> OpenQuery() = 0;
    // The paths a wildcard path stands for now; nullopt when the expansion fails.
    virtual std::optional<std::vector<std::string>> ExpandWildCardPath(const std::string& path) = 0;
    // The instance names of a performance object (e.g. "GPU Adapter Memory"); nullopt when the
    // object cannot be enumerated.
    virtual std::optional<std::vector<std::string>> ObjectInstances(const std::string& object) = 0;
    virtual std::string ComputerName() = 0;
};

}  // namespace platform
