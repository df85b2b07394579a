// The operating-system collector and qinfo against Wine's answers (the prefix is set to Windows 10).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// Runs qinfo.exe from the program folder with the arguments; its standard output and exit code.
struct QinfoRun {
    std::string out;
    int exitCode = -1;
};

QinfoRun RunQinfo(const std::string& arguments) {
    QinfoRun run;
    FILE* pipe = _popen(("..\\bin\\qinfo.exe " + arguments).c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    run.exitCode = _pclose(pipe);
    return run;
}

TEST(WineOs, QinfoPrintsWindows10) {
    const QinfoRun run = RunQinfo("os");
    EXPECT_EQ(run.exitCode, 0);
    const std::string& out = run.out;
    EXPECT_NE(out.find("\"TrueWindowsName\": \"Windows 10"), std::string::npos) << out.substr(0, 2000);
    EXPECT_NE(out.find("\"TrueWindowsVersion\": \"10.0."), std::string::npos);
    EXPECT_NE(out.find("\"OSName\": \"Windows 10\""),
              std::string::npos);  // the manifest makes the record honest
    EXPECT_NE(out.find("\"CompatibilityMode\": false"), std::string::npos);
}

// The lines of qinfo's JSON without their trailing commas, leaving out the lines that mention any of
// `left`.
std::vector<std::string> JsonLinesWithout(const std::string& json, const std::vector<std::string>& left) {
    std::vector<std::string> lines;
    for (std::string line : core::Split(json, '\n')) {
        if (!line.empty() && line.back() == ',') {
            line.pop_back();
        }
        const bool drop = std::any_of(left.begin(), left.end(), [&](const std::string& l) {
            return line.find(l) != std::string::npos;
        });
        if (!drop) {
            lines.push_back(line);
        }
    }
    return lines;
}

// What qinfo captures from Wine replays, in any build, to the same properties. Not captured: the
// account lookup behind "SID" and the network behind "IP". Wine adds VKD3D_* variables to the
// process environment when it loads its Direct3D layer during the run, after the collector read the
// environment and before os.txt is written.
TEST(WineOs, QinfoCaptureReplaysToTheSameProperties) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "quillon-qinfo-capture";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    const QinfoRun live = RunQinfo("os --capture \"" + folder.string() + "\"");
    ASSERT_EQ(live.exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "os.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder / "registry" / "captured.reg"));

    const QinfoRun replay = RunQinfo("os --machine \"" + folder.string() + "\"");
    ASSERT_EQ(replay.exitCode, 0);
    const std::vector<std::string> notCaptured = {"\"SID\":", "\"IP\":", "\"VKD3D_"};
    const auto liveLines = JsonLinesWithout(live.out, notCaptured);
    EXPECT_GT(liveLines.size(), 100u);
    EXPECT_EQ(JsonLinesWithout(replay.out, notCaptured), liveLines);
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
