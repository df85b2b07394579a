#include <gtest/gtest.h>

#include "platform/fake/fake_registry.h"
#include "update/update_settings.h"

namespace {

constexpr std::string_view kKey = "Software\\Brevant\\Quillon";

TEST(UpdateSettings, HostTexts) {
    // A port may follow the host, and an IPv6 address needs its brackets, which keep its own
    // colons apart from the one before the port.
    for (const char* good :
         {"www.brevant.de", "127.0.0.1:8443", "localhost", "[::1]:8443", "[::1]", "a-b.c"}) {
        EXPECT_TRUE(update::IsValidHost(good)) << good;
    }
    // Among these are texts with a scheme, path, user name, query or fragment, an empty port, a
    // port of six digits and an IPv6 address with missing or unclosed brackets.
    for (const char* bad :
         {"", "http://evil", "host/path", "host name", "user@host", "host:", ":443", "host:99999x",
          "host:123456", "[::1", "::1", "[::1]x", "-host", ".host", "host?x", "host#x", "ho\\st"}) {
        EXPECT_FALSE(update::IsValidHost(bad)) << bad;
    }
}

TEST(UpdateSettings, RegistryValueOverridesTheBuiltInHost) {
    platform::fake::FakeRegistry registry;
    EXPECT_EQ(update::UpdateHost(&registry, kKey), update::kDefaultUpdateHost);
    EXPECT_EQ(update::UpdateHost(nullptr, kKey), update::kDefaultUpdateHost);
    registry.CreateKey(platform::RegRoot::CurrentUser, kKey);
    // The blanks around the value are dropped before it is checked; inside a host they would make
    // it invalid.
    platform::WriteString(registry, platform::RegRoot::CurrentUser, kKey, "UpdateHost", " 127.0.0.1:8443 ");
    EXPECT_EQ(update::UpdateHost(&registry, kKey), "127.0.0.1:8443");
    // A value that would change the scheme or the path is not used.
    platform::WriteString(registry, platform::RegRoot::CurrentUser, kKey, "UpdateHost", "http://127.0.0.1");
    // The value is read again at each call, so the bad text replaces the good one at once and the
    // built-in host comes back.
    EXPECT_EQ(update::UpdateHost(&registry, kKey), update::kDefaultUpdateHost);
}

TEST(UpdateSettings, AddressesAreHttps) {
    EXPECT_EQ(update::UpdateInfoUrl("127.0.0.1:8443"), "https://127.0.0.1:8443/update.ini");
    EXPECT_EQ(update::InstallerUrl("www.brevant.de"), "https://www.brevant.de/quillon.exe");
}

}  // namespace
