#pragma once
#include <string>

#include "platform/network.h"

namespace inventory {

// IPv4 addresses of the local host name, in resolver order, joined with ","; empty when the host
// name cannot be read or does not resolve.
std::string LocalIpList(const platform::INetwork& network);

}  // namespace inventory
