/*
 * Runs the operating system collector against a fake Windows 11 machine and compares what it
 * publishes. Name, version and build come from a snapshot held for the whole process, so it has to
 * be recomputed after the machine changes and before a collector is refreshed. The other values
 * come from the registry, system calls, WMI and the automation object. Many tests change one
 * source and refresh again, to show which source wins and what is left when one is silent. The
 * last ones compare complete collectors as text, to prove that nothing stale survives.
 */
#include "inventory/operating_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "inventory/os/install_date.h"
#include "inventory/os/os_snapshot.h"
#include "os_machine.h"

namespace inventory {
namespace {

using platform::MakeBinary;
using platform::MakeDword;
using platform::MakeQword;
using platform::MakeString;
using platform::RegRoot;
using testing::kCv;

// SetUp fills the machine before each test, so a test only states how it differs from a normal
// Windows 11.
class OsCollector : public ::testing::Test {
  protected:
    void SetUp() override { testing::FillWindows11(m); }
    // The snapshot is replaced first, because the collector takes its Windows identity from there;
    // otherwise it would describe an earlier machine. Each call also makes a new collector, and
    // the one before is destroyed. A reference returned earlier must not be used after the next
    // call.
    TOrdex_OperatingSystem& Refreshed() {
        ReplaceOSSnapshot(ComputeOSSnapshot(m.Get()));
        os = std::make_unique<TOrdex_OperatingSystem>(nullptr, m.Get());
        os->RefreshData(kAllScanObjects);
        return *os;
    }
    // Looks at the current collector, so Refreshed must have run before. The whole line has to
    // match, name and path together.
    bool HasFolder(const std::string& line) const {
        const auto& f = os->Folders();
        return std::find(f.begin(), f.end(), line) != f.end();
    }

