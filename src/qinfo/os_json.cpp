/*
 * Writes an operating-system collector, and the identity part that collectors share, as JSON
 * members. Both public functions add to an object the caller has opened and close only the nested
 * objects and arrays they open themselves. Most enum values become text through tables indexed by
 * the enum's number, 32-bit counts are widened before they reach the writer, and a zero date
 * becomes an empty string. The operating-system writer ends with a nested snapshot read from
 * OSSnapshot(), not from the collector it was given.
 */
#include "qinfo/os_json.h"

#include <array>
#include <string_view>

#include "inventory/os/os_snapshot.h"

namespace qinfo {
namespace {

using namespace inventory;

// The position is the enum value, so names must stay in enumerator order: 0 gives osUnknown and 12
// gives osWin10. A name inserted in the middle shifts the text of every later version.
constexpr std::array<std::string_view, 18> kOsVersionNames = {
    "osUnknown", "os2K",   "osXP",     "os2K3",   "osVista", "os2K8",  "osSeven", "os2K8R2", "osWin8",
    "os2K12",    "osBlue", "os2K12R2", "osWin10", "os2K16",  "os2K19", "osWin11", "os2K22",  "os2K25"};
constexpr std::array<std::string_view, 6> kProductTypeNames = {
    "ptUnknown", "ptWorkStation", "ptServer", "ptAdvancedServer", "ptDataCenter", "ptWeb"};
// Each position doubles as the TNTSuite value tested in the suite loop below. Fewer names than
// kNTSuiteCount still compile and leave empty strings at the end, so a new suite needs its name
// here too.
constexpr std::array<std::string_view, inventory::kNTSuiteCount> kSuiteNames = {
    "suSmallBusiness",  "suEnterprise",     "suBackOffice",
    "suCommunications", "suTerminal",       "suSmallBusinessRestricted",
    "suEmbeddedNT",     "suDataCenter",     "suSingleUserTS",
    "suPersonal",       "suBlade",          "suEmbeddedRestricted",
    "suStorageServer",  "suComputeCluster", "suHomeServer"};

// The bound check covers values the table has no name for: with 18 OS names, 17 gives os2K25 and
// 18 gives a question mark instead of a read past the end.
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, unsigned index) {
    return index < N ? names[index] : std::string_view("?");
}

// Zero stands for no date, so the key stays in the output with an empty value rather than a date
// made from zero.
void Date(core::JsonWriter& json, std::string_view key, core::DateTime value) {
    json.String(key, value == 0 ? std::string() : core::FormatIsoDateTime(value));
}

// Widening to 64 bits keeps the top half of the range positive: 4294967295 stays that number,
// where a 32-bit signed cast would give -1.
std::int64_t U(std::uint32_t v) {
    return static_cast<std::int64_t>(v);
}

}  // namespace

// SessionID and Session appear twice without clashing, because the second pair sits inside the
// nested StorageInfo object.
void WriteIdentity(core::JsonWriter& json, const TOrdex_Component& c) {
    const auto& s = c.StorageInfo();
    json.String("_About", c.AboutText());
    json.String("_Refresh", c.RefreshText());
    json.Bool("LiveData", c.LiveData());
    json.Bool("DataAvailable", c.DataAvailable());
    // The braces accept only a conversion that cannot lose a value, so an unsigned 64-bit source
    // would stop compiling here.
    json.Number("DataVersionNumber", std::int64_t{c.DataVersionNumber()});
    json.String("LoggedUser", c.LoggedUser());
    json.String("SID", c.SID());
    json.String("Session", SessionTypesText(c.Session()));
    json.Number("SessionID", U(c.SessionID()));
    json.BeginObject("StorageInfo");
    json.String("OSName", s.OSName);
    json.String("OSVersion", s.OSVersion);
    json.String("CSVersion", s.CSVersion);
    json.String("CSName", s.CSName);
    json.Number("SessionID", U(s.SessionID));
    json.String("Session", s.Session);
    json.String("IP", s.IP);
    json.Number("EXEBits", std::int64_t{s.EXEBits});
    json.EndObject();
}

