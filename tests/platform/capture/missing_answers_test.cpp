// A captured machine answers only what it holds: whatever the folder does not say reads as missing,
// never as the in-memory test machine's defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "inventory/logged_user.h"
#include "inventory/operating_system.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/temp_folder.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// A software export without a system export beside it. The registry-only cases take the build
// number 22631 from it.
const fs::path kSampleExport = fs::path(QUILLON_TEST_DATA) / "machines/win11-pro/registry/software.reg";

// The snapshot is replaced before the refresh, because it is held outside both objects and would
// otherwise still describe the machine of an earlier call. The replacement stays in place after
// the return.
std::string LanguageIdOf(fake::FakePlatform& m) {
    inventory::ReplaceOSSnapshot(inventory::ComputeOSSnapshot(m.Get()));
    inventory::TOrdex_OperatingSystem os(nullptr, m.Get());
    os.RefreshData(inventory::kAllScanObjects);
    return os.LanguageID();
}

// Shared by the tests whose folder names no user, computer, domain or language. Missing text reads
// as "" and a missing language as 0.
void ExpectNoIdentity(const fake::FakePlatform& m) {
    EXPECT_EQ(m.environment.UserName(), "");
    EXPECT_EQ(m.environment.ComputerName(), "");
    EXPECT_EQ(m.environment.MachineDomain(), "");
    EXPECT_EQ(m.os.ProcessUserSid(), "");
    EXPECT_EQ(m.os.SystemDefaultLangId(), 0);
}

// The version is present here, so an os.txt that was read successfully must still not bring back
// defaults for the keys it leaves out.
TEST(CapturedMachineMissingAnswers, AnOsTextWithoutIdentityLeavesItEmpty) {
    TempFolder dir;
    dir.Write("os.txt", "version.major=10\nversion.minor=0\nversion.build=19045\n");
    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    ExpectNoIdentity(m);
    EXPECT_EQ(m.environment.WindowsDirectory(), "");
    EXPECT_EQ(m.os.SystemDirectory(), "");
    EXPECT_EQ(m.os.NativeSystemInfo().numberOfProcessors, 0u);
    // Language 0 means unknown and gives an empty text, not "$0000".
    EXPECT_EQ(LanguageIdOf(m), "");
    // The logged-on user falls back to the process's user, which the folder does not name either.
    EXPECT_EQ(inventory::LoggedUserOfSession(m.registry, m.environment, 0xFFFFFFFFu), "");
}

// Unlike a partial os.txt, an empty folder leaves no version record at all: both version calls
// report failure, and the major version falls to 0.
TEST(CapturedMachineMissingAnswers, AnEmptyFolderAnswersNoVersionAtAll) {
    TempFolder dir;
    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    ExpectNoIdentity(m);
    EXPECT_FALSE(m.os.ExtendedVersion().has_value());
    EXPECT_FALSE(m.os.BasicVersion().has_value());
    EXPECT_EQ(m.environment.OsMajorVersion(), 0u);
}

TEST(CapturedMachineMissingAnswers, OsTextValuesAreTakenAsTheyStand) {
    TempFolder dir;
    dir.Write("os.txt", "version.major=6\nuserName=Erika\ncomputerName=DESKTOP-1\nlangId=1033\n");
    fake::FakePlatform m;
    ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
    EXPECT_EQ(m.environment.UserName(), "Erika");
    EXPECT_EQ(m.environment.ComputerName(), "DESKTOP-1");
    EXPECT_EQ(m.environment.OsMajorVersion(), 6u);
    // os.txt holds the language in decimal: 1033 is 0x409, shown as four hex digits after a dollar
    // sign.
    EXPECT_EQ(LanguageIdOf(m), "$0409");
}

// One folder without os.txt, and what must be read from its registry exports. An empty
// systemExport means that no system.reg is written.
struct RegistryOnlyCase {
    const char* what;
    std::string systemExport;  // REGEDIT4 lines after the header, beside the sample software export
    const char* computerName;
    std::uint16_t langId;
};

TEST(CapturedMachineMissingAnswers, RegistryExportsNameTheComputerAndLanguageOnlyWhenExported) {
    // In the whole-hive case Current is 2, so the name comes from ControlSet002 ("NEW") although
    // ControlSet001 holds one too. Language values are hex text: "0407" gives 0x0407. "German"
    // does not parse and "0000" parses to zero, and both end as 0, the same as a missing value.
    const RegistryOnlyCase cases[] = {
        {"no system export", "", "", 0},
        {"current control set",
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName]\r\n"
         "\"ComputerName\"=\"WS-0815\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\Language]\r\n"
         "\"Default\"=\"0407\"\r\n",
         "WS-0815", 0x0407},
        {"whole hive: the control set Select names",
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\Select]\r\n\"Current\"=dword:00000002\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\ComputerName\\ComputerName]\r\n"
         "\"ComputerName\"=\"OLD\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet002\\Control\\ComputerName\\ComputerName]\r\n"
         "\"ComputerName\"=\"NEW\"\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet002\\Control\\Nls\\Language]\r\n"
         "\"Default\"=\"040c\"\r\n",
         "NEW", 0x040C},
        {"a language that is no hex number or zero",
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\Language]\r\n"
         "\"Default\"=\"German\"\r\n",
         "", 0},
        {"a zero language",
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Nls\\Language]\r\n"
         "\"Default\"=\"0000\"\r\n",
         "", 0},
    };
    for (const RegistryOnlyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        // Created first because copy_file does not make the target's parent folders.
        fs::create_directories(dir.Path() / "registry");
        fs::copy_file(kSampleExport, dir.Path() / "registry" / "software.reg");
        // Skipping the file, instead of writing a bare header, tests a missing export and not an
        // empty one.
        if (!c.systemExport.empty()) {
            dir.Write("registry/system.reg", "REGEDIT4\r\n\r\n" + c.systemExport);
        }
        // A new fake per case, so a name or language loaded by one case cannot satisfy the next.
        fake::FakePlatform m;
        ASSERT_TRUE(LoadCapturedMachine(m, dir.Str()));
        EXPECT_EQ(m.environment.ComputerName(), c.computerName);
        EXPECT_EQ(m.os.SystemDefaultLangId(), c.langId);
        EXPECT_EQ(m.environment.UserName(), "");  // no export holds the process's user
        // The build is checked in each case, so an empty name or language cannot be explained by a
        // software export that failed to load.
        EXPECT_EQ(m.os.ExtendedVersion()->build, 22631u);
    }
}

}  // namespace
}  // namespace platform::capture