    // Declared before the collector so that it is destroyed after it: the collector works with
    // pointers into this machine.
    platform::fake::FakePlatform m;
    std::unique_ptr<TOrdex_OperatingSystem> os;
};

TEST_F(OsCollector, SystemPageValues) {
    auto& o = Refreshed();
    EXPECT_TRUE(o.DataAvailable());
    EXPECT_EQ(o.TrueWindowsName(), "Windows 11 Pro x64");
    EXPECT_EQ(o.TrueWindowsVersion(), "10.0.22631");
    EXPECT_EQ(o.DisplayVersion(), "23H2");  // the build table beats the registry's "21H2"
    EXPECT_EQ(o.ReleaseId(), "2009");
    // The registry holds seconds since 1970. Divided by 86400 they are days, counted from day
    // 25569.
    EXPECT_DOUBLE_EQ(o.InstallDate(), 25569.0 + 1700000000.0 / 86400.0);
    EXPECT_EQ(o.InstallationType(), "Client");
    EXPECT_EQ(o.ProductID(), "00330-80000-00000-AA123");
    EXPECT_EQ(o.RegisteredUser(), "Erika Muster");
    EXPECT_EQ(o.RegisteredOrg(), "Muster GmbH");
    // No automation date is set on this machine, and 0 stands for an unknown date.
    EXPECT_EQ(o.LastUpdateInstall(), 0.0);
    // The record inherited from the component base gets the collector's full name, with the "x64"
    // at the end.
    EXPECT_EQ(o.StorageInfo().OSName, "Windows 11 Pro x64");
    EXPECT_EQ(o.StorageInfo().OSVersion, "10.0.22631");
}

TEST_F(OsCollector, VersionAndBuildValues) {
    auto& o = Refreshed();
    EXPECT_EQ(o.MajorVersion(), 10u);
    EXPECT_EQ(o.BuildNumber(), 22631u);
    EXPECT_EQ(o.OS(), osWin11);
    EXPECT_EQ(o.OSName(), "Windows 11");
    EXPECT_EQ(o.OSEdition(), "Professional");
    EXPECT_EQ(o.Bits(), 64);
    EXPECT_FALSE(o.CompatibilityMode());
    EXPECT_EQ(o.UpdateBuildRevision(), 3155u);
    EXPECT_EQ(o.BuildLab(), "22621.1.amd64fre.ni_release.220506-1250");
    EXPECT_EQ(o.Version(), "Multiprocessor Free");
    EXPECT_EQ(o.MachineGUID(), "2b5b9a8c-1111-2222-3333-444455556666");
    // The language is written as four hexadecimal digits after a dollar sign.
    EXPECT_EQ(o.LanguageID(), "$0407");
    EXPECT_EQ(o.Environment(), (std::vector<std::string>{"PATH=C:\\Windows", "TEMP=C:\\Temp"}));
    EXPECT_EQ(o.ProductType(), ptWorkStation);
    EXPECT_EQ(o.ProductInfo(), 48u);
}

// Without the revision value the collector reports the build number in its place, not 0.
TEST_F(OsCollector, UbrAbsentGivesTrueBuild) {
    m.registry.DeleteValue(RegRoot::LocalMachine, kCv, "UBR");
    EXPECT_EQ(Refreshed().UpdateBuildRevision(), 22631u);
}

// The key holds the values of the system page. Without it they are empty or 0, but the refresh
// still completes and marks its data as available.
TEST_F(OsCollector, MissingCurrentVersionKeyLeavesItsValuesEmpty) {
    m.registry.DeleteKey(RegRoot::LocalMachine, kCv);
    auto& o = Refreshed();
    EXPECT_EQ(o.TrueWindowsName(), "");
    EXPECT_EQ(o.DisplayVersion(), "");
    EXPECT_EQ(o.InstallDate(), 0.0);
    EXPECT_EQ(o.RegisteredUser(), "");
    EXPECT_TRUE(o.DataAvailable());
}

TEST_F(OsCollector, InstallDatePrecedence) {
    // The packed form counts years from 1980, so 43 is 2023; minutes and seconds are 0 and need no
    // term.
    const std::uint32_t dos = ((43u << 9 | 3u << 5 | 1u) << 16) | (8u << 11);  // 2023-03-01 08:00:00
    const core::DateTime dosDate = *core::EncodeDateTime({2023, 3, 1, 8, 0, 0, 0});
    // Stored as binary with two extra bytes, of which the reader must take the first four only.
    m.registry.Set(
        RegRoot::LocalMachine, kCv, "FirstInstallDateTime",
        MakeBinary({static_cast<std::uint8_t>(dos), static_cast<std::uint8_t>(dos >> 8),
                    static_cast<std::uint8_t>(dos >> 16), static_cast<std::uint8_t>(dos >> 24), 9, 9}));
    // A zero InstallDate counts as missing, and that lets FirstInstallDateTime take its turn.
    m.registry.Set(RegRoot::LocalMachine, kCv, "InstallDate", MakeDword(0));
    auto& o = Refreshed();
    // The tolerance of 1e-6 day is roughly a tenth of a second, room for the rounding of the
    // conversions.
    EXPECT_NEAR(o.InstallDate(), dosDate, 1e-6);
    EXPECT_EQ(o.ReleaseId(), "");  // read only together with a non-zero InstallDate

    const std::uint64_t ft = core::DateTimeToFileTime(*core::EncodeDateTime({2024, 5, 6, 7, 8, 9, 0}));
    m.registry.Set(RegRoot::LocalMachine, kCv, "InstallDate", MakeDword(1700000000));
    // All three values now exist, and InstallTime wins over the other two.
    m.registry.Set(RegRoot::LocalMachine, kCv, "InstallTime", MakeQword(ft));
    EXPECT_NEAR(Refreshed().InstallDate(), core::FileTimeToDateTime(ft), 1e-9);
}

// A ProductKey value in the registry is taken as it stands, even if it is not a full key, and
// replaces the one worked out from DigitalProductId.
TEST_F(OsCollector, StoredProductKeyReplacesDecodedOne) {
    m.registry.Set(RegRoot::LocalMachine, kCv, "DigitalProductId",
                   MakeBinary(std::vector<std::uint8_t>(164, 0)));
    EXPECT_EQ(Refreshed().ProductKey(), "BBBBB-BBBBB-BBBBB-BBBBB-BBBBB");
    m.registry.Set(RegRoot::LocalMachine, kCv, "ProductKey", MakeString("AAAAA-BBBBB"));
    EXPECT_EQ(Refreshed().ProductKey(), "AAAAA-BBBBB");
}

TEST_F(OsCollector, LastUpdateDatesFromTheAutomationObject) {
    // The fake finds a date by the object's name and the path of properties leading to it. Just
    // the installation date is set; the search date must stay 0 without disturbing it.
    m.automation.dates[platform::fake::FakeAutomation::Key(
        "Microsoft.Update.AutoUpdate", {"Results", "LastInstallationSuccessDate"})] = 45000.5;
    auto& o = Refreshed();
    EXPECT_EQ(o.LastUpdateInstall(), 45000.5);
    EXPECT_EQ(o.LastUpdateSearch(), 0.0);
    // Clear also empties the name that came from the snapshot, not just the values the collector
    // read itself.
    o.Clear();
    EXPECT_EQ(o.LastUpdateInstall(), 0.0);
    EXPECT_EQ(o.TrueWindowsName(), "");
}

// The product type of the version record, its suite bits, and the type the collector has to derive
// from both.
struct ProductTypeCase {
    std::uint8_t recordType;
    std::uint16_t suiteMask;
    TNtProductType expected;
};

class OsProductType : public OsCollector, public ::testing::WithParamInterface<ProductTypeCase> {};

TEST_P(OsProductType, FromRecordAndSuites) {
    m.os.version.productType = GetParam().recordType;
    m.os.version.suiteMask = GetParam().suiteMask;
    EXPECT_EQ(Refreshed().ProductType(), GetParam().expected);
}

// Record types 2 and 3 are both servers; the suites refine them. Several bits may be set at once
// and the strongest decides: 0x82 contains 0x2, yet 0x80 makes it a data center, and in 0x482 the
// bit 0x400 beats both.
INSTANTIATE_TEST_SUITE_P(Table, OsProductType,
                         ::testing::Values(ProductTypeCase{1, 0, ptWorkStation},
                                           ProductTypeCase{2, 0, ptServer}, ProductTypeCase{3, 0, ptServer},
                                           ProductTypeCase{3, 0x2, ptAdvancedServer},
                                           ProductTypeCase{3, 0x82, ptDataCenter},
                                           ProductTypeCase{3, 0x482, ptWeb}));

TEST_F(OsCollector, SuitesAndTheirText) {
    m.os.version.suiteMask = 0x1 | 0x10 | 0x100 | 0x8000;
    auto& o = Refreshed();
    EXPECT_TRUE(o.InstalledSuites().Contains(suSmallBusiness));
    EXPECT_TRUE(o.InstalledSuites().Contains(suSingleUserTS));
    EXPECT_FALSE(o.InstalledSuites().Contains(suEnterprise));
    std::vector<std::string> lines;
    o.GetInstalledSuitesStr(lines);
    // The text has a line for every suite, installed or not, as name=1 or name=0. The positions
    // are therefore fixed.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "Microsoft Small Business Server=1");
    EXPECT_EQ(lines[1], "Enterprise Edition/Advanced Server=0");
    EXPECT_EQ(lines[5], "Terminal Services=1");
    EXPECT_EQ(lines[11], "Home Server=1");
}

// The registry's product options step in when the system gives no version record. "LanmanNT" is
// reported as an advanced server.
TEST_F(OsCollector, ProductOptionsWhenNoVersionRecord) {
    m.os.versionAvailable = false;
    m.registry.Set(RegRoot::LocalMachine, "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType",
                   MakeString("LanmanNT"));
    EXPECT_EQ(Refreshed().ProductType(), ptAdvancedServer);
}

TEST_F(OsCollector, WmiValuesAndDisableWmi) {
    // The second number is not readable and must become 0 without affecting the first.
    m.wmi.Add("root\\CIMV2", "Win32_OperatingSystem",
              {{"NumberOfUsers", "3"}, {"NumberOfLicensedUsers", "x"}});
    auto& o = Refreshed();
    EXPECT_EQ(o.NumberOfUsers(), 3u);
    EXPECT_EQ(o.NumberOfLicensedUsers(), 0u);

    // The first refresh has already asked WMI, so its recorded queries are removed. Hotfix
    // detection is switched on to show that the WMI ban also covers that query.
    m.wmi.queries.clear();
    o.SetDisableWMI(true);
    o.SetDetectUpdatesAndHotfixes(true);
    o.RefreshData(kAllScanObjects);
    EXPECT_TRUE(m.wmi.queries.empty());
}

TEST_F(OsCollector, UpdatesFromRegistryHotfixesAndWmi) {
    // The ID comes from the last part of the path, and the two parts before it, product and
    // service pack, are joined to "Office SP2".
    m.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Updates\\Office\\SP2\\KB100", "Description",
                   MakeString("Office fix"));
    m.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Updates\\Office\\SP2\\KB100", "InstalledBy",
                   MakeString("admin"));
    const std::string hotfix = std::string(kCv) + "\\HotFix";
    // The ID is already known from the Updates key, and the comparison ignores case, so this entry
    // adds no second record.
    m.registry.Set(RegRoot::LocalMachine, hotfix + "\\kb100", "Installed", MakeDword(1));  // same ID: skipped
    // "Installed" is accepted as text as well as a number. The entry KB300 below has 0 and is left
    // out.
    m.registry.Set(RegRoot::LocalMachine, hotfix + "\\KB200", "Installed", MakeString("1"));
    m.registry.Set(RegRoot::LocalMachine, hotfix + "\\KB200", "Fix Description", MakeString("Two"));
    m.registry.Set(RegRoot::LocalMachine, hotfix + "\\KB300", "Installed", MakeDword(0));
    // This row would be a third record if WMI were asked in addition to the registry.
    m.wmi.Add("root\\CIMV2", "Win32_QuickFixEngineering",
              {{"HotFixID", "KB900"}, {"InstalledOn", "1/2/2024"}});

