/*
 * Collects what is known of one machine's operating system in a single record, data_, which the
 * accessors read back without asking the platform again. A refresh fills the record in two stages,
 * summary and details, with private Read helpers that each cover an area. Some helpers lean on
 * values stored earlier: the folder reader, for one, branches on the major version. The update and
 * folder readers append to their lists, so the record has to be reset between refreshes. Two
 * switches lie outside the record so that a reset leaves them alone.
 */
#pragma once
// Operating system: name, version, installation, product and update state.
#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "inventory/ordex_component.h"
#include "inventory/os/os_types.h"

namespace inventory {

// Parts of the operating-system area that the program refreshes but never shows; empty collectors.
class TOrdex_TimeZone : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;
    std::string ClassName() const override { return "TOrdex_TimeZone"; }
    void RefreshData(TScanObjects scanObjects) override;
    // Nothing to reset, as the class adds no fields to its base. The same holds for the three
    // collectors that follow; if one of them gains data, its Clear has to reset it, or values of
    // an earlier refresh would stay visible.
    void Clear() override {}
};
class TOrdex_Internet : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;
    std::string ClassName() const override { return "TOrdex_Internet"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override {}
};
class TOrdex_LocaleInfo : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;
    std::string ClassName() const override { return "TOrdex_LocaleInfo"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override {}
};
class TOrdex_WEI : public TOrdex_Component {
  public:
    using TOrdex_Component::TOrdex_Component;
    std::string ClassName() const override { return "TOrdex_WEI"; }
    void RefreshData(TScanObjects scanObjects) override;
    void Clear() override {}
};

class TOrdex_OperatingSystem : public TOrdex_Component {
  public:
    // The platform's os, wmi and automation parts are optional: what they answer stays empty without them.
    TOrdex_OperatingSystem(core::TComponent* owner, const platform::Platform& platform);

    std::string ClassName() const override { return "TOrdex_OperatingSystem"; }
    void RefreshData(TScanObjects scanObjects) override;
    // Summary: names, versions, install date and type, product id and key, registered user and
    // organisation, last update dates. Details: everything else (server, policies, updates,
    // folders, version record, WMI).
    void RefreshSummary(TScanObjects scanObjects) override;
    void RefreshDetails() override;
    void Clear() override;

    // Valid indexes run from 0 to UpdateCount() - 1; at() throws std::out_of_range beyond that, so
    // with an empty list even 0 throws. The reference points into the vector and must not be used
    // after a refresh or Clear has changed the list.
    const TUpdateRecord& GetUpdateRec(std::size_t index) const { return data_.updates.at(index); }
    std::uint32_t UpdateCount() const { return static_cast<std::uint32_t>(data_.updates.size()); }
    // Twelve "name=1/0" lines of suite membership, appended.
    void GetInstalledSuitesStr(std::vector<std::string>& lines) const;

    std::uint32_t MajorVersion() const { return data_.majorVersion; }
    std::uint32_t MinorVersion() const { return data_.minorVersion; }
    std::uint32_t BuildNumber() const { return data_.buildNumber; }
    // This and the other accessors that return a const reference hand out the member of data_
    // itself, not a copy. The content changes under the caller on the next refresh, so copy any
    // value that has to be kept.
    const std::string& CSD() const { return data_.csd; }
    TOSVersion OS() const { return data_.os; }
    const std::string& OSName() const { return data_.osName; }
    const std::string& OSEdition() const { return data_.osEdition; }
    std::uint8_t Bits() const { return data_.bits; }
    const std::string& TrueWindowsVersion() const { return data_.trueWindowsVersion; }
    const std::string& TrueWindowsName() const { return data_.trueWindowsName; }
    bool CompatibilityMode() const { return data_.compatibilityMode; }
    const std::string& DisplayVersion() const { return data_.displayVersion; }
    const std::string& ReleaseId() const { return data_.releaseId; }
    core::DateTime InstallDate() const { return data_.installDate; }
    const std::string& InstallationType() const { return data_.installationType; }
    const std::string& ProductName() const { return data_.productName; }
    const std::string& ProductID() const { return data_.productId; }
    const std::string& ProductKey() const { return data_.productKey; }
    const std::string& RegisteredUser() const { return data_.registeredUser; }
    const std::string& RegisteredOrg() const { return data_.registeredOrg; }
    core::DateTime LastUpdateInstall() const { return data_.lastUpdateInstall; }
    core::DateTime LastUpdateSearch() const { return data_.lastUpdateSearch; }
    const std::string& Version() const { return data_.version; }
    const std::string& BuildLab() const { return data_.buildLab; }
    std::uint32_t UpdateBuildRevision() const { return data_.updateBuildRevision; }
    const std::string& DVDRegion() const { return data_.dvdRegion; }
    const std::string& MachineGUID() const { return data_.machineGuid; }
    const std::string& LanguageID() const { return data_.languageId; }
    const std::string& Comment() const { return data_.comment; }
    // The text goes into the gathered record, so it is lost when Clear or a refresh puts the
    // defaults back; set it after the refresh.
    void SetComment(std::string value) { data_.comment = std::move(value); }
    std::uint32_t Flags() const { return data_.flags; }
    std::uint32_t LicensedUsers() const { return data_.licensedUsers; }
    std::uint32_t UsersPerLicense() const { return data_.usersPerLicense; }
    std::uint32_t NumberOfLicensedUsers() const { return data_.numberOfLicensedUsers; }
    std::uint32_t NumberOfUsers() const { return data_.numberOfUsers; }
    TNtProductType ProductType() const { return data_.productType; }
    TNTSuites InstalledSuites() const { return data_.installedSuites; }
    std::uint16_t ServicePackMajorVersion() const { return data_.spMajor; }
    std::uint16_t ServicePackMinorVersion() const { return data_.spMinor; }
    std::uint32_t ProductInfo() const { return data_.productInfo; }
    bool UserAccountControl() const { return data_.userAccountControl; }
    bool Virtualization() const { return data_.virtualization; }
    const std::vector<std::string>& ParentalControls() const { return data_.parentalControls; }
    bool GameMode() const { return data_.gameMode; }
    const std::string& TaskManager() const { return data_.taskManager; }
    const std::string& LiveID() const { return data_.liveId; }
    std::uint32_t SystemCodeIntegrity() const { return data_.systemCodeIntegrity; }
    TThemeMode AppThemeMode() const { return data_.appThemeMode; }
    TThemeMode SystemThemeMode() const { return data_.systemThemeMode; }
    const std::vector<std::string>& Environment() const { return data_.environment; }
    // The lines have the form "key=path", with an empty path where a folder was not found. Split
    // at the first '=': no key contains one, but a path may.
    const std::vector<std::string>& Folders() const { return data_.folders; }
    TOrdex_TimeZone* TimeZone() const { return timeZone_; }
    TOrdex_Internet* Internet() const { return internet_; }
    TOrdex_LocaleInfo* LocaleInfo() const { return localeInfo_; }
    TOrdex_WEI* WindowsExperienceIndex() const { return wei_; }
    bool DetectUpdatesAndHotfixes() const { return detectUpdates_; }
    void SetDetectUpdatesAndHotfixes(bool value) { detectUpdates_ = value; }
    bool DisableWMI() const { return disableWmi_; }
    void SetDisableWMI(bool value) { disableWmi_ = value; }

