#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/text_less.h"
#include "platform/network.h"

namespace platform::fake {

class FakeNetwork : public INetwork {
  public:
    std::optional<std::string> hostName = "testpc";
    // Host name -> addresses in resolver order; a name not listed does not resolve.
    std::map<std::string, std::vector<std::string>, TextLess> addresses;

    std::optional<std::string> LocalHostName() const override { return hostName; }
    std::optional<std::vector<std::string>> ResolveIPv4(const std::string& name) const override {
        const auto it = addresses.find(name);
        if (it == addresses.end()) {
            return std::nullopt;
        }
        return it->second;
    }
};

}  // namespace platform::fake
