/*
 * Gathers the Windows identity, settings and licence data into one record, data_, from a shared
 * version snapshot, the registry, the OS interface and WMI. RefreshSummary resets the record and
 * fills the version, product key and install data; RefreshDetails adds server, policy, suite,
 * update and user settings. Several fields are written more than once, with later sources
 * replacing earlier ones, so the order of the Read calls decides the result. Steps whose platform
 * interface is absent return early and leave their fields unchanged.
 */
#include "inventory/operating_system.h"

#include <charconv>
#include <cstdio>

#include "core/text.h"
#include "inventory/os/display_version.h"
#include "inventory/os/install_date.h"
#include "inventory/os/os_naming.h"
#include "inventory/os/os_snapshot.h"

namespace inventory {
namespace {

using platform::RegRoot;

constexpr std::string_view kPoliciesSystem = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr std::string_view kParentalUsers =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Parental Controls\\Users";

// The extended version record and the product information exist from Windows 2000 (5.0) on.
constexpr std::uint32_t kWindows2000Major = 5;

// Windows 8 is version 6.2; from there on the product key is encoded differently.
bool IsWindows8OrLater(std::uint32_t major, std::uint32_t minor) {
    // So 6.1 is false, while 6.2 and 10.0 are true.
    return major > 6 || (major == 6 && minor >= 2);
}

// Any stored value as text: strings as they are, integers in decimal.
std::optional<std::string> ValueAsText(const std::optional<platform::RegValue>& v) {
    // An absent value gives no result, while a value of an unhandled type gives an empty text. The
    // caller can thus keep its old value in the first case only.
    if (!v) {
        return std::nullopt;
    }
    switch (v->type) {
        case platform::RegType::String:
        case platform::RegType::ExpandString:
            return core::Utf16LeBytesToUtf8(v->data.data(), v->data.size());
        case platform::RegType::Dword:
        case platform::RegType::Qword: {
            std::uint64_t n = 0;
            // Builds the number from little-endian bytes: 02 00 00 00 gives 2. The limit of 8
            // bytes keeps the shift below 64, and shorter data is simply treated as having zero
            // upper bytes.
            for (std::size_t i = 0; i < v->data.size() && i < 8; ++i) {
                n |= static_cast<std::uint64_t>(v->data[i]) << (8 * i);
            }
            return std::to_string(n);
        }
        default:
            return std::string();
    }
}

// Whole-text decimal integer, else 0 (negative values wrap as the 32-bit property stores them).
std::uint32_t TextToIntDef(std::string_view text) {
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, value);
    // The range check is on the signed 32-bit range: "-1" is stored as 0xFFFFFFFF, while
    // "3000000000" gives 0. An empty text or trailing characters also give 0.
    if (r.ec != std::errc{} || r.ptr != end || value < INT32_MIN || value > INT32_MAX) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

}  // namespace

void TOrdex_TimeZone::RefreshData(TScanObjects s) {
    TOrdex_Component::RefreshData(s);
    SetDataAvailable(true);
}
void TOrdex_Internet::RefreshData(TScanObjects s) {
    TOrdex_Component::RefreshData(s);
    SetDataAvailable(true);
}
void TOrdex_LocaleInfo::RefreshData(TScanObjects s) {
    TOrdex_Component::RefreshData(s);
    SetDataAvailable(true);
}
void TOrdex_WEI::RefreshData(TScanObjects s) {
    TOrdex_Component::RefreshData(s);
    SetDataAvailable(true);
}

TOrdex_OperatingSystem::TOrdex_OperatingSystem(core::TComponent* owner, const platform::Platform& platform)
    : TOrdex_Component(owner, platform) {
    // Clear and RefreshSummary use the four sub-collectors without a null check, so they have to
    // be created here.
    timeZone_ = Create<TOrdex_TimeZone>(platform);
    timeZone_->SetName("TimeZone");
    internet_ = Create<TOrdex_Internet>(platform);
    internet_->SetName("Internet");
    localeInfo_ = Create<TOrdex_LocaleInfo>(platform);
    localeInfo_->SetName("LocaleInfo");
    wei_ = Create<TOrdex_WEI>(platform);
    wei_->SetName("WindowsExperienceIndex");
}

void TOrdex_OperatingSystem::Clear() {
    // Assigning a fresh record resets every gathered field at once, so a field added to TGathered
    // needs no line here. Options such as detectUpdates_ and disableWmi_ lie outside it and
    // survive.
    data_ = TGathered{};
    timeZone_->Clear();
    internet_->Clear();
    localeInfo_->Clear();
    wei_->Clear();
}

void TOrdex_OperatingSystem::GetInstalledSuitesStr(std::vector<std::string>& lines) const {
    static constexpr std::pair<const char*, TNTSuite> kLines[] = {
        {"Microsoft Small Business Server=%d", suSmallBusiness},
        {"Enterprise Edition/Advanced Server=%d", suEnterprise},
        {"Microsoft BackOffice Components=%d", suBackOffice},
        {"Communications=%d", suCommunications},
        {"Microsoft Small Business Server with the restrictive client license in force=%d",
         suSmallBusinessRestricted},
        {"Terminal Services=%d", suTerminal},
        {"Embedded NT=%d", suEmbeddedNT},
        {"Datacenter Edition/Datacenter Server=%d", suDataCenter},
        {"Web Edition=%d", suBlade},
        {"Storage Server=%d", suStorageServer},
        {"Compute Cluster Edition=%d", suComputeCluster},
        {"Home Server=%d", suHomeServer},
    };
    // Puts 1 or 0 in the place of "%d", giving for example "Terminal Services=1". Lines are
    // appended to what the caller passes in, and a suite that isn't installed still gets its line.
    // The single-user, personal and restricted embedded suites are recorded elsewhere but have no
    // line here.
    for (const auto& [format, suite] : kLines) {
        const std::string_view f = format;
        const auto at = f.find("%d");
        std::string line(f.substr(0, at));
        line += data_.installedSuites.Contains(suite) ? '1' : '0';
        line += f.substr(at + 2);
        lines.push_back(std::move(line));
    }
}

void TOrdex_OperatingSystem::RefreshData(TScanObjects scanObjects) {
    RefreshSummary(scanObjects);
    RefreshDetails();
}

void TOrdex_OperatingSystem::RefreshSummary(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    Clear();
    // The casts give the list one common pointer type, which the loop over a braced list needs.
    for (TOrdex_Component* sub :
         {static_cast<TOrdex_Component*>(timeZone_), static_cast<TOrdex_Component*>(internet_),
          static_cast<TOrdex_Component*>(localeInfo_), static_cast<TOrdex_Component*>(wei_)}) {
        sub->RefreshData(kAllScanObjects);
    }
    // Must come before ReadCurrentVersion, which compares the version numbers copied here with the
    // true ones.
    CopySnapshot();
    const OSSnapshotData& snapshot = OSSnapshot();
    // The encoding is chosen by the true Windows version, not the reported one, because a process
    // in compatibility mode may be told an older version.
    data_.productKey = GetWindowsProductKey(
        *Platform().registry, IsWindows8OrLater(snapshot.TrueMajorVersion, snapshot.TrueMinorVersion));
    ReadLastUpdateDates();
    ReadCurrentVersion();
    SetDataAvailable(true);
}

// Order matters in two places. ReadProductOptions comes before ReadVersionRecord, which may
// replace its product type, and the registry updates come before ReadWmi, which looks for updates
// only if none were found. Needs a prior RefreshSummary, since ReadMiscellaneous uses the detected
// Windows version.
void TOrdex_OperatingSystem::RefreshDetails() {
    ReadServerInfo();
    ReadProductOptions();
    ReadPolicies();
    if (detectUpdates_) {
        ReadRegistryUpdates();
    }
    ReadFolders();
    ReadMiscellaneous();
    ReadVersionRecord();
    if (!disableWmi_) {
        ReadWmi();
    }
    if (Platform().os) {
        if (const auto ci = Platform().os->CodeIntegrityOptions()) {
            data_.systemCodeIntegrity = *ci;
        }
    }
    const auto& reg = *Platform().registry;
    constexpr std::string_view kPersonalize =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    // A missing value doesn't compare equal to 0, so light is the default; dark needs a stored 0.
    // The system theme below follows the same rule.
    data_.appThemeMode =
        platform::ReadDword(reg, RegRoot::CurrentUser, kPersonalize, "AppsUseLightTheme") == 0u ? tmDark
                                                                                                : tmLight;
    data_.systemThemeMode =
        platform::ReadDword(reg, RegRoot::CurrentUser, kPersonalize, "SystemUsesLightTheme") == 0u ? tmDark
                                                                                                   : tmLight;
    SetDataAvailable(true);
}

void TOrdex_OperatingSystem::ReadServerInfo() {
    if (!Platform().os) {
        return;
    }
    if (const auto info = Platform().os->LocalServerInfo()) {
        data_.comment = info->comment;
        data_.flags = info->type;
        data_.licensedUsers = info->users;
        data_.usersPerLicense = info->licenses;
    }
}

void TOrdex_OperatingSystem::CopySnapshot() {
    const OSSnapshotData& s = OSSnapshot();
    data_.majorVersion = s.VersionInfo.major;
    data_.minorVersion = s.VersionInfo.minor;
    // Keeps the low 16 bits, because Windows 95 and 98 put the major and minor version in the
    // upper half. 0x040A08AE becomes 2222, while a build such as 19045 is unchanged.
    data_.buildNumber = s.VersionInfo.build & 0xFFFF;
    data_.csd = s.VersionInfo.csd;
    data_.os = s.OSVersion;
    data_.osName = s.OSName;
    data_.osEdition = s.OSEdition;
    data_.bits = s.SystemInfo.processorArchitecture == kArchitectureAmd64 ? 64 : 32;
    data_.updateBuildRevision = s.TrueBuildNumber;
}

void TOrdex_OperatingSystem::ReadLastUpdateDates() {
    auto* automation = Platform().automation;
    if (!automation) {
        return;
    }
    // Both dates from one object of the update service: creating it is the slow part.
    const std::vector<std::optional<double>> dates = automation->ReadDateProperties(
        "Microsoft.Update.AutoUpdate",
        {{"Results", "LastInstallationSuccessDate"}, {"Results", "LastSearchSuccessDate"}});
    // The results are matched by position to the two properties requested, so they are used only
    // if both slots are present. A date that couldn't be read keeps its current value.
    if (dates.size() == 2) {
        data_.lastUpdateInstall = dates[0].value_or(data_.lastUpdateInstall);
        data_.lastUpdateSearch = dates[1].value_or(data_.lastUpdateSearch);
    }
}

void TOrdex_OperatingSystem::ReadCurrentVersion() {
    const auto& reg = *Platform().registry;
    if (!reg.KeyExists(RegRoot::LocalMachine, kCurrentVersionKey)) {
        return;
    }
    // Writes to the target only if the value exists, so a missing entry keeps what an earlier step
    // stored there.
    const auto text = [&](std::string_view name, std::string& target) {
        if (auto v = platform::ReadString(reg, RegRoot::LocalMachine, kCurrentVersionKey, name)) {
            target = std::move(*v);
        }
    };
    text("RegisteredOrganization", data_.registeredOrg);
    text("RegisteredOwner", data_.registeredUser);
    text("CurrentType", data_.version);
    text("ProductID", data_.productId);
    // A plain key stored in the registry takes precedence over the one GetWindowsProductKey
    // returned in RefreshSummary.
    text("ProductKey", data_.productKey);
    text("BuildLab", data_.buildLab);
    // Read after BuildLab into the same field, so the longer form wins where both exist and the
    // short one remains as fallback.
    text("BuildLabEx", data_.buildLab);
    if (const auto ubr = platform::ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "UBR")) {
        data_.updateBuildRevision = *ubr;
    }
    text("ProductName", data_.productName);
    text("InstallationType", data_.installationType);
    text("DisplayVersion", data_.displayVersion);
    // The value passes through three steps: unpacking by type, conversion from DOS date and time
    // to a file time, then an optional shift to local time. A failure in the first two leaves
    // installDate alone, and ReadInstallDates below may still replace the result.
    if (const auto v = reg.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "FirstInstallDateTime")) {
        if (const auto packed = FirstInstallDateTimeValue(static_cast<std::uint32_t>(v->type), v->data)) {
            if (auto ft = DosDateTimeToFileTime(*packed)) {
                if (ConvertTimeToLocal() && Platform().os) {
                    ft = Platform().os->FileTimeToLocal(*ft);
                }
                data_.installDate = core::FileTimeToDateTime(*ft);
            }
        }
    }
    if (auto dvd = ValueAsText(reg.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "DVD_Region"))) {
        data_.dvdRegion = std::move(*dvd);
    }
    const OSSnapshotData& s = OSSnapshot();
    data_.trueWindowsVersion = s.TrueWindowsVersion;
    data_.trueWindowsName = s.TrueWindowsName;
    // Compares the true version with the one this process was told. If Windows reports 6.2 to a
    // process on 10.0, the texts differ and the flag is set.
    data_.compatibilityMode = !core::SameText(
        data_.trueWindowsVersion, VersionText(data_.majorVersion, data_.minorVersion, data_.buildNumber));
    // Needs the DisplayVersion text read above, which is passed in along with the true build, so
    // it can't move ahead of that read.
    data_.displayVersion = DisplayVersionForBuild(s.TrueBuildNumber, data_.displayVersion);
    ReadInstallDates();
}

