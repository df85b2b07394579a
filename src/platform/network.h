#pragma once
#include <optional>
#include <string>
#include <vector>

namespace platform {

class INetwork {
  public:
    virtual ~INetwork() = default;
    // Local host name (gethostname, at most 64 characters); nullopt on failure.
    virtual std::optional<std::string> LocalHostName() const = 0;
    // IPv4 addresses of a host name in resolver order, as dotted text; nullopt when it does not resolve.
    virtual std::optional<std::vector<std::string>> ResolveIPv4(const std::string& hostName) const = 0;
};

}  // namespace platform
