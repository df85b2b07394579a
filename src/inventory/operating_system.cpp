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

// Any stored value as text: strings as they are, integers in decimal.
std::optional<std::string> ValueAsText(const std::optional<platform::RegValue>& v) {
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
    folders_.clear();
    parentalControls_.clear();
    updates_.clear();
    timeZone_->Clear();
    internet_->Clear();
    localeInfo_->Clear();
    wei_->Clear();
    displayVersion_.clear();
    systemCodeIntegrity_ = 0;
    gameMode_ = false;
    lastUpdateInstall_ = 0;
    lastUpdateSearch_ = 0;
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
    for (const auto& [format, suite] : kLines) {
        const std::string_view f = format;
        const auto at = f.find("%d");
        std::string line(f.substr(0, at));
        line += installedSuites_.Has(suite) ? '1' : '0';
        line += f.substr(at + 2);
        lines.push_back(std::move(line));
    }
}

void TOrdex_OperatingSystem::RefreshData(TScanObjects scanObjects) {
    TOrdex_Component::RefreshData(scanObjects);
    folders_.clear();
    for (TOrdex_Component* sub :
         {static_cast<TOrdex_Component*>(timeZone_), static_cast<TOrdex_Component*>(internet_),
          static_cast<TOrdex_Component*>(localeInfo_), static_cast<TOrdex_Component*>(wei_)}) {
        sub->RefreshData(kAllScanObjects);
    }
    ReadServerInfo();
    CopySnapshot();
    productKey_ = GetWindowsProductKey(
        *Platform().registry, OSSnapshot().TrueMajorVersion > 6 ||
                                  (OSSnapshot().TrueMajorVersion == 6 && OSSnapshot().TrueMinorVersion >= 2));
    ReadLastUpdateDates();
    ReadCurrentVersion();
    ReadProductOptions();
    ReadPolicies();
    updates_.clear();  // rebuilt on every refresh so records never repeat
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
            systemCodeIntegrity_ = *ci;
        }
    }
    const auto& reg = *Platform().registry;
    constexpr std::string_view kPersonalize =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    appThemeMode_ = platform::ReadDword(reg, RegRoot::CurrentUser, kPersonalize, "AppsUseLightTheme") == 0u
                        ? tmDark
                        : tmLight;
    systemThemeMode_ =
        platform::ReadDword(reg, RegRoot::CurrentUser, kPersonalize, "SystemUsesLightTheme") == 0u ? tmDark
                                                                                                   : tmLight;
    SetDataAvailable(true);
}

void TOrdex_OperatingSystem::ReadServerInfo() {
    comment_.clear();
    flags_ = licensedUsers_ = usersPerLicense_ = 0;
    if (!Platform().os) {
        return;
    }
    if (const auto info = Platform().os->LocalServerInfo()) {
        comment_ = info->comment;
        flags_ = info->type;
        licensedUsers_ = info->users;
        usersPerLicense_ = info->licenses;
    }
}

void TOrdex_OperatingSystem::CopySnapshot() {
    const OSSnapshotData& s = OSSnapshot();
    majorVersion_ = s.VersionInfo.major;
    minorVersion_ = s.VersionInfo.minor;
    buildNumber_ = s.VersionInfo.build & 0xFFFF;
    csd_ = s.VersionInfo.csd;
    os_ = s.OSVersion;
    osName_ = s.OSName;
    osEdition_ = s.OSEdition;
    displayVersion_.clear();
    gameMode_ = false;
    bits_ = s.SystemInfo.processorArchitecture == kArchitectureAmd64 ? 64 : 32;
    registeredUser_.clear();
    registeredOrg_.clear();
    productId_.clear();
    productName_.clear();
    releaseId_.clear();
    updateBuildRevision_ = s.TrueBuildNumber;
}

void TOrdex_OperatingSystem::ReadLastUpdateDates() {
    auto* automation = Platform().automation;
    if (!automation) {
        return;
    }
    constexpr std::string_view kAutoUpdate = "Microsoft.Update.AutoUpdate";
    if (const auto d =
            automation->ReadDateProperty(kAutoUpdate, {"Results", "LastInstallationSuccessDate"})) {
        lastUpdateInstall_ = *d;
    }
    if (const auto d = automation->ReadDateProperty(kAutoUpdate, {"Results", "LastSearchSuccessDate"})) {
        lastUpdateSearch_ = *d;
    }
}

