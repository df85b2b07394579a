/*
 * Chooses the server for the update check and builds the two download addresses from it. A host
 * stored in the registry is trimmed and checked for its form; if it is absent or malformed, the
 * built-in host is used. The address builders insert the host as given, so pass them the result of
 * UpdateHost.
 */
#include "update/update_settings.h"

#include "core/text.h"

namespace update {
namespace {

constexpr std::size_t kMaxHostLength = 253 + 8;

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
}

}  // namespace

bool IsValidHost(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength || host.front() == '.' || host.front() == '-' ||
        host.front() == ':') {
        return false;
    }
    for (char c : host) {
        if (!IsHostChar(c)) {
            return false;
        }
    }
    if (host.front() == '[') {
        // IPv6 literal: "[...]" optionally followed by ":port".
        const std::size_t close = host.find(']');
        // Exactly one bracket pair is allowed; the search for a second '[' starts behind the
        // first.
        if (close == std::string_view::npos || host.find('[', 1) != std::string_view::npos ||
            host.find(']', close + 1) != std::string_view::npos) {
            return false;
        }
        const std::string_view rest = host.substr(close + 1);
        if (rest.empty()) {
            // In "[]" the closing bracket is at index 1, so close > 1 demands some content.
            return close > 1;
        }
        if (rest.size() < 2 || rest.front() != ':') {
            return false;
        }
        for (char c : rest.substr(1)) {
            if (c < '0' || c > '9') {
                return false;
            }
        }
        // rest still includes the colon, so 6 allows five port digits.
        return close > 1 && rest.size() <= 6;
    }
    if (host.find('[') != std::string_view::npos || host.find(']') != std::string_view::npos) {
        return false;
    }
    // Splitting at the first colon leaves any further one in the port, where the digit test
    // rejects it: "fe80::1" gives the port ":1". IPv6 addresses therefore need brackets.
    const std::size_t colon = host.find(':');
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = host.substr(colon + 1);
    if (colon == 0 || port.empty() || port.size() > 5) {
        return false;
    }
    for (char c : port) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string UpdateHost(const platform::IRegistry* registry, std::string_view programKey) {
    if (registry != nullptr) {
        if (auto stored = platform::ReadString(*registry, platform::RegRoot::CurrentUser, programKey,
                                               kUpdateHostValue)) {
            // Trimmed first, because IsValidHost rejects blanks.
            const std::string host = core::Trim(*stored);
            if (IsValidHost(host)) {
                return host;
            }
        }
    }
    return std::string(kDefaultUpdateHost);
}

std::string UpdateInfoUrl(std::string_view host) {
    return "https://" + std::string(host) + std::string(kUpdateInfoPath);
}

std::string InstallerUrl(std::string_view host) {
    return "https://" + std::string(host) + std::string(kInstallerPath);
}

}  // namespace update
