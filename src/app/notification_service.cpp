#include "app/notification_service.h"

#include "core/text.h"

// The build passes the service's password (QUILLON_NOTIFY_PASSWORD); without it a password must be
// set in the registry.
#ifndef QUILLON_NOTIFY_PASSWORD
#define QUILLON_NOTIFY_PASSWORD ""
#endif

namespace app {

TNotificationService ReadNotificationService(const platform::IRegistry* registry) {
    TNotificationService service;
    service.Password = QUILLON_NOTIFY_PASSWORD;
    if (registry == nullptr) {
        return service;
    }
    constexpr std::string_view key = "Software\\Brevant\\Quillon";
    const auto setting = [&](std::string_view name, std::string& target) {
        const std::optional<std::string> value =
            platform::ReadString(*registry, platform::RegRoot::CurrentUser, key, name);
        if (value && !core::Trim(*value).empty()) {
            target = core::Trim(*value);
        }
    };
    setting("NotifyHost", service.Host);
    setting("NotifyUser", service.User);
    setting("NotifyPassword", service.Password);
    return service;
}

}  // namespace app
