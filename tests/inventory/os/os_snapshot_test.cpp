/*
 * Runs the snapshot code against a fake machine and checks which source wins when the version
 * record, native call, file version and registry disagree. A test changes the machine first and
 * then computes, since the snapshot is read from the platform at that moment. Replacing the
 * snapshot is a separate step that feeds the identity texts.
 */
#include "inventory/os/os_snapshot.h"

#include <gtest/gtest.h>

#include "inventory/os/product_key.h"
#include "inventory/os_identity.h"
#include "os_machine.h"

namespace inventory {
namespace {

using platform::MakeDword;
using platform::MakeString;
using platform::RegRoot;

// Googletest builds a new fixture for each test, so changes to the machine do not leak into the
// next one. The leading colons matter: inside this namespace, plain testing finds
// inventory::testing from the machine header.
class Snapshot : public ::testing::Test {
  protected:
    void SetUp() override { testing::FillWindows11(m); }
    platform::fake::FakePlatform m;
};

TEST_F(Snapshot, Windows11ProFromTheFakeMachine) {
    const OSSnapshotData s = ComputeOSSnapshot(m.Get());
    EXPECT_EQ(s.OSName, "Windows 11");
    EXPECT_EQ(s.OSEdition, "Professional");
    EXPECT_EQ(s.OSVersion, osWin11);
    EXPECT_EQ(s.TrueWindowsVersion, "10.0.22631");
    EXPECT_EQ(s.TrueWindowsName, "Windows 11 Pro x64");
    EXPECT_EQ(s.TrueOSVersion, osWin11);
    EXPECT_FALSE(s.CompatibilityMode);
    // The machine holds both BuildLab and BuildLabEx; the longer BuildLabEx text is the one
    // reported.
    EXPECT_EQ(s.BuildLab, "22621.1.amd64fre.ni_release.220506-1250");
    EXPECT_EQ(s.ProductName, "Windows 10 Pro");
    EXPECT_EQ(s.InstallationType, "Client");
}

TEST_F(Snapshot, CompatibilityModeWhenTheVersionRecordLies) {
    // Only the version record changes; the native numbers stay at 22631, and that mismatch is what
    // sets CompatibilityMode.
    m.os.version.major = 6;
    m.os.version.minor = 2;
    m.os.version.build = 9200;
    const OSSnapshotData s = ComputeOSSnapshot(m.Get());
    EXPECT_EQ(s.OSName, "Windows 8");
    EXPECT_EQ(s.TrueWindowsName, "Windows 11 Pro x64");  // from the kernel's numbers
    EXPECT_TRUE(s.CompatibilityMode);
}

TEST_F(Snapshot, TrueVersionFallbacks) {
    const OsVersionRecord record = m.os.version;  // build 22631
    // Without the native call: kernel32's file version (22621) against the record's build -> larger.
    m.os.ntVersion.reset();
    EXPECT_EQ(GetTrueWindowsVersion(m.Get(), record).text, "10.0.22631");
    m.versions.fileVersions.clear();
    m.versions.fileVersions["C:\\Windows\\system32\\kernel32.dll"] = {10, 0, 26100, 1};
    EXPECT_EQ(GetTrueWindowsVersion(m.Get(), record).text, "10.0.26100");
    // Native call answering build 0: the user's Winlogon BuildNumber.
    m.os.ntVersion = platform::NtVersionNumbers{10, 0, 0};
    // 19045 is lower than both the record's 22631 and the file's 26100, so the result shows that
    // this value is taken without comparing. Once the key is deleted, the larger of the other two
    // counts again.
    m.registry.Set(RegRoot::CurrentUser, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon",
                   "BuildNumber", MakeDword(19045));
    EXPECT_EQ(GetTrueWindowsVersion(m.Get(), record).text, "10.0.19045");
    m.registry.DeleteKey(RegRoot::CurrentUser, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon");
    EXPECT_EQ(GetTrueWindowsVersion(m.Get(), record).text, "10.0.26100");
}

TEST_F(Snapshot, WinPE) {
    m.registry.Set(RegRoot::LocalMachine, std::string(testing::kCv) + "\\WinPE", "Version",
                   MakeString("10.0.22621.1"));
    const OSSnapshotData s = ComputeOSSnapshot(m.Get());
    EXPECT_EQ(s.OSName, "");
    EXPECT_EQ(s.OSEdition, "");
    EXPECT_EQ(s.OSVersion, osUnknown);
    EXPECT_EQ(s.TrueWindowsName, "WinPE 10.0.22621.1");
}

TEST_F(Snapshot, WinPEKeyWithoutVersionIsNotWinPE) {
    m.registry.CreateKey(RegRoot::LocalMachine, std::string(testing::kCv) + "\\WinPE");
    EXPECT_FALSE(IsWinPE(m.registry));
    EXPECT_EQ(ComputeOSSnapshot(m.Get()).OSName, "Windows 11");
}

TEST_F(Snapshot, ReplacingPublishesTheIdentityTexts) {
    ReplaceOSSnapshot(ComputeOSSnapshot(m.Get()));
    // The published name and version are the true ones, with edition and bitness, not the shorter
    // OSName.
    EXPECT_EQ(OsIdentity().name, "Windows 11 Pro x64");
    EXPECT_EQ(OsIdentity().version, "10.0.22631");
}

TEST_F(Snapshot, ProductKeyNeedsBinaryValue) {
    std::vector<std::uint8_t> blob(164, 0);
    m.registry.Set(RegRoot::LocalMachine, testing::kCv, "DigitalProductId", platform::MakeBinary(blob));
    EXPECT_EQ(GetWindowsProductKey(m.registry, true), "BBBBB-BBBBB-BBBBB-BBBBB-BBBBB");
    // Stores the same bytes again under a string type, so only the registry type can account for
    // the different result.
    m.registry.Set(RegRoot::LocalMachine, testing::kCv, "DigitalProductId",
                   platform::RegValue{platform::RegType::String, blob});
    EXPECT_EQ(GetWindowsProductKey(m.registry, true), "");
}

}  // namespace
}  // namespace inventory