    auto& o = Refreshed();
    EXPECT_EQ(o.UpdateCount(), 0u);  // not asked for

    o.SetDetectUpdatesAndHotfixes(true);
    o.RefreshData(kAllScanObjects);
    ASSERT_EQ(o.UpdateCount(), 2u);  // the registry gave records: WMI is not asked
    EXPECT_EQ(o.GetUpdateRec(0), (TUpdateRecord{"KB100", "", "admin", "Office fix", "Office SP2", ""}));
    EXPECT_EQ(o.GetUpdateRec(1).ID, "KB200");
    EXPECT_EQ(o.GetUpdateRec(1).Description, "Two");
    o.RefreshData(kAllScanObjects);
    EXPECT_EQ(o.UpdateCount(), 2u);  // a second refresh does not repeat them
}

// The registry has no update records here, so the collector turns to WMI. The file time in
// InstalledOn becomes a date of ten characters, the word "null" becomes an empty text, and the row
// "File 1" is dropped.
TEST_F(OsCollector, WmiHotfixesFilteredAndConverted) {
    m.wmi.Add("root\\CIMV2", "Win32_QuickFixEngineering",
              {{"HotFixID", "KB5034441"},
               {"InstalledOn", "01DA4F3C8E7A0000"},
               {"Description", "Security Update"},
               {"InstalledBy", "null"},
               {"FixComments", ""}});
    m.wmi.Add("root\\CIMV2", "Win32_QuickFixEngineering", {{"HotFixID", "File 1"}});
    ReplaceOSSnapshot(ComputeOSSnapshot(m.Get()));
    // Built by hand rather than through Refreshed, because the switch has to be on before the
    // first refresh.
    TOrdex_OperatingSystem o(nullptr, m.Get());
    o.SetDetectUpdatesAndHotfixes(true);
    o.RefreshData(kAllScanObjects);
    ASSERT_EQ(o.UpdateCount(), 1u);
    EXPECT_EQ(o.GetUpdateRec(0).ID, "KB5034441");
    EXPECT_EQ(o.GetUpdateRec(0).InstallDate, QfeInstalledOnText("01DA4F3C8E7A0000", nullptr));
    EXPECT_EQ(o.GetUpdateRec(0).InstallDate.size(), 10u);
    EXPECT_EQ(o.GetUpdateRec(0).InstalledBy, "");
    EXPECT_EQ(o.GetUpdateRec(0).Description, "Security Update");
}

