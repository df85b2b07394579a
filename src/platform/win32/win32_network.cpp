/*
 * Answers two questions through Winsock: the machine's own host name and the IPv4 addresses behind
 * a name. Both calls go through Started, which makes the single WSAStartup attempt of the object,
 * and give nullopt if it failed. The destructor balances a successful start.
 */
#include "platform/win32/win32_network.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <memory>

#include "platform/win32/wide.h"

namespace platform::win32 {
namespace {

struct AddrInfoDeleter {
    void operator()(ADDRINFOW* info) const { ::FreeAddrInfoW(info); }
};

constexpr std::size_t kMaxHostNameLength = 64;

}  // namespace

Win32Network::Win32Network() = default;

bool Win32Network::Started() const {
    // Concurrent first callers wait here until WSAStartup has returned, so started_ is settled
    // before it is read. A failed start also uses up the flag and is not retried.
    std::call_once(startOnce_, [this] {
        WSADATA data{};
        started_ = ::WSAStartup(MAKEWORD(1, 1), &data) == 0;
    });
    return started_;
}

Win32Network::~Win32Network() {
    if (started_) {
        ::WSACleanup();
    }
}

std::optional<std::string> Win32Network::LocalHostName() const {
    char buffer[256] = {};
    if (!Started() || ::gethostname(buffer, sizeof(buffer)) != 0) {
        return std::nullopt;
    }
    // gethostname answers in the ANSI code page.
    wchar_t wide[256] = {};
    const int length = ::MultiByteToWideChar(CP_ACP, 0, buffer, -1, wide, 256);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring name(wide);
    // The limit counts UTF-16 units, before Narrow, so the returned string can be longer than 64
    // bytes.
    if (name.size() > kMaxHostNameLength) {
        name.resize(kMaxHostNameLength);
    }
    return Narrow(name);
}

std::optional<std::vector<std::string>> Win32Network::ResolveIPv4(const std::string& hostName) const {
    if (hostName.empty() || !Started()) {
        return std::nullopt;
    }
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
    ADDRINFOW* raw = nullptr;
    if (::GetAddrInfoW(Widen(hostName).c_str(), nullptr, &hints, &raw) != 0) {
        return std::nullopt;
    }
    const std::unique_ptr<ADDRINFOW, AddrInfoDeleter> list(raw);
    std::vector<std::string> addresses;
    for (const ADDRINFOW* info = list.get(); info; info = info->ai_next) {
        if (info->ai_family != AF_INET || !info->ai_addr || info->ai_addrlen < sizeof(sockaddr_in)) {
            continue;
        }
        const auto* address = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
        wchar_t text[INET_ADDRSTRLEN] = {};
        if (!::InetNtopW(AF_INET, &address->sin_addr, text, INET_ADDRSTRLEN)) {
            continue;
        }
        std::string dotted = Narrow(text);
        // Drops repeated addresses while keeping the resolver's order; the lists are short enough
        // for a linear search.
        if (std::find(addresses.begin(), addresses.end(), dotted) == addresses.end()) {
            addresses.push_back(std::move(dotted));
        }
    }
    // Callers therefore never get an engaged but empty list.
    if (addresses.empty()) {
        return std::nullopt;
    }
    return addresses;
}

}  // namespace platform::win32
