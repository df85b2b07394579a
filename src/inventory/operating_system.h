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
    void Clear() override;

    const TUpdateRecord& GetUpdateRec(std::size_t index) const { return updates_.at(index); }
    std::uint32_t UpdateCount() const { return static_cast<std::uint32_t>(updates_.size()); }
    // Twelve "name=1/0" lines of suite membership, appended.
    void GetInstalledSuitesStr(std::vector<std::string>& lines) const;

    std::uint32_t MajorVersion() const { return majorVersion_; }
    std::uint32_t MinorVersion() const { return minorVersion_; }
    std::uint32_t BuildNumber() const { return buildNumber_; }
    const std::string& CSD() const { return csd_; }
    TOSVersion OS() const { return os_; }
    const std::string& OSName() const { return osName_; }
    const std::string& OSEdition() const { return osEdition_; }
    std::uint8_t Bits() const { return bits_; }
    const std::string& TrueWindowsVersion() const { return trueWindowsVersion_; }
    const std::string& TrueWindowsName() const { return trueWindowsName_; }
    bool CompatibilityMode() const { return compatibilityMode_; }
    const std::string& DisplayVersion() const { return displayVersion_; }
    const std::string& ReleaseId() const { return releaseId_; }
    core::DateTime InstallDate() const { return installDate_; }
    const std::string& InstallationType() const { return installationType_; }
    const std::string& ProductName() const { return productName_; }
    const std::string& ProductID() const { return productId_; }
    const std::string& ProductKey() const { return productKey_; }
    const std::string& RegisteredUser() const { return registeredUser_; }
    const std::string& RegisteredOrg() const { return registeredOrg_; }
    core::DateTime LastUpdateInstall() const { return lastUpdateInstall_; }
    core::DateTime LastUpdateSearch() const { return lastUpdateSearch_; }
    const std::string& Version() const { return version_; }
    const std::string& BuildLab() const { return buildLab_; }
    std::uint32_t UpdateBuildRevision() const { return updateBuildRevision_; }
    const std::string& DVDRegion() const { return dvdRegion_; }
    const std::string& MachineGUID() const { return machineGuid_; }
    const std::string& LanguageID() const { return languageId_; }
    const std::string& Comment() const { return comment_; }
    void SetComment(std::string value) { comment_ = std::move(value); }
    std::uint32_t Flags() const { return flags_; }
    std::uint32_t LicensedUsers() const { return licensedUsers_; }
    std::uint32_t UsersPerLicense() const { return usersPerLicense_; }
    std::uint32_t NumberOfLicensedUsers() const { return numberOfLicensedUsers_; }
    std::uint32_t NumberOfUsers() const { return numberOfUsers_; }
    TNtProductType ProductType() const { return productType_; }
    TNTSuites InstalledSuites() const { return installedSuites_; }
    std::uint16_t ServicePackMajorVersion() const { return spMajor_; }
    std::uint16_t ServicePackMinorVersion() const { return spMinor_; }
    std::uint32_t ProductInfo() const { return productInfo_; }
    bool UserAccountControl() const { return userAccountControl_; }
    bool Virtualization() const { return virtualization_; }
    const std::vector<std::string>& ParentalControls() const { return parentalControls_; }
    bool GameMode() const { return gameMode_; }
    const std::string& TaskManager() const { return taskManager_; }
    const std::string& LiveID() const { return liveId_; }
    std::uint32_t SystemCodeIntegrity() const { return systemCodeIntegrity_; }
    TThemeMode AppThemeMode() const { return appThemeMode_; }
    TThemeMode SystemThemeMode() const { return systemThemeMode_; }
    const std::vector<std::string>& Environment() const { return environment_; }
    const std::vector<std::string>& Folders() const { return folders_; }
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
    void ReadFolders();
    void ReadMiscellaneous();
    void ReadVersionRecord();
    void ReadWmi();
    void AddWmiUpdates();

    TOrdex_TimeZone* timeZone_ = nullptr;
    TOrdex_Internet* internet_ = nullptr;
    TOrdex_LocaleInfo* localeInfo_ = nullptr;
    TOrdex_WEI* wei_ = nullptr;

    std::uint32_t majorVersion_ = 0, minorVersion_ = 0, buildNumber_ = 0;
    std::string csd_;
    TOSVersion os_ = osUnknown;
    std::string osName_, osEdition_;
    std::uint8_t bits_ = 32;
    std::string trueWindowsVersion_, trueWindowsName_;
    bool compatibilityMode_ = false;
    std::string displayVersion_, releaseId_;
    core::DateTime installDate_ = 0;
    std::string installationType_, productName_, productId_, productKey_, registeredUser_, registeredOrg_;
    core::DateTime lastUpdateInstall_ = 0, lastUpdateSearch_ = 0;
    std::string version_, buildLab_;
    std::uint32_t updateBuildRevision_ = 0;
    std::string dvdRegion_, machineGuid_, languageId_, comment_;
    std::uint32_t flags_ = 0, licensedUsers_ = 0, usersPerLicense_ = 0;
    std::uint32_t numberOfLicensedUsers_ = 0, numberOfUsers_ = 0;
    TNtProductType productType_ = ptUnknown;
    TNTSuites installedSuites_;
    std::uint16_t spMajor_ = 0, spMinor_ = 0;
    std::uint32_t productInfo_ = 0;
    bool userAccountControl_ = false, virtualization_ = false;
    std::vector<std::string> parentalControls_;
    bool gameMode_ = false;
    std::string taskManager_, liveId_;
    std::uint32_t systemCodeIntegrity_ = 0;
    TThemeMode appThemeMode_ = tmLight, systemThemeMode_ = tmLight;
    std::vector<std::string> environment_, folders_;
    TUpdates updates_;
    bool detectUpdates_ = false;
    bool disableWmi_ = false;
};

}  // namespace inventory