TEST_F(OsCollector, PoliciesParentalControlsTaskManagerLiveId) {
    const std::string pol = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
    m.registry.Set(RegRoot::LocalMachine, pol, "EnableLUA", MakeDword(1));
    // A setting counts as on when it is 1; the 2 here must read as off.
    m.registry.Set(RegRoot::LocalMachine, pol, "EnableVirtualization", MakeDword(2));
    const std::string pc = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Parental Controls\\Users\\";
    // The four users cover the ways to a name. The first is found through the account names, the
    // second through the local user names, the third in neither, so its SID is shown. The fourth
    // has the control switched off and is not listed.
    m.registry.Set(RegRoot::LocalMachine, pc + "S-1-5-21-1", "Parental Controls On", MakeDword(1));
    m.registry.Set(RegRoot::LocalMachine, pc + "S-1-5-21-2", "Parental Controls On", MakeDword(1));
    m.registry.Set(RegRoot::LocalMachine, pc + "S-1-5-21-3", "Parental Controls On", MakeDword(1));
    m.registry.Set(RegRoot::LocalMachine, pc + "S-1-5-21-4", "Parental Controls On", MakeDword(0));
    m.os.accountNames["S-1-5-21-1"] = "Kind";
    m.os.localUserNames["S-1-5-21-2"] = "Gast";
    // A debugger registered for taskmgr.exe is what starts in its place. The quotes around the
    // path are removed.
    m.registry.Set(RegRoot::LocalMachine, std::string(kCv) + "\\Image File Execution Options\\taskmgr.exe",
                   "Debugger", MakeString("\"C:\\Tools\\procexp.exe\""));
    // Two stored identities, of which the first belongs to another SID. The right one is
    // recognised by a subkey named after the SID of the process user, not by its position.
    m.registry.CreateKey(
        RegRoot::Users,
        ".DEFAULT\\Software\\Microsoft\\IdentityCRL\\StoredIdentities\\a@example.com\\S-1-5-99");
    m.registry.CreateKey(RegRoot::Users,
                         ".DEFAULT\\Software\\Microsoft\\IdentityCRL\\StoredIdentities\\me@example.com\\" +
                             m.os.processUserSid);
    auto& o = Refreshed();
    EXPECT_TRUE(o.UserAccountControl());
    EXPECT_FALSE(o.Virtualization());
    EXPECT_EQ(o.ParentalControls(), (std::vector<std::string>{"Kind", "Gast", "S-1-5-21-3"}));
    EXPECT_EQ(o.TaskManager(), "C:\\Tools\\procexp.exe");
    EXPECT_EQ(o.LiveID(), "me@example.com");
    o.RefreshData(kAllScanObjects);
    // The second refresh rebuilds the list; if it appended, there would be six entries.
    EXPECT_EQ(o.ParentalControls().size(), 3u);
}