  private:
    void ReadServerInfo();
    void CopySnapshot();
    void ReadLastUpdateDates();
    void ReadCurrentVersion();
    void ReadInstallDates();
    void ReadProductOptions();
    void ReadPolicies();
    void ReadRegistryUpdates();
    // Tests data_.majorVersion, so the version has to be stored first. With the default of 0 it
    // would take the branches meant for versions below 5 and leave out the Programs64 and
    // Programs32 lines.
    void ReadFolders();
    void ReadMiscellaneous();
    void ReadVersionRecord();
    void ReadWmi();
    // Appends to the same list as ReadRegistryUpdates but does not look for ids already in it,
    // whereas the registry reader does so for its hotfix keys. The order of the two calls
    // therefore affects which records end up in the list.
    void AddWmiUpdates();

    TOrdex_TimeZone* timeZone_ = nullptr;
    TOrdex_Internet* internet_ = nullptr;
    TOrdex_LocaleInfo* localeInfo_ = nullptr;
    TOrdex_WEI* wei_ = nullptr;

    // Everything a refresh gathers. Clear puts back these defaults, and every refresh starts from
    // them, so nothing of an earlier refresh (perhaps of another machine) survives into the next.
    struct TGathered {
        std::uint32_t majorVersion = 0, minorVersion = 0, buildNumber = 0;
        std::string csd;
        TOSVersion os = osUnknown;
        std::string osName, osEdition;
        std::uint8_t bits = 32;
        std::string trueWindowsVersion, trueWindowsName;
        bool compatibilityMode = false;
        std::string displayVersion, releaseId;
        // Zero means that no date has been stored; check for it before formatting this date or the
        // two update dates below.
        core::DateTime installDate = 0;
        std::string installationType, productName, productId, productKey, registeredUser, registeredOrg;
        core::DateTime lastUpdateInstall = 0, lastUpdateSearch = 0;
        std::string version, buildLab;
        std::uint32_t updateBuildRevision = 0;
        std::string dvdRegion, machineGuid, languageId, comment;
        std::uint32_t flags = 0, licensedUsers = 0, usersPerLicense = 0;
        std::uint32_t numberOfLicensedUsers = 0, numberOfUsers = 0;
        TNtProductType productType = ptUnknown;
        TNTSuites installedSuites;
        std::uint16_t spMajor = 0, spMinor = 0;
        std::uint32_t productInfo = 0;
        bool userAccountControl = false, virtualization = false;
        std::vector<std::string> parentalControls;
        bool gameMode = false;
        std::string taskManager, liveId;
        std::uint32_t systemCodeIntegrity = 0;
        // Light is both a real mode and the starting value, so tmLight alone does not show that a
        // setting was found.
        TThemeMode appThemeMode = tmLight, systemThemeMode = tmLight;
        std::vector<std::string> environment, folders;
        TUpdates updates;
    };
    // Keeping the gathered values in one object lets a single assignment of a fresh TGathered
    // reset them. A new gathered value belongs in the struct, with an initialiser; as a separate
    // member it would carry its old content into the next refresh unless reset by hand.
    TGathered data_;
    // These two are choices of the caller rather than findings, so resetting data_ must not undo
    // them. By default update detection is off and WMI is not disabled.
    bool detectUpdates_ = false;
    bool disableWmi_ = false;
};

}  // namespace inventory
