// The operating-system collector and qinfo against Wine's answers (the prefix is set to Windows 10).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/text.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_snapshot.h"
#include "inventory/os_identity.h"
#include "platform/win32/make_platform.h"

namespace {

using platform::RegRoot;

constexpr std::string_view kCv = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

TEST(WineOs, CollectorRefreshesWithPlausibleValues) {
    auto real = platform::win32::MakeWin32Platform();
    const platform::Platform p = real->Get();
    // A fresh prefix registers no owner; give it one so the value's path through the collector shows.
    const auto owner = platform::ReadString(*p.registry, RegRoot::LocalMachine, kCv, "RegisteredOwner");
    if (owner.value_or("").empty()) {
        ASSERT_TRUE(
            platform::WriteString(*p.registry, RegRoot::LocalMachine, kCv, "RegisteredOwner", "Wine Tester"));
    }
    inventory::ReplaceOSSnapshot(inventory::ComputeOSSnapshot(p));
    inventory::TOrdex_OperatingSystem os(nullptr, p);
    os.SetDetectUpdatesAndHotfixes(true);
    ASSERT_NO_THROW(os.RefreshData(inventory::kAllScanObjects));
    if (owner) {
        platform::WriteString(*p.registry, RegRoot::LocalMachine, kCv, "RegisteredOwner", *owner);
    }

    EXPECT_TRUE(os.DataAvailable());
    EXPECT_TRUE(core::StartsWithText(os.TrueWindowsName(), "Windows 10")) << os.TrueWindowsName();
    EXPECT_TRUE(core::StartsWithText(os.TrueWindowsVersion(), "10.0.")) << os.TrueWindowsVersion();
    // The test program has no compatibility manifest: the version record may answer 6.2.
    EXPECT_EQ(os.CompatibilityMode(), os.MajorVersion() != 10);
    EXPECT_EQ(os.Bits(), 64);
    EXPECT_FALSE(os.ProductID().empty());
    EXPECT_EQ(os.RegisteredUser(), owner.value_or("").empty() ? "Wine Tester" : *owner);
    EXPECT_FALSE(os.Environment().empty());
    EXPECT_EQ(os.LanguageID().size(), 5u);
    EXPECT_FALSE(os.MachineGUID().empty());
    EXPECT_EQ(os.StorageInfo().OSName, os.TrueWindowsName());
    EXPECT_EQ(inventory::OsIdentity().version, os.TrueWindowsVersion());
}

TEST(WineOs, QinfoPrintsWindows10) {
    FILE* pipe = _popen("..\\bin\\qinfo.exe os", "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    EXPECT_EQ(_pclose(pipe), 0);
    EXPECT_NE(out.find("\"TrueWindowsName\": \"Windows 10"), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find("\"TrueWindowsVersion\": \"10.0."), std::string::npos);
    EXPECT_NE(out.find("\"OSName\": \"Windows 10\""),
              std::string::npos);  // the manifest makes the record honest
    EXPECT_NE(out.find("\"CompatibilityMode\": false"), std::string::npos);
}

}  // namespace