// No stored identity exists on this machine, so the account name is taken from the key under the
// current user.
TEST_F(OsCollector, LiveIdFallsBackToUserExtendedProperties) {
    m.registry.CreateKey(RegRoot::CurrentUser,
                         "SOFTWARE\\Microsoft\\IdentityCRL\\UserExtendedProperties\\x@y.z");
    EXPECT_EQ(Refreshed().LiveID(), "x@y.z");
}

// An explicit value decides; without one the Windows version does. The steps build on each other,
// since the registry is not reset between them.
TEST_F(OsCollector, GameModeAndThemes) {
    const std::string gameBar = "Software\\Microsoft\\GameBar";
    EXPECT_TRUE(Refreshed().GameMode());  // no GameBar key: on for Windows 10/11
    m.registry.Set(RegRoot::CurrentUser, gameBar, "ShowStartupPanel", MakeDword(0));
    EXPECT_TRUE(Refreshed().GameMode());  // the key without the value: still the default
    m.registry.Set(RegRoot::CurrentUser, gameBar, "AutoGameModeEnabled", MakeDword(0));
    EXPECT_FALSE(Refreshed().GameMode());
    m.registry.Set(RegRoot::CurrentUser, gameBar, "AutoGameModeEnabled", MakeDword(1));
    EXPECT_TRUE(Refreshed().GameMode());
    m.os.version.major = 6;  // a version record of Windows 8.1: no Game Mode by default
    m.os.version.minor = 3;
    m.os.version.build = 9600;
    // The value 1 from the step above would still switch Game Mode on, so it has to go before the
    // version's default can show.
    m.registry.DeleteValue(RegRoot::CurrentUser, gameBar, "AutoGameModeEnabled");
    EXPECT_FALSE(Refreshed().GameMode());

    const std::string themes = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    // Still the collector of the last Refreshed call. Without any theme values the mode is light.
    EXPECT_EQ(os->AppThemeMode(), tmLight);
    m.registry.Set(RegRoot::CurrentUser, themes, "AppsUseLightTheme", MakeDword(0));
    m.registry.Set(RegRoot::CurrentUser, themes, "SystemUsesLightTheme", MakeDword(1));
    // Apps and system have separate values, set here to opposite modes so that a mix-up would
    // show. Refreshed has to come first, as the line after it reads the new collector.
    EXPECT_EQ(Refreshed().AppThemeMode(), tmDark);
    EXPECT_EQ(os->SystemThemeMode(), tmLight);
}

