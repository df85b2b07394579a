// A captured machine handed over as "reg export" files only: the loader answers the operating-system
// calls the way that Windows would, as far as the exported keys tell it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "inventory/operating_system.h"
#include "inventory/os/os_snapshot.h"
#include "platform/capture/captured_machine.h"
#include "platform/capture/temp_folder.h"

namespace platform::capture {
namespace {

namespace fs = std::filesystem;

// Tests copy this one file into an empty folder. The sample's os.txt and WMI files stay behind, so
// the loader has to derive its answers from the registry keys.
const fs::path kSampleExport = fs::path(QUILLON_TEST_DATA) / "machines/win11-pro/registry/software.reg";

using testing::TempFolder;

// Keeps a collector together with the machine it reads. The machine lies on the heap so that its
// address stays the same when the struct is moved, and it is declared first so that it is
// destroyed after the collector.
struct Refreshed {
    std::unique_ptr<fake::FakePlatform> machine = std::make_unique<fake::FakePlatform>();
    std::unique_ptr<inventory::TOrdex_OperatingSystem> os;
};

// Loads, replaces the snapshot, then builds and refreshes the collector, in that order because
// each step reads the result of the one before. The snapshot is shared, so after two calls it
// describes the machine loaded last.
Refreshed Load(const std::string& folder) {
    Refreshed r;
    EXPECT_TRUE(capture::LoadCapturedMachine(*r.machine, folder));
    inventory::ReplaceOSSnapshot(inventory::ComputeOSSnapshot(r.machine->Get()));
    r.os = std::make_unique<inventory::TOrdex_OperatingSystem>(nullptr, r.machine->Get());
    r.os->RefreshData(inventory::kAllScanObjects);
    return r;
}

// Builds the text of an export with CRLF line ends. The values come without a final line break,
// which is added here, and the further text must start with a key line of its own, or its values
// would land in CurrentVersion.
std::string CurrentVersionExport(const std::string& values, const std::string& more = "") {
    return "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion]\r\n" +
           values + "\r\n" + more;
}

TEST(CapturedMachineRegistryOnly, SampleExportInEitherPlaceGivesItsWindows) {
    // The export may lie in a registry folder or directly in the capture folder. Joining the empty
    // placement gives the capture folder itself, which already exists, so creating it does
    // nothing.
    for (const char* placement : {"registry", ""}) {
        SCOPED_TRACE(std::string("placement: \"") + placement + "\"");
        TempFolder dir;
        fs::create_directories(dir.Path() / placement);
        fs::copy_file(kSampleExport, dir.Path() / placement / "software.reg");
        const Refreshed r = Load(dir.Str());
        const auto& os = *r.os;
        EXPECT_EQ(os.OSName(), "Windows 11");
        EXPECT_EQ(os.OSEdition(), "Professional");
        EXPECT_EQ(os.DisplayVersion(), "23H2");
        EXPECT_EQ(os.TrueWindowsVersion(), "10.0.22631");
        EXPECT_EQ(os.TrueWindowsName(), "Windows 11 Pro x64");
        EXPECT_FALSE(os.CompatibilityMode());
        EXPECT_EQ(os.ProductKey(), "VK7JG-NPHTM-C97JM-9MPGT-3V66T");
        EXPECT_EQ(os.ProductID(), "00330-80000-00000-AA123");
        // The fraction .826972 of a day is 19:50:50 and some tenths of a second. The tolerance of
        // 1e-6 day is about 0.09 second, so rounding the time to whole seconds would be noticed.
        EXPECT_NEAR(os.InstallDate(), 45246.826972, 1e-6);  // InstallTime, 2023-11-16 19:50:50 UTC
        EXPECT_EQ(os.ProductType(), inventory::ptWorkStation);
        // The shared snapshot must agree with the collector, since other code reads the name from
        // there.
        EXPECT_EQ(inventory::OSSnapshot().OSName, "Windows 11");

        // What the program itself would have read from the running system.
        const auto& m = *r.machine;
        // This call reports the build with the top four bits set, so a reader has to mask them off
        // to get 22631.
        EXPECT_EQ(m.os.NtVersion()->build, 0xF0000000u | 22631u);
        // The file version is derived as well: its first three parts are the Windows version and
        // the last is the update revision.
        EXPECT_EQ(m.versions.FileVersionOf("C:\\Windows\\system32\\kernel32.dll"),
                  (FileVersion{10, 0, 22631, 3147}));
        EXPECT_EQ(m.os.SystemDirectory(), "C:\\Windows\\system32");
    }
}

struct ExportCase {
    const char* what;
    // A std::string because the text is put together at run time; the other texts are literals.
    std::string exportText;
    const char* name;
    const char* edition;
    const char* trueVersion;
    // Uses the numbers of the Windows version call: 1 for a workstation, 2 for a domain
    // controller, 3 for a server. 0 is added here for a machine that reports no version.
    std::uint8_t productType;
};

TEST(CapturedMachineRegistryOnly, VersionNameAndEditionFromTheExportedValues) {
    const std::string productOptions =
        "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\ProductOptions]\r\n";
    // The cases show how the values are weighed. Text 6.3 beside build 19045 still yields 10.0,
    // while 6.3 beside build 9600 stays 6.3. A missing minor number counts as 0, as in the server
    // case. The product type comes from ProductOptions, in CurrentControlSet or in the control set
    // that Select names, and is 1 when neither exists. An unknown edition id costs the edition but
    // not the name or version.
    const ExportCase cases[] = {
        {"Windows 10 Home",
         CurrentVersionExport(
             "\"CurrentBuildNumber\"=\"19045\"\r\n\"CurrentMajorVersionNumber\"=dword:0000000a\r\n"
             "\"CurrentMinorVersionNumber\"=dword:00000000\r\n\"EditionID\"=\"Core\""),
         "Windows 10", "Home", "10.0.19045", 1},
        {"only the compatibility text 6.3 beside a Windows 10 build",
         CurrentVersionExport(
             "\"CurrentVersion\"=\"6.3\"\r\n\"CurrentBuild\"=\"19045\"\r\n\"EditionID\"=\"Core\""),
         "Windows 10", "Home", "10.0.19045", 1},
        {"Windows 8.1 from its version text",
         CurrentVersionExport("\"CurrentVersion\"=\"6.3\"\r\n\"CurrentBuildNumber\"=\"9600\"\r\n"
                              "\"EditionID\"=\"Professional\""),
         "Windows 8.1", "Professional", "6.3.9600", 1},
        {"server from ProductOptions",
         CurrentVersionExport(
             "\"CurrentBuildNumber\"=\"20348\"\r\n\"CurrentMajorVersionNumber\"=dword:0000000a\r\n"
             "\"EditionID\"=\"ServerStandard\"",
             productOptions + "\"ProductType\"=\"ServerNT\"\r\n"),
         "Windows Server 2022", "Standard Full", "10.0.20348", 3},
        {"domain controller in a whole-hive export (ControlSet001)",
         CurrentVersionExport(
             "\"CurrentBuildNumber\"=\"17763\"\r\n\"CurrentMajorVersionNumber\"=dword:0000000a",
             "[HKEY_LOCAL_MACHINE\\SYSTEM\\Select]\r\n\"Current\"=dword:00000001\r\n\r\n"
             "[HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001\\Control\\ProductOptions]\r\n"
             "\"ProductType\"=\"LanmanNT\"\r\n"),
         "Windows Server 2019", "", "10.0.17763", 2},
        {"unknown edition id gives no product information",
         CurrentVersionExport(
             "\"CurrentBuildNumber\"=\"22631\"\r\n\"CurrentMajorVersionNumber\"=dword:0000000a\r\n"
             "\"EditionID\"=\"SomethingNew\""),
         "Windows 11", "", "10.0.22631", 1},
        {"no CurrentVersion key: nothing is made up",
         "REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Cryptography]\r\n\"MachineGuid\"="
         "\"x\"\r\n",
         "", "", "", 0},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        // Each case gets a new folder, so no keys of an earlier case can be found. The file name
        // does not have to be that of a hive.
        dir.Write("export.reg", c.exportText);
        const Refreshed r = Load(dir.Str());
        EXPECT_EQ(r.os->OSName(), c.name);
        EXPECT_EQ(r.os->OSEdition(), c.edition);
        EXPECT_EQ(r.os->TrueWindowsVersion(), c.trueVersion);
        // Without a version to derive, the version call answers nothing at all.
        const auto version = r.machine->os.ExtendedVersion();
        // The answer is empty when no version could be derived, and reading its product type then
        // would be invalid, so 0 takes its place.
        EXPECT_EQ(version ? version->productType : 0, c.productType);
    }
}

TEST(CapturedMachineRegistryOnly, WindowsDirectoryFollowsSystemRoot) {
    TempFolder dir;
    // The path is escaped twice, once for C++ and once for the export format, so the loader sees
    // D:\WIN. The revision 0xF00 is 3840 and reappears as the last part of the file version.
    dir.Write("registry/a.reg",
              CurrentVersionExport("\"SystemRoot\"=\"D:\\\\WIN\"\r\n\"CurrentBuildNumber\"=\"19045\"\r\n"
                                   "\"CurrentMajorVersionNumber\"=dword:0000000a\r\n"
                                   "\"UBR\"=dword:00000f00"));
    fake::FakePlatform m;
    ASSERT_TRUE(capture::LoadCapturedMachine(m, dir.Str()));
    EXPECT_EQ(m.environment.WindowsDirectory(), "D:\\WIN");
    EXPECT_EQ(m.versions.FileVersionOf("D:\\WIN\\system32\\kernel32.dll"),
              (FileVersion{10, 0, 19045, 0xF00}));
    // The derived kernel32 must exist in the stated directory alone. An answer for the usual C:
    // path would mean that the directory was not followed.
    EXPECT_EQ(m.versions.FileVersionOf("C:\\Windows\\system32\\kernel32.dll"), std::nullopt);
}

TEST(CapturedMachineRegistryOnly, PresentOsTextWins) {
    // The os.txt of the sample machine names a kernel32 of build 22621; the registry would say 22631.
    fake::FakePlatform sample;
    ASSERT_TRUE(capture::LoadCapturedMachine(sample, std::string(QUILLON_TEST_DATA) + "/machines/win11-pro"));
    // The file of the sample folder says 22621, so this number can't have come from its registry
    // keys.
    EXPECT_EQ(sample.versions.FileVersionOf("C:\\Windows\\system32\\kernel32.dll")->build, 22621);

    // Beside the Windows 11 export, an os.txt that reports Windows 10 Home decides the answers.
    TempFolder dir;
    fs::create_directories(dir.Path() / "registry");
    fs::copy_file(kSampleExport, dir.Path() / "registry" / "software.reg");
    // Here each fact contradicts the export beside it, so a single answer taken from the registry
    // would show up as Windows 11, Professional or build 22631.
    dir.Write("os.txt",
              "version.major=10\nversion.minor=0\nversion.build=19045\nversion.platformId=2\n"
              "version.productType=1\nproductInfo=101\nsystem.architecture=9\n"
              "ntVersion.major=10\nntVersion.minor=0\nntVersion.build=19045\n");
    const Refreshed r = Load(dir.Str());
    EXPECT_EQ(r.os->OSName(), "Windows 10");
    EXPECT_EQ(r.os->OSEdition(), "Home");
    EXPECT_EQ(r.os->TrueWindowsVersion(), "10.0.19045");

    // An os.txt without version lines means the calls gave nothing: still no derived answers.
    TempFolder bare;
    fs::copy_file(kSampleExport, bare.Path() / "software.reg");
    // What counts is that the file exists, not what it contains: one unrelated line is enough to
    // switch off the deriving from the registry.
    bare.Write("os.txt", "userName=Erika\n");
    fake::FakePlatform m;
    ASSERT_TRUE(capture::LoadCapturedMachine(m, bare.Str()));
    // The three calls answer with no value instead of zeros, so a caller can tell a failed call
    // from a real version.
    EXPECT_FALSE(m.os.ExtendedVersion().has_value());
    EXPECT_EQ(m.os.ProductInfo(10, 0, 0, 0), std::nullopt);
    EXPECT_EQ(m.os.NtVersion(), std::nullopt);
}

}  // namespace
}  // namespace platform::capture
