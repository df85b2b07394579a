/*
 * Windows implementation of the operating system queries. The class holds no data, so each call
 * asks Windows afresh. Optional results are empty on failure, while SystemDirectory,
 * ProcessUserSid and EnvironmentStrings report it with an empty value.
 */
#pragma once
#include "platform/os_info.h"

namespace platform::win32 {

class Win32OsInfo : public IOsInfo {
  public:
    std::optional<OsVersionRecord> BasicVersion() const override;
    std::optional<OsVersionRecord> ExtendedVersion() const override;
    SystemInfoRecord NativeSystemInfo() const override;
    std::optional<std::uint32_t> ProductInfo(std::uint32_t major, std::uint32_t minor, std::uint32_t spMajor,
                                             std::uint32_t spMinor) const override;
    int SystemMetric(int index) const override;
    std::string SystemDirectory() const override;
    std::optional<NtVersionNumbers> NtVersion() const override;
    std::optional<ServerInfo> LocalServerInfo() const override;
    std::optional<std::string> KnownFolderPath(KnownFolder folder) const override;
    // Goes through the general account lookup, so groups and built-in accounts are found too,
    // whereas LocalUserNameOfSid searches the normal user accounts of this machine.
    std::optional<std::string> AccountNameOfSid(std::string_view sid) const override;
    std::optional<std::string> LocalUserNameOfSid(std::string_view sid) const override;
    std::string ProcessUserSid() const override;
    std::vector<std::string> EnvironmentStrings() const override;
    std::uint16_t SystemDefaultLangId() const override;
    std::optional<std::uint32_t> CodeIntegrityOptions() const override;
    std::uint64_t FileTimeToLocal(std::uint64_t fileTime) const override;
};

}  // namespace platform::win32