// The folder list is put together from several sources: the special folder with index 26 for
// AppData, the known folders for Programs64, and the registry for ProgramFiles.
TEST_F(OsCollector, FoldersOfTheOwnUser) {
    m.files.specialFolders[26] = "C:\\Users\\Tester\\AppData\\Roaming";
    m.os.knownFolders[platform::KnownFolder::ProgramFilesX64] = "C:\\Program Files";
    m.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                   MakeString("C:\\Program Files"));
    auto& o = Refreshed();
    EXPECT_TRUE(HasFolder("ProgramFiles=C:\\Program Files"));
    EXPECT_TRUE(HasFolder("AppData=C:\\Users\\Tester\\AppData\\Roaming"));
    // A folder that cannot be found keeps its line, with nothing after the equals sign.
    EXPECT_TRUE(HasFolder("Desktop="));
    EXPECT_TRUE(HasFolder("Programs64=C:\\Program Files"));
    EXPECT_TRUE(HasFolder("Programs32="));
    EXPECT_EQ(o.Folders().front(), "CommonFiles=");
    const auto count = o.Folders().size();
    o.RefreshData(kAllScanObjects);
    // The list is rebuilt at each refresh, so its length must not grow.
    EXPECT_EQ(o.Folders().size(), count);
}

TEST_F(OsCollector, FoldersOfAnotherLoggedOnUser) {
    // Anna is logged on, while the process runs under a different user. The system calls would
    // give the folders of the process user, so hers are read from the registry under her SID.
    m.environment.explorerAccounts[1] = {"Anna", "TESTPC"};
    m.environment.accountSids["Anna"] = "S-1-5-21-7";
    m.registry.Set(RegRoot::Users,
                   "S-1-5-21-7\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                   "Personal", MakeString("D:\\Anna\\Docs"));
    m.registry.Set(RegRoot::LocalMachine,
                   "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Common AppData",
                   MakeString("C:\\ProgramData"));
    auto& o = Refreshed();
    // If another user were found, the checks below would look at the wrong branch, so the test
    // stops here.
    ASSERT_EQ(o.LoggedUser(), "Anna");
    // The single registry value "Personal" feeds two lines, MyDocuments and Personal.
    EXPECT_TRUE(HasFolder("MyDocuments=D:\\Anna\\Docs"));
    EXPECT_TRUE(HasFolder("Personal=D:\\Anna\\Docs"));
    EXPECT_TRUE(HasFolder("CommonAppData=C:\\ProgramData"));
    // The known folders are not asked for another user, so the line is missing altogether instead
    // of being empty.
    EXPECT_FALSE(HasFolder("Programs64="));
}

TEST_F(OsCollector, ServerInfoAndCodeIntegrity) {
    m.os.serverInfo = platform::ServerInfo{"Buero", 0x1003, 5, 2};
    m.os.codeIntegrity = 0x2001;
    auto& o = Refreshed();
    EXPECT_EQ(o.Comment(), "Buero");
    EXPECT_EQ(o.Flags(), 0x1003u);
    EXPECT_EQ(o.LicensedUsers(), 5u);
    EXPECT_EQ(o.UsersPerLicense(), 2u);
    EXPECT_EQ(o.SystemCodeIntegrity(), 0x2001u);
    // The server stops answering. The same collector must go back to an empty comment and zero
    // flags.
    m.os.serverInfo.reset();
    o.RefreshData(kAllScanObjects);
    EXPECT_EQ(o.Comment(), "");
    EXPECT_EQ(o.Flags(), 0u);
}

// Every published value in one text, so that two collectors can be compared as a whole.
std::string AllValues(const TOrdex_OperatingSystem& o) {
    // Two tests below compare collectors through this text alone. A newly published value has to
    // be added here, or they will not notice when it goes stale.
    std::ostringstream out;
    // Each entry ends with a semicolon and each list with a line break, so an entry that slips
    // from one list into the next changes the text.
    const auto list = [&](const std::vector<std::string>& items) {
        for (const auto& item : items) {
            out << item << ';';
        }
        out << '\n';
    };
    // The enumerations are converted to int to be printed as numbers.
    out << o.MajorVersion() << ' ' << o.MinorVersion() << ' ' << o.BuildNumber() << ' ' << o.CSD() << '\n'
        << int{o.OS()} << ' ' << o.OSName() << ' ' << o.OSEdition() << ' ' << int{o.Bits()} << '\n'
        << o.TrueWindowsVersion() << ' ' << o.TrueWindowsName() << ' ' << o.CompatibilityMode() << '\n'
        << o.DisplayVersion() << ' ' << o.ReleaseId() << ' ' << o.InstallDate() << ' ' << o.InstallationType()
        << '\n'
        << o.ProductName() << ' ' << o.ProductID() << ' ' << o.ProductKey() << '\n'
        << o.RegisteredUser() << ' ' << o.RegisteredOrg() << '\n'
        << o.LastUpdateInstall() << ' ' << o.LastUpdateSearch() << '\n'
        << o.Version() << ' ' << o.BuildLab() << ' ' << o.UpdateBuildRevision() << ' ' << o.DVDRegion()
        << '\n'
        << o.MachineGUID() << ' ' << o.LanguageID() << ' ' << o.Comment() << '\n'
        << o.Flags() << ' ' << o.LicensedUsers() << ' ' << o.UsersPerLicense() << ' '
        << o.NumberOfLicensedUsers() << ' ' << o.NumberOfUsers() << '\n'
        << int{o.ProductType()} << ' ' << o.InstalledSuites().Mask() << ' ' << o.ServicePackMajorVersion()
        << ' ' << o.ServicePackMinorVersion() << ' ' << o.ProductInfo() << '\n'
        << o.UserAccountControl() << ' ' << o.Virtualization() << ' ' << o.GameMode() << '\n'
        << o.TaskManager() << ' ' << o.LiveID() << ' ' << o.SystemCodeIntegrity() << '\n'
        << int{o.AppThemeMode()} << ' ' << int{o.SystemThemeMode()} << '\n';
    list(o.ParentalControls());
    list(o.Environment());
    list(o.Folders());
    for (std::uint32_t i = 0; i < o.UpdateCount(); ++i) {
        const TUpdateRecord& u = o.GetUpdateRec(i);
        out << u.ID << ' ' << u.InstallDate << ' ' << u.InstalledBy << ' ' << u.Description << ' '
            << u.SPInEffect << ' ' << u.Comment << '\n';
    }
    return out.str();
}

// A server with everything filled in that a refresh reads.
void MakeRichServer(platform::fake::FakePlatform& m) {
    // Together with the data center suite in the next line this gives ptDataCenter, which a test
    // asserts before going on.
    m.os.version.productType = platform::kProductTypeServer;
    m.os.version.suiteMask = platform::kSuiteDataCenter | platform::kSuiteTerminal;
    m.os.version.servicePackMajor = 2;
    m.os.serverInfo = platform::ServerInfo{"Buero", 0x1003, 5, 2};
    m.os.codeIntegrity = 0x2001;
    m.registry.Set(RegRoot::LocalMachine, kCv, "DVD_Region", MakeDword(2));
    m.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                   "EnableLUA", MakeDword(1));
    // The one hotfix that makes up the update count of 1. It is listed only if the detection of
    // updates is switched on.
    m.registry.Set(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\HotFix\\KB1",
                   "Installed", MakeDword(1));
    m.automation.dates[platform::fake::FakeAutomation::Key("Microsoft.Update.AutoUpdate",
                                                           {"Results", "LastSearchSuccessDate"})] = 45000.5;
    m.wmi.Add("root\\CIMV2", "Win32_OperatingSystem", {{"NumberOfUsers", "3"}});
}

