/*
 * Checks the fakes that most tests share: the bundle of pointers handed to code under test, and
 * the small environment, clock and network fakes. Tests fill public maps directly and then read
 * through the interface.
 */
#include "platform/fake/fake_platform.h"

#include <gtest/gtest.h>

namespace platform::fake {
namespace {

TEST(FakePlatform, BundlePointsAtItsOwnFakes) {
    FakePlatform fake;
    // The bundle holds plain pointers into the fake, so changes made to the fake later are seen
    // through it and it must outlive the bundle.
    const Platform p = fake.Get();
    EXPECT_EQ(p.registry, &fake.registry);
    EXPECT_EQ(p.environment, &fake.environment);
    EXPECT_EQ(p.modules, &fake.modules);
    EXPECT_EQ(p.clock, &fake.clock);
    EXPECT_EQ(p.system, &fake.system);
    EXPECT_EQ(p.network, &fake.network);
    EXPECT_EQ(p.dispatcher, &fake.dispatcher);
    EXPECT_EQ(p.files, &fake.files);
}

TEST(FakeEnvironment, VariablesAndAccountsIgnoreCase) {
    FakeEnvironment env;
    env.variables["SystemRoot"] = "C:\\Windows";
    env.accountSids["PC\\Tester"] = "S-1-5-21-1";
    EXPECT_EQ(env.GetVariable("SYSTEMROOT"), "C:\\Windows");
    EXPECT_FALSE(env.GetVariable("TEMP"));
    EXPECT_EQ(env.LookupAccountSid("pc\\tester"), "S-1-5-21-1");
    // An unknown account gives an empty string, while an unknown variable or session gives no
    // value.
    EXPECT_EQ(env.LookupAccountSid("nobody"), "");
    EXPECT_FALSE(env.SessionAccount(1));
}

TEST(FakeClock, AdvanceMovesTickAndWallClock) {
    FakeClock clock;
    const auto start = clock.LocalNow();
    clock.Advance(86400000 / 2);
    // Half a day is 43200000 ms. The tick count starts at 1000, and the wall clock counts in days,
    // so it moves by 0.5.
    EXPECT_EQ(clock.TickCount(), 1000u + 43200000u);
    EXPECT_DOUBLE_EQ(clock.LocalNow() - start, 0.5);
}

TEST(FakeNetwork, UnlistedNamesDoNotResolve) {
    FakeNetwork net;
    net.addresses["Host"] = {"10.0.0.2", "10.0.0.1"};
    // Addresses come back in the listed order, not sorted.
    EXPECT_EQ(net.ResolveIPv4("host"), (std::vector<std::string>{"10.0.0.2", "10.0.0.1"}));
    EXPECT_FALSE(net.ResolveIPv4("other"));
}

}  // namespace
}  // namespace platform::fake
