#pragma once
// Who and where the program runs: user, computer, sessions, environment variables, folders.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// <windows.h> maps LookupAccountSid to LookupAccountSidW; undo that so the member keeps one name
// in every translation unit (Win32 code calls LookupAccountSidW by its full name).
#ifdef LookupAccountSid
#undef LookupAccountSid
#endif

namespace platform {

struct AccountName {
    std::string user;
    std::string domain;
};

class IEnvironment {
  public:
    virtual ~IEnvironment() = default;

    virtual std::string UserName() const = 0;       // GetUserNameW
    virtual std::string ComputerName() const = 0;   // NetBIOS name, GetComputerNameW
    virtual std::string MachineDomain() const = 0;  // domain or workgroup the machine belongs to
    virtual std::optional<std::string> GetVariable(std::string_view name) const = 0;
    virtual std::string WindowsDirectory() const = 0;  // GetWindowsDirectoryW, e.g. "C:\Windows"

    virtual std::uint32_t CurrentProcessId() const = 0;
    // Terminal-services session of a process; nullopt when it cannot be told.
    virtual std::optional<std::uint32_t> ProcessSessionId(std::uint32_t processId) const = 0;
    virtual std::uint32_t ActiveConsoleSessionId() const = 0;  // 0xFFFFFFFF when there is none
    virtual int RemoteSessionMetric() const = 0;               // GetSystemMetrics(SM_REMOTESESSION)
    virtual std::uint32_t OsMajorVersion() const = 0;

    // User and domain of a terminal-services session (WTSQuerySessionInformation); nullopt when the
    // function is unavailable or fails. 0xFFFFFFFF asks for the current session.
    virtual std::optional<AccountName> SessionAccount(std::uint32_t sessionId) const = 0;
    // Owner of the token of "explorer.exe" in that session; nullopt when no such process is found.
    virtual std::optional<AccountName> ExplorerAccount(std::uint32_t sessionId) const = 0;
    // Text form ("S-1-5-...") of the security identifier of an account name on the local machine;
    // empty when the lookup fails.
    virtual std::string LookupAccountSid(std::string_view accountName) const = 0;
};

}  // namespace platform