void WriteOperatingSystem(core::JsonWriter& json, const TOrdex_OperatingSystem& o) {
    json.Number("MajorVersion", U(o.MajorVersion()));
    json.Number("MinorVersion", U(o.MinorVersion()));
    json.Number("BuildNumber", U(o.BuildNumber()));
    json.String("CSD", o.CSD());
    json.String("OS", NameOf(kOsVersionNames, o.OS()));
    json.String("OSName", o.OSName());
    json.String("OSEdition", o.OSEdition());
    json.Number("Bits", std::int64_t{o.Bits()});
    json.String("TrueWindowsVersion", o.TrueWindowsVersion());
    json.String("TrueWindowsName", o.TrueWindowsName());
    json.Bool("CompatibilityMode", o.CompatibilityMode());
    json.String("DisplayVersion", o.DisplayVersion());
    json.String("ReleaseId", o.ReleaseId());
    Date(json, "InstallDate", o.InstallDate());
    json.String("InstallationType", o.InstallationType());
    json.String("ProductName", o.ProductName());
    json.String("ProductID", o.ProductID());
    json.String("ProductKey", o.ProductKey());
    json.String("RegisteredUser", o.RegisteredUser());
    json.String("RegisteredOrg", o.RegisteredOrg());
    Date(json, "LastUpdateInstall", o.LastUpdateInstall());
    Date(json, "LastUpdateSearch", o.LastUpdateSearch());
    json.String("Version", o.Version());
    json.String("BuildLab", o.BuildLab());
    json.Number("UpdateBuildRevision", U(o.UpdateBuildRevision()));
    json.String("DVDRegion", o.DVDRegion());
    json.String("MachineGUID", o.MachineGUID());
    json.String("LanguageID", o.LanguageID());
    json.String("Comment", o.Comment());
    json.Number("Flags", U(o.Flags()));
    json.Number("LicensedUsers", U(o.LicensedUsers()));
    json.Number("UsersPerLicense", U(o.UsersPerLicense()));
    json.Number("NumberOfLicensedUsers", U(o.NumberOfLicensedUsers()));
    json.Number("NumberOfUsers", U(o.NumberOfUsers()));
    json.String("ProductType", NameOf(kProductTypeNames, o.ProductType()));
    // The set is walked in enum order, so the names come out in table order; no suites gives an
    // empty list.
    std::vector<std::string> suites;
    for (unsigned i = 0; i < kSuiteNames.size(); ++i) {
        if (o.InstalledSuites().Contains(static_cast<TNTSuite>(i))) {
            suites.emplace_back(kSuiteNames[i]);
        }
    }
    json.Strings("InstalledSuites", suites);
    std::vector<std::string> suiteLines;
    o.GetInstalledSuitesStr(suiteLines);
    json.Strings("InstalledSuitesStr", suiteLines);
    json.Number("ServicePackMajorVersion", std::int64_t{o.ServicePackMajorVersion()});
    json.Number("ServicePackMinorVersion", std::int64_t{o.ServicePackMinorVersion()});
    json.Number("ProductInfo", U(o.ProductInfo()));
    json.Bool("UserAccountControl", o.UserAccountControl());
    json.Bool("Virtualization", o.Virtualization());
    json.Strings("ParentalControls", o.ParentalControls());
    json.Bool("GameMode", o.GameMode());
    json.String("TaskManager", o.TaskManager());
    json.String("LiveID", o.LiveID());
    json.Number("SystemCodeIntegrity", U(o.SystemCodeIntegrity()));
    // Any value other than tmDark is reported as tmLight, so a third mode would need its own
    // branch here and in the next line.
    json.String("AppThemeMode", o.AppThemeMode() == tmDark ? "tmDark" : "tmLight");
    json.String("SystemThemeMode", o.SystemThemeMode() == tmDark ? "tmDark" : "tmLight");
    json.Strings("Environment", o.Environment());
    json.Strings("Folders", o.Folders());
    json.Bool("DetectUpdatesAndHotfixes", o.DetectUpdatesAndHotfixes());
    json.Bool("DisableWMI", o.DisableWMI());
    json.Number("UpdateCount", U(o.UpdateCount()));
    json.BeginArray("Updates");
    for (std::uint32_t i = 0; i < o.UpdateCount(); ++i) {
        const auto& u = o.GetUpdateRec(i);
        json.BeginObject();
        json.String("ID", u.ID);
        json.String("InstallDate", u.InstallDate);
        json.String("InstalledBy", u.InstalledBy);
        json.String("Description", u.Description);
        json.String("SPInEffect", u.SPInEffect);
        json.String("Comment", u.Comment);
        json.EndObject();
    }
    json.EndArray();
    const auto& s = OSSnapshot();
    json.BeginObject("Snapshot");
    json.String("OSName", s.OSName);
    json.String("OSEdition", s.OSEdition);
    // OSVersion and TrueOSVersion are table names such as osWin11 here, while the OSVersion that
    // WriteIdentity puts in StorageInfo is passed on as text.
    json.String("OSVersion", NameOf(kOsVersionNames, s.OSVersion));
    json.String("TrueWindowsVersion", s.TrueWindowsVersion);
    json.String("TrueOSVersion", NameOf(kOsVersionNames, s.TrueOSVersion));
    json.String("TrueWindowsName", s.TrueWindowsName);
    json.Bool("CompatibilityMode", s.CompatibilityMode);
    json.String("BuildLab", s.BuildLab);
    json.String("ProductName", s.ProductName);
    json.String("InstallationType", s.InstallationType);
    json.Number("SessionID", U(s.SessionID));
    json.String("SessionTypes", SessionTypesText(s.SessionTypes));
    json.EndObject();
}

}  // namespace qinfo