// Applies the install date sources in rising priority: InstallTime replaces InstallDate, which
// replaces the FirstInstallDateTime result set by the caller. If InstallDate is missing or not
// convertible, the method stops and neither ReleaseId nor InstallTime is read.
void TOrdex_OperatingSystem::ReadInstallDates() {
    const auto& reg = *Platform().registry;
    const auto seconds = platform::ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "InstallDate");
    const auto date = seconds ? InstallDateFromSeconds(*seconds) : std::nullopt;
    if (!date) {
        return;
    }
    data_.installDate = *date;
    data_.releaseId =
        platform::ReadString(reg, RegRoot::LocalMachine, kCurrentVersionKey, "ReleaseId").value_or("");
    if (const auto v = reg.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "InstallTime")) {
        if (const auto ft = InstallTimeFileTime(static_cast<std::uint32_t>(v->type), v->data)) {
            data_.installDate = core::FileTimeToDateTime(*ft);
        }
    }
}

// The product type as the registry states it; the version record, read later, has the last word.
void TOrdex_OperatingSystem::ReadProductOptions() {
    const auto type =
        platform::ReadString(*Platform().registry, RegRoot::LocalMachine,
                             "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType");
    if (!type) {
        return;
    }
    // An unknown text leaves the product type unchanged. LanmanNT is the registry's word for a
    // domain controller; ReadVersionRecord may later turn it into a plain server.
    if (core::SameText(*type, "WinNT")) {
        data_.productType = ptWorkStation;
    } else if (core::SameText(*type, "ServerNT")) {
        data_.productType = ptServer;
    } else if (core::SameText(*type, "LanmanNT")) {
        data_.productType = ptAdvancedServer;
    }
}