void TOrdex_OperatingSystem::ReadCurrentVersion() {
    const auto& reg = *Platform().registry;
    if (!reg.KeyExists(RegRoot::LocalMachine, kCurrentVersionKey)) {
        return;
    }
    const auto text = [&](std::string_view name, std::string& target) {
        if (auto v = platform::ReadString(reg, RegRoot::LocalMachine, kCurrentVersionKey, name)) {
            target = std::move(*v);
        }
    };
    text("RegisteredOrganization", registeredOrg_);
    text("RegisteredOwner", registeredUser_);
    text("CurrentType", version_);
    text("ProductID", productId_);
    text("ProductKey", productKey_);
    text("BuildLab", buildLab_);
    text("BuildLabEx", buildLab_);
    if (const auto ubr = platform::ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "UBR")) {
        updateBuildRevision_ = *ubr;
    }
    text("ProductName", productName_);
    text("InstallationType", installationType_);
    text("DisplayVersion", displayVersion_);
    if (const auto v = reg.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "FirstInstallDateTime")) {
        if (const auto packed = FirstInstallDateTimeValue(static_cast<std::uint32_t>(v->type), v->data)) {
            if (auto ft = DosDateTimeToFileTime(*packed)) {
                if (ConvertTimeToLocal() && Platform().os) {
                    ft = Platform().os->FileTimeToLocal(*ft);
                }
                installDate_ = core::FileTimeToDateTime(*ft);
            }
        }
    }
    if (auto dvd = ValueAsText(reg.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "DVD_Region"))) {
        dvdRegion_ = std::move(*dvd);
    }
    const OSSnapshotData& s = OSSnapshot();
    trueWindowsVersion_ = s.TrueWindowsVersion;
    trueWindowsName_ = s.TrueWindowsName;
    compatibilityMode_ =
        !core::SameText(trueWindowsVersion_, VersionText(majorVersion_, minorVersion_, buildNumber_));
    displayVersion_ = DisplayVersionForBuild(s.TrueBuildNumber, displayVersion_);
    ReadInstallDates();
}

void TOrdex_OperatingSystem::ReadInstallDates() {
    const auto& reg = *Platform().registry;
    const auto seconds = platform::ReadDword(reg, RegRoot::LocalMachine, kCurrentVersionKey, "InstallDate");
    const auto date = seconds ? InstallDateFromSeconds(*seconds) : std::nullopt;
    if (!date) {
        return;
    }
    installDate_ = *date;
    releaseId_ =
        platform::ReadString(reg, RegRoot::LocalMachine, kCurrentVersionKey, "ReleaseId").value_or("");
    if (const auto v = reg.ReadValue(RegRoot::LocalMachine, kCurrentVersionKey, "InstallTime")) {
        if (const auto ft = InstallTimeFileTime(static_cast<std::uint32_t>(v->type), v->data)) {
            installDate_ = core::FileTimeToDateTime(*ft);
        }
    }
}

void TOrdex_OperatingSystem::ReadProductOptions() {
    if (productType_ != ptUnknown) {
        return;
    }
    const auto type =
        platform::ReadString(*Platform().registry, RegRoot::LocalMachine,
                             "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType");
    if (!type) {
        return;
    }
    if (core::SameText(*type, "WinNT")) {
        productType_ = ptWorkStation;
    } else if (core::SameText(*type, "ServerNT")) {
        productType_ = ptServer;
    } else if (core::SameText(*type, "LanmanNT")) {
        productType_ = ptAdvancedServer;
    }
}

void TOrdex_OperatingSystem::ReadPolicies() {
    const auto& reg = *Platform().registry;
    userAccountControl_ = platform::ReadDword(reg, RegRoot::LocalMachine, kPoliciesSystem, "EnableLUA") == 1u;
    virtualization_ =
        platform::ReadDword(reg, RegRoot::LocalMachine, kPoliciesSystem, "EnableVirtualization") == 1u;
    parentalControls_.clear();  // rebuilt on every refresh so names never repeat
    for (const std::string& sid : reg.EnumKeys(RegRoot::LocalMachine, kParentalUsers)) {
        const std::string key = std::string(kParentalUsers) + "\\" + sid;
        if (platform::ReadDword(reg, RegRoot::LocalMachine, key, "Parental Controls On") != 1u) {
            continue;
        }
        std::optional<std::string> name;
        if (Platform().os) {
            name = Platform().os->AccountNameOfSid(sid);
            if (!name) {
                name = Platform().os->LocalUserNameOfSid(sid);
            }
        }
        parentalControls_.push_back(name.value_or(sid));
    }
}

