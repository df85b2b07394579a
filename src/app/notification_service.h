#pragma once
// Where the e-mail notification request goes and how it signs in. Settings under
// HKCU\Software\Brevant\Quillon: NotifyHost ("host" or "host:port"), NotifyUser, NotifyPassword.
#include <string>

#include "platform/registry.h"

namespace app {

inline constexpr char kDefaultNotifyHost[] = "www.brevant.de";
inline constexpr char kDefaultNotifyUser[] = "api";

struct TNotificationService {
    std::string Host = kDefaultNotifyHost;
    std::string User = kDefaultNotifyUser;
    std::string Password;  // from the build unless the registry names one; never logged
};

TNotificationService ReadNotificationService(const platform::IRegistry* registry);

}  // namespace app
