#pragma once
// Where the update check looks: the product's web host, overridable per user in the registry so
// a test or an organisation can point it at another server. Only HTTPS addresses are built.
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace update {

// Built-in web host of the product.
inline constexpr std::string_view kDefaultUpdateHost = "www.brevant.de";
// String value under the program's key (HKEY_CURRENT_USER\Software\Brevant\Quillon).
inline constexpr std::string_view kUpdateHostValue = "UpdateHost";
inline constexpr std::string_view kUpdateInfoPath = "/update.ini";
inline constexpr std::string_view kInstallerPath = "/quillon.exe";
// Name of the downloaded installer in the per-user data folder.
inline constexpr std::string_view kInstallerFileName = "quillon.exe";

// Request headers of both transfers.
inline constexpr std::string_view kUserAgent = "Brevant UpdInfo";
inline constexpr std::string_view kReferer = "Quillon - Update Wizard";
inline constexpr std::string_view kAcceptTypes = "*/*";
// Switches of the silent installation.
inline constexpr std::string_view kInstallerParameters = "/SP- /silent /noicons";

// A host name or address with an optional port ("updates.example.org", "127.0.0.1:8443",
// "[::1]:8443"). Anything else (a scheme, a path, blanks, user information) is not a host.
bool IsValidHost(std::string_view host);

// The stored host when it is valid, else the built-in one.
std::string UpdateHost(const platform::IRegistry* registry, std::string_view programKey);

std::string UpdateInfoUrl(std::string_view host);
std::string InstallerUrl(std::string_view host);

}  // namespace update