void TOrdex_OperatingSystem::ReadPolicies() {
    const auto& reg = *Platform().registry;
    // A missing value counts as off, as only a stored 1 equals 1u. The same holds for
    // virtualization.
    data_.userAccountControl =
        platform::ReadDword(reg, RegRoot::LocalMachine, kPoliciesSystem, "EnableLUA") == 1u;
    data_.virtualization =
        platform::ReadDword(reg, RegRoot::LocalMachine, kPoliciesSystem, "EnableVirtualization") == 1u;
    // The subkeys are named by user SID. Those without the switch set to 1 are passed over, so the
    // list holds just the accounts with parental controls on.
    for (const std::string& sid : reg.EnumKeys(RegRoot::LocalMachine, kParentalUsers)) {
        const std::string key = std::string(kParentalUsers) + "\\" + sid;
        if (platform::ReadDword(reg, RegRoot::LocalMachine, key, "Parental Controls On") != 1u) {
            continue;
        }
        std::optional<std::string> name;
        if (Platform().os) {
            // Tries the general account lookup first, then the local user list. If both fail, or
            // there is no OS interface, the SID text itself is listed so that the account isn't
            // lost.
            name = Platform().os->AccountNameOfSid(sid);
            if (!name) {
                name = Platform().os->LocalUserNameOfSid(sid);
            }
        }
        data_.parentalControls.push_back(name.value_or(sid));
    }
}

