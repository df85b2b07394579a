/*
 * Answers questions about the user, the computer, its sessions and its environment by asking
 * Windows on each call. The class adds no data of its own, so the order of calls does not matter.
 * Failures come back as nullopt, an empty string or 0 rather than as exceptions of its own.
 */
#pragma once
// User, computer, sessions and folders as Windows reports them.
#include "platform/environment.h"

namespace platform::win32 {

class Win32Environment : public IEnvironment {
  public:
    std::string UserName() const override;
    std::string ComputerName() const override;
    std::string MachineDomain() const override;
    std::optional<std::string> GetVariable(std::string_view name) const override;
    std::string WindowsDirectory() const override;

    std::uint32_t CurrentProcessId() const override;
    std::optional<std::uint32_t> ProcessSessionId(std::uint32_t processId) const override;
    std::uint32_t ActiveConsoleSessionId() const override;
    int RemoteSessionMetric() const override;
    // 0 stands for a version that could not be read.
    std::uint32_t OsMajorVersion() const override;

    std::optional<AccountName> SessionAccount(std::uint32_t sessionId) const override;
    std::optional<AccountName> ExplorerAccount(std::uint32_t sessionId) const override;
    std::string LookupAccountSid(std::string_view accountName) const override;
};

}  // namespace platform::win32
