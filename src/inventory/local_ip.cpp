#include "inventory/local_ip.h"

#include <cstddef>
#include <vector>

#include "core/text.h"

namespace inventory {

namespace {
// The resolver's address list is read into a fixed table of this size.
constexpr std::size_t kMaxAddresses = 256;
}  // namespace

std::string LocalIpList(const platform::INetwork& network) {
    const auto hostName = network.LocalHostName();
    if (!hostName) {
        return {};
    }
    auto addresses = network.ResolveIPv4(*hostName);
    if (!addresses) {
        return {};
    }
    if (addresses->size() > kMaxAddresses) {
        addresses->resize(kMaxAddresses);
    }
    return core::Trim(core::Join(*addresses, ","));
}

}  // namespace inventory