void TOrdex_OperatingSystem::ReadMiscellaneous() {
    const auto& reg = *Platform().registry;
    if (Platform().os) {
        for (const std::string& entry : Platform().os->EnvironmentStrings()) {
            std::string trimmed = core::Trim(entry);
            // Windows keeps hidden entries such as "=C:=C:\Work" for the current directory of each
            // drive. They start with "=" and aren't real variables, so they are dropped together
            // with blank entries.
            if (!trimmed.empty() && trimmed.front() != '=') {
                data_.environment.push_back(std::move(trimmed));
            }
        }
        // Windows always answers a language; 0 is a captured machine that did not say.
        if (const std::uint16_t langId = Platform().os->SystemDefaultLangId(); langId != 0) {
            char buf[16];
            // Formats as "$" and at least four lowercase hex digits: 0x0409 becomes "$0409" and
            // 0x0C0A becomes "$0c0a". A 16-bit value needs 6 bytes with the terminator, well
            // within the buffer.
            std::snprintf(buf, sizeof buf, "$%.4x", static_cast<unsigned>(langId));
            data_.languageId = buf;
        }
    }
    data_.machineGuid =
        platform::ReadString(reg, RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Cryptography", "MachineGUID")
            .value_or("");

    // Without a stored choice Windows 10 and 11 run with Game Mode on; the GameBar key alone (it
    // holds other Game Bar settings) says nothing about it.
    if (platform::ValueExists(reg, RegRoot::CurrentUser, "Software\\Microsoft\\GameBar",
                              "AutoGameModeEnabled")) {
        data_.gameMode = platform::ReadDword(reg, RegRoot::CurrentUser, "Software\\Microsoft\\GameBar",
                                             "AutoGameModeEnabled") == 1u;
    } else {
        // Depends on data_.os, which CopySnapshot sets during the summary.
        data_.gameMode = data_.os == osWin10 || data_.os == osWin11;
    }

    // The default holds unless a Debugger entry exists for taskmgr.exe. Windows starts the program
    // named there in its place, which is how replacement task managers register themselves.
    data_.taskManager = "taskmgr.exe";
    if (auto debugger = platform::ReadString(
            reg, RegRoot::LocalMachine,
            "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\taskmgr.exe",
            "Debugger")) {
        std::string d = *debugger;
        // Strips the quotes only when they enclose the whole text; a quoted path followed by
        // arguments stays as it is. The length test keeps a lone quote from counting as both ends.
        if (d.size() >= 2 && d.front() == '"' && d.back() == '"') {
            d = d.substr(1, d.size() - 2);
        }
        data_.taskManager = d;
    }

    // Looks for the Microsoft account of the current user by finding the stored identity that has
    // a subkey named after this process's user SID. The identity key's own name is the result.
    const std::string ownSid = Platform().os ? Platform().os->ProcessUserSid() : std::string();
    constexpr std::string_view kStored = ".DEFAULT\\Software\\Microsoft\\IdentityCRL\\StoredIdentities";
    for (const std::string& identity : reg.EnumKeys(RegRoot::Users, kStored)) {
        for (const std::string& sub : reg.EnumKeys(RegRoot::Users, std::string(kStored) + "\\" + identity)) {
            // With an unknown own SID nothing can match, and the search ends in the fallback
            // below.
            if (!ownSid.empty() && core::SameText(sub, ownSid)) {
                data_.liveId = identity;
                break;
            }
        }
        // The break above leaves only the inner loop; this one ends the outer loop, so the first
        // match is kept.
        if (!data_.liveId.empty()) {
            break;
        }
    }
    // Falls back to the first key in the user's own hive. If there is none either, the account
    // stays empty.
    if (data_.liveId.empty()) {
        const auto keys =
            reg.EnumKeys(RegRoot::CurrentUser, "SOFTWARE\\Microsoft\\IdentityCRL\\UserExtendedProperties");
        if (!keys.empty()) {
            data_.liveId = keys.front();
        }
    }
}

void TOrdex_OperatingSystem::ReadVersionRecord() {
    auto* os = Platform().os;
    if (!os) {
        return;
    }
    const auto basic = os->BasicVersion();
    // The basic record acts as a gate: the extended record is requested only on NT-based Windows
    // with major version 5 or higher. A failure at either step leaves the registry's product type
    // and the suites unchanged.
    if (!basic || basic->platformId != platform::kPlatformWin32Nt || basic->major < kWindows2000Major) {
        return;
    }
    const auto v = os->ExtendedVersion();
    if (!v) {
        return;
    }
    if (const auto info = os->ProductInfo(v->major, v->minor, v->servicePackMajor, v->servicePackMinor)) {
        data_.productInfo = *info;
    }
    // Replaces the type from ReadProductOptions; an unknown number keeps it.
    switch (v->productType) {
        case platform::kProductTypeWorkstation:
            data_.productType = ptWorkStation;
            break;
        case platform::kProductTypeDomainController:  // on these versions a domain controller is a server
        case platform::kProductTypeServer:
            data_.productType = ptServer;
            break;
        default:
            break;
    }
    using namespace platform;
    static constexpr std::pair<std::uint16_t, TNTSuite> kSuites[] = {
        {kSuiteSmallBusiness, suSmallBusiness},
        {kSuiteEnterprise, suEnterprise},
        {kSuiteBackOffice, suBackOffice},
        {kSuiteCommunications, suCommunications},
        {kSuiteTerminal, suTerminal},
        {kSuiteSmallBusinessRestricted, suSmallBusinessRestricted},
        {kSuiteEmbeddedNt, suEmbeddedNT},
        {kSuiteDataCenter, suDataCenter},
        {kSuiteSingleUserTs, suSingleUserTS},
        {kSuitePersonal, suPersonal},
        {kSuiteBlade, suBlade},
        {kSuiteEmbeddedRestricted, suEmbeddedRestricted},
        {kSuiteStorageServer, suStorageServer},
        {kSuiteComputeServer, suComputeCluster},
        {kSuiteWhServer, suHomeServer},
    };
    // One mask can carry several bits, and each known bit adds its suite. Bits outside the table
    // are ignored.
    for (const auto& [bit, suite] : kSuites) {
        if (v->suiteMask & bit) {
            data_.installedSuites.Add(suite);
        }
    }
    // The edition suites name the server product more precisely than the product type.
    if (v->suiteMask & kSuiteEnterprise) {
        data_.productType = ptAdvancedServer;
    }
    if (v->suiteMask & kSuiteDataCenter) {
        data_.productType = ptDataCenter;
    }
    if (v->suiteMask & kSuiteBlade) {
        data_.productType = ptWeb;
    }
    data_.spMajor = v->servicePackMajor;
    data_.spMinor = v->servicePackMinor;
}

void TOrdex_OperatingSystem::ReadWmi() {
    auto* wmi = Platform().wmi;
    if (!wmi) {
        return;
    }
    // WMI serves as a fallback for updates: it is asked only if detection is on and the list is
    // still empty.
    if (detectUpdates_ && data_.updates.empty()) {
        AddWmiUpdates();
    }
    if (const auto rows = wmi->QueryInstances("root\\CIMV2", "Win32_OperatingSystem");
        rows && !rows->empty()) {
        const auto& row = rows->front();
        // A missing or non-numeric property is stored as 0. If the query fails or returns no row,
        // both counts keep their earlier values.
        data_.numberOfLicensedUsers =
            TextToIntDef(platform::WmiValue(row, "NumberOfLicensedUsers").value_or(""));
        data_.numberOfUsers = TextToIntDef(platform::WmiValue(row, "NumberOfUsers").value_or(""));
    }
}

}  // namespace inventory