void TOrdex_OperatingSystem::ReadMiscellaneous() {
    const auto& reg = *Platform().registry;
    environment_.clear();
    if (Platform().os) {
        for (const std::string& entry : Platform().os->EnvironmentStrings()) {
            std::string trimmed = core::Trim(entry);
            if (!trimmed.empty() && trimmed.front() != '=') {
                environment_.push_back(std::move(trimmed));
            }
        }
        char buf[16];
        std::snprintf(buf, sizeof buf, "$%.4x", static_cast<unsigned>(Platform().os->SystemDefaultLangId()));
        languageId_ = buf;
    }
    machineGuid_ =
        platform::ReadString(reg, RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Cryptography", "MachineGUID")
            .value_or("");

    // Without a stored choice Windows 10 and 11 run with Game Mode on; the GameBar key alone (it
    // holds other Game Bar settings) says nothing about it.
    if (platform::ValueExists(reg, RegRoot::CurrentUser, "Software\\Microsoft\\GameBar",
                              "AutoGameModeEnabled")) {
        gameMode_ = platform::ReadDword(reg, RegRoot::CurrentUser, "Software\\Microsoft\\GameBar",
                                        "AutoGameModeEnabled") == 1u;
    } else {
        gameMode_ = os_ == osWin10 || os_ == osWin11;
    }

    taskManager_ = "taskmgr.exe";
    if (auto debugger = platform::ReadString(
            reg, RegRoot::LocalMachine,
            "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\taskmgr.exe",
            "Debugger")) {
        std::string d = *debugger;
        if (d.size() >= 2 && d.front() == '"' && d.back() == '"') {
            d = d.substr(1, d.size() - 2);
        }
        taskManager_ = d;
    }

    liveId_.clear();
    const std::string ownSid = Platform().os ? Platform().os->ProcessUserSid() : std::string();
    constexpr std::string_view kStored = ".DEFAULT\\Software\\Microsoft\\IdentityCRL\\StoredIdentities";
    for (const std::string& identity : reg.EnumKeys(RegRoot::Users, kStored)) {
        for (const std::string& sub : reg.EnumKeys(RegRoot::Users, std::string(kStored) + "\\" + identity)) {
            if (!ownSid.empty() && core::SameText(sub, ownSid)) {
                liveId_ = identity;
                break;
            }
        }
        if (!liveId_.empty()) {
            break;
        }
    }
    if (liveId_.empty()) {
        const auto keys =
            reg.EnumKeys(RegRoot::CurrentUser, "SOFTWARE\\Microsoft\\IdentityCRL\\UserExtendedProperties");
        if (!keys.empty()) {
            liveId_ = keys.front();
        }
    }
}

void TOrdex_OperatingSystem::ReadVersionRecord() {
    auto* os = Platform().os;
    if (!os) {
        return;
    }
    const auto basic = os->BasicVersion();
    if (!basic || basic->platformId != 2 || basic->major <= 4) {
        return;
    }
    const auto v = os->ExtendedVersion();
    if (!v) {
        return;
    }
    if (const auto info = os->ProductInfo(v->major, v->minor, v->servicePackMajor, v->servicePackMinor)) {
        productInfo_ = *info;
    }
    switch (v->productType) {
        case 1:
            productType_ = ptWorkStation;
            break;
        case 2:  // a domain controller is a server
        case 3:
            productType_ = ptServer;
            break;
        default:
            break;
    }
    static constexpr std::pair<std::uint16_t, TNTSuite> kSuites[] = {
        {0x1, suSmallBusiness},    {0x2, suEnterprise},        {0x4, suBackOffice},
        {0x8, suCommunications},   {0x10, suTerminal},         {0x20, suSmallBusinessRestricted},
        {0x40, suEmbeddedNT},      {0x80, suDataCenter},       {0x100, suSingleUserTS},
        {0x200, suPersonal},       {0x400, suBlade},           {0x800, suEmbeddedRestricted},
        {0x2000, suStorageServer}, {0x4000, suComputeCluster}, {0x8000, suHomeServer},
    };
    installedSuites_ = {};
    for (const auto& [bit, suite] : kSuites) {
        if (v->suiteMask & bit) {
            installedSuites_.Add(suite);
        }
    }
    if (v->suiteMask & 0x2) {
        productType_ = ptAdvancedServer;
    }
    if (v->suiteMask & 0x80) {
        productType_ = ptDataCenter;
    }
    if (v->suiteMask & 0x400) {
        productType_ = ptWeb;
    }
    spMajor_ = v->servicePackMajor;
    spMinor_ = v->servicePackMinor;
}

void TOrdex_OperatingSystem::ReadWmi() {
    auto* wmi = Platform().wmi;
    if (!wmi) {
        return;
    }
    if (detectUpdates_ && updates_.empty()) {
        AddWmiUpdates();
    }
    if (const auto rows = wmi->QueryInstances("root\\CIMV2", "Win32_OperatingSystem");
        rows && !rows->empty()) {
        const auto& row = rows->front();
        numberOfLicensedUsers_ = TextToIntDef(platform::WmiValue(row, "NumberOfLicensedUsers").value_or(""));
        numberOfUsers_ = TextToIntDef(platform::WmiValue(row, "NumberOfUsers").value_or(""));
    }
}

}  // namespace inventory