// A machine that answers nothing: no registry, no version record, no server, WMI or automation.
void MakeSilent(platform::fake::FakePlatform& m) {
    // Replaces the registry as a whole, with all its roots, and not just the values set by
    // MakeRichServer.
    m.registry = platform::fake::FakeRegistry();
    m.os.versionAvailable = false;
    m.os.serverInfo.reset();
    m.os.codeIntegrity.reset();
    m.os.productInfo.reset();
    m.os.environment.clear();
    m.wmi.classes.clear();
    m.automation.dates.clear();
}

// A collector that has seen a rich server is refreshed on a silent machine and compared with a new
// one that never saw the server. Any value the refresh forgets to reset makes the two texts
// differ.
TEST_F(OsCollector, RefreshKeepsNothingOfTheMachineBefore) {
    MakeRichServer(m);
    auto& o = Refreshed();
    o.SetDetectUpdatesAndHotfixes(true);
    o.RefreshData(kAllScanObjects);
    ASSERT_EQ(o.ProductType(), ptDataCenter);
    ASSERT_EQ(o.UpdateCount(), 1u);
    const std::string rich = AllValues(o);

    MakeSilent(m);
    // The snapshot still describes the rich server and must be replaced as well; otherwise both
    // collectors would publish its old identity.
    ReplaceOSSnapshot(ComputeOSSnapshot(m.Get()));
    o.RefreshData(kAllScanObjects);
    TOrdex_OperatingSystem fresh(nullptr, m.Get());
    // The switch is set as on the first collector, so the two differ in nothing but their past.
    fresh.SetDetectUpdatesAndHotfixes(true);
    fresh.RefreshData(kAllScanObjects);
    EXPECT_EQ(o.ProductType(), ptUnknown);  // neither the registry nor a version record names one
    EXPECT_EQ(AllValues(o), AllValues(fresh));
    // Guards the comparison above: had the machine not really changed, equal texts would prove
    // nothing.
    EXPECT_NE(AllValues(o), rich);
}

