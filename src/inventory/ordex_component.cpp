/*
 * Gives collectors their common state: the session examined, its user, SID and session types, and
 * the identification stored beside the data. Construction checks the platform interfaces, then
 * takes the user from another collector or detects it, and finally fills in the identification. A
 * refresh renews that identification, adds the IP list and marks the data as live, which changes
 * where the data version comes from.
 */
#include "inventory/ordex_component.h"

#include <charconv>
#include <stdexcept>

#include "core/text.h"
#include "inventory/local_ip.h"
#include "inventory/logged_user.h"
#include "inventory/os_identity.h"
#include "inventory/session_detection.h"

namespace inventory {

namespace {

// The whole text must be a number: "12a", an empty text or a value too large for int gives 0.
int ParseNumber(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc{} && result.ptr == end ? value : 0;
}

}  // namespace

// Major * 100 + minor, ignoring what follows a second dot: "7.25.1" gives 725 and "7.x" gives 700.
// Without any dot the result is 0. The order holds only while the minor part stays below 100,
// since "7.125" gives 825, the same as "8.25".
int DataVersionFromText(std::string_view version) {
    const auto firstDot = version.find('.');
    if (firstDot == std::string_view::npos) {
        return 0;
    }
    const auto rest = version.substr(firstDot + 1);
    const auto secondDot = rest.find('.');
    return ParseNumber(version.substr(0, firstDot)) * 100 + ParseNumber(rest.substr(0, secondDot));
}

// A collector made by another collector examines the same session: it takes the user its owner
// found moments ago instead of asking the system again (dozens of collectors are made at once,
// each asking would list the processes and resolve the account every time).
TOrdex_Component::TOrdex_Component(core::TComponent* owner, const platform::Platform& platform)
    : TOrdex_Component(owner, platform, dynamic_cast<const TOrdex_Component*>(owner)) {}

// Takes the user from a collector that need not be the owner.
TOrdex_Component::TOrdex_Component(core::TComponent* owner, const platform::Platform& platform,
                                   const TOrdex_Component& peer)
    : TOrdex_Component(owner, platform, &peer) {}

// Both public forms end here; a null userSource, as when the owner is no collector, leads to
// detection.
TOrdex_Component::TOrdex_Component(core::TComponent* owner, const platform::Platform& platform,
                                   const TOrdex_Component* userSource)
    : TComponent(owner), platform_(platform) {
    // Must come before the detection and identification below, which dereference these pointers
    // unchecked.
    if (platform_.registry == nullptr || platform_.environment == nullptr || platform_.network == nullptr) {
        throw std::invalid_argument("collector needs registry, environment and network");
    }
    about_ = std::string(kSuiteName) + " " + std::string(kSuiteVersion);
    refresh_ = "Double-click to get data";
    sessionId_ = kCurrentSessionId;
    // A source that SetSession has moved to another session holds a different user, so its values
    // are not taken.
    if (userSource != nullptr && userSource->sessionId_ == sessionId_) {
        loggedUser_ = userSource->loggedUser_;
        sid_ = userSource->sid_;
        session_ = userSource->session_;
    } else {
        DetectUser();
    }
    storageInfo_.SessionID = sessionId_;
    storageInfo_.Session = SessionTypesText(session_);
    RenewIdentification();
}

// Answers the two texts held here and leaves other names to the base class.
std::optional<std::string> TOrdex_Component::GetStringProperty(std::string_view property) const {
    if (core::SameText(property, "_About")) {
        return about_;
    }
    if (core::SameText(property, "_Refresh")) {
        return refresh_;
    }
    return TComponent::GetStringProperty(property);
}

// From here on DataVersionNumber answers with the running suite's version instead of the stored
// text.
void TOrdex_Component::RefreshData(TScanObjects) {
    liveData_ = true;
    RefreshIdentity();
}

// The address list needs a host name lookup, so it is read here and not during construction.
void TOrdex_Component::RefreshIdentity() {
    RenewIdentification();
    storageInfo_.IP = LocalIpList(*platform_.network);
}

void TOrdex_Component::SetSession(std::uint32_t sessionId) {
    sessionId_ = sessionId;
    DetectUser();
}

int TOrdex_Component::DataVersionNumber() const {
    if (liveData_) {
        return kSuiteMajor * 100 + kSuiteMinor;
    }
    return DataVersionFromText(storageInfo_.CSVersion);
}

void TOrdex_Component::RenewIdentification() {
    const auto& os = OsIdentity();
    storageInfo_.OSName = os.name;
    storageInfo_.OSVersion = os.version;
    storageInfo_.CSVersion = std::string(kSuiteVersion);
    storageInfo_.CSName = std::string(kSuiteName);
    storageInfo_.EXEBits = 64;
}

// The SID is looked up from the name just found, so the user has to be determined first.
void TOrdex_Component::DetectUser() {
    const auto& registry = *platform_.registry;
    const auto& environment = *platform_.environment;
    loggedUser_ = LoggedUserOfSession(registry, environment, sessionId_);
    sid_ = environment.LookupAccountSid(loggedUser_);
    session_ = DetectSessionTypes(registry, environment);
}

}  // namespace inventory
