/*
 * Checks the comma-separated address list of the local host against a fake resolver: order, empty
 * answers and the upper limit.
 */
#include "inventory/local_ip.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/fake/fake_network.h"

namespace inventory {
namespace {

TEST(LocalIp, JoinsAddressesInResolverOrder) {
    platform::fake::FakeNetwork net;
    net.hostName = "desk-7";
    // The key differs from the host name in case only, so the lookup must ignore case.
    net.addresses["DESK-7"] = {"192.168.1.20", "10.0.0.5", "172.16.3.1"};
    EXPECT_EQ(LocalIpList(net), "192.168.1.20,10.0.0.5,172.16.3.1");
}

TEST(LocalIp, EmptyWhenHostDoesNotResolveOrHasNoName) {
    platform::fake::FakeNetwork net;
    net.hostName = "desk-7";
    EXPECT_EQ(LocalIpList(net), "");
    // Now the name resolves, but to no address.
    net.addresses["desk-7"] = {};
    EXPECT_EQ(LocalIpList(net), "");
    net.hostName = std::nullopt;
    EXPECT_EQ(LocalIpList(net), "");
}

TEST(LocalIp, AtMost256Addresses) {
    platform::fake::FakeNetwork net;
    net.hostName = "big";
    std::vector<std::string> many;
    for (int i = 0; i < 300; ++i) {
        many.push_back("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256));
    }
    net.addresses["big"] = many;
    const std::string list = LocalIpList(net);
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 255);
    EXPECT_TRUE(list.ends_with(",10.0.0.255"));
}

}  // namespace
}  // namespace inventory