TEST_F(OsCollector, ClearEmptiesEveryValueAndKeepsTheSwitches) {
    MakeRichServer(m);
    auto& o = Refreshed();
    o.SetDetectUpdatesAndHotfixes(true);
    o.RefreshData(kAllScanObjects);
    o.Clear();
    // Never refreshed, so its text is the empty state that Clear must restore in full.
    const TOrdex_OperatingSystem untouched(nullptr, m.Get());
    EXPECT_EQ(AllValues(o), AllValues(untouched));
    // The switch is a setting and not data, and it is missing from the text, so it is checked
    // separately.
    EXPECT_TRUE(o.DetectUpdatesAndHotfixes());
}

// The accessors and the search by name must lead to the same objects. Refreshing the owner
// refreshes its parts too, since LocaleInfo has data without a call of its own.
TEST_F(OsCollector, SubCollectorsAreOwnedAndNamed) {
    auto& o = Refreshed();
    EXPECT_EQ(o.FindComponent("TimeZone"), o.TimeZone());
    EXPECT_EQ(o.FindComponent("WindowsExperienceIndex"), o.WindowsExperienceIndex());
    EXPECT_TRUE(o.LocaleInfo()->DataAvailable());
}

TEST_F(OsCollector, WorksWithoutTheOptionalPlatformParts) {
    // Computed from the complete machine, before the parts are taken away from the copy.
    ReplaceOSSnapshot(ComputeOSSnapshot(m.Get()));
    platform::Platform bare = m.Get();
    // These three parts may be null, unlike the network, without which construction fails. The
    // values of the registry must still arrive.
    bare.os = nullptr;
    bare.wmi = nullptr;
    bare.automation = nullptr;
    TOrdex_OperatingSystem o(nullptr, bare);
    o.RefreshData(kAllScanObjects);
    EXPECT_EQ(o.RegisteredUser(), "Erika Muster");
    EXPECT_TRUE(o.DataAvailable());
}

}  // namespace
}  // namespace inventory
