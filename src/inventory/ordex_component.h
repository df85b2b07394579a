#pragma once
// Base of every collector: one area of the machine, gathered on an explicit RefreshData and read
// through the collector's properties afterwards. The base carries who and where the data was
// gathered (user, session, identification record).
//
// Persistence of gathered data to storage files is not provided: nothing in the program saves or
// loads collector data, so the storage file name stays empty and LiveData stays true.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/component.h"
#include "inventory/scan_objects.h"
#include "inventory/session_types.h"
#include "inventory/storage_info.h"
#include "platform/platform.h"

namespace inventory {

inline constexpr std::string_view kSuiteName = "Ordex Inventory Components";
inline constexpr std::string_view kSuiteVersion = "16.0.0";
inline constexpr int kSuiteMajor = 16;
inline constexpr int kSuiteMinor = 0;

// first * 100 + second of a "major.minor.release" text; 0 when it has no "." or no numbers.
int DataVersionFromText(std::string_view version);

class TOrdex_Component : public core::TComponent {
  public:
    // The platform's registry, environment and network must be set; they outlive the collector.
    TOrdex_Component(core::TComponent* owner, const platform::Platform& platform);
    // A collector of the same session as `peer`, which found the session's user moments ago: it
    // takes that user instead of asking the system again.
    TOrdex_Component(core::TComponent* owner, const platform::Platform& platform,
                     const TOrdex_Component& peer);

    std::string ClassName() const override { return "TOrdex_Component"; }
    // "_About" and "_Refresh" are reachable by their published names.
    std::optional<std::string> GetStringProperty(std::string_view property) const override;

    // Gathers the area now. Every override calls this first and sets DataAvailable as its last step.
    virtual void RefreshData(TScanObjects scanObjects);
    // The same refresh in two parts, for an area that a summary of the machine shows (the System
    // page) while the window is still being built: RefreshSummary gathers what the summary shows
    // and sets DataAvailable, RefreshDetails the rest; one after the other they equal RefreshData.
    // Here the summary is the whole refresh and nothing is left for the details.
    virtual void RefreshSummary(TScanObjects scanObjects) { RefreshData(scanObjects); }
    virtual void RefreshDetails() {}
    // Resets every gathered property to zero or empty; the flags stay as they are.
    virtual void Clear() = 0;

    // Examines another terminal-services session: renews LoggedUser, SID and Session.
    void SetSession(std::uint32_t sessionId);

    const std::string& AboutText() const { return about_; }
    const std::string& RefreshText() const { return refresh_; }
    const std::string& StorageFilename() const { return storageFilename_; }
    bool LiveData() const { return liveData_; }
    void SetLiveData(bool value) { liveData_ = value; }
    const TStorageInfoRecord& StorageInfo() const { return storageInfo_; }
    bool DataAvailable() const { return dataAvailable_; }
    const std::string& SID() const { return sid_; }
    const std::string& LoggedUser() const { return loggedUser_; }
    TSessionTypes Session() const { return session_; }
    std::uint32_t SessionID() const { return sessionId_; }
    bool ConvertTimeToLocal() const { return convertTimeToLocal_; }
    void SetConvertTimeToLocal(bool value) { convertTimeToLocal_ = value; }

    // 1600 for live data; for loaded data the version of the suite that stored it.
    int DataVersionNumber() const;

  protected:
    const platform::Platform& Platform() const { return platform_; }
    // What every refresh renews besides the area itself: the suite and system identification and
    // the machine's addresses (a host-name lookup). RefreshData does it after marking the data live.
    void RefreshIdentity();
    void SetDataAvailable(bool value) { dataAvailable_ = value; }

  private:
    // `userSource`, when set, is a collector of the same session whose user is taken over.
    TOrdex_Component(core::TComponent* owner, const platform::Platform& platform,
                     const TOrdex_Component* userSource);
    void RenewIdentification();
    void DetectUser();

    platform::Platform platform_;
    std::string about_;
    std::string refresh_;
    std::string storageFilename_;
    bool liveData_ = true;
    TStorageInfoRecord storageInfo_;
    bool dataAvailable_ = false;
    std::string sid_;
    std::string loggedUser_;
    TSessionTypes session_;
    std::uint32_t sessionId_ = 0xFFFFFFFF;
    bool convertTimeToLocal_ = false;
};

}  // namespace inventory
