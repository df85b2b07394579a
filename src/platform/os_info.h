#pragma once
// What the operating-system inventory asks of Windows beyond the registry: version records,
// product information, system metrics, file versions, server information, folders, accounts,
// environment and a few native queries. Every answer may be missing (nullopt) on older systems.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// OSVERSIONINFOEXW in portable form. The basic record (OSVERSIONINFOW) leaves the extended fields 0.
struct OsVersionRecord {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
    std::uint32_t platformId = 0;
    std::string csd;  // service-pack text
    std::uint16_t servicePackMajor = 0;
    std::uint16_t servicePackMinor = 0;
    std::uint16_t suiteMask = 0;
    std::uint8_t productType = 0;  // 1 workstation, 2 domain controller, 3 server
};

// SYSTEM_INFO as GetNativeSystemInfo gives it.
struct SystemInfoRecord {
    std::uint16_t processorArchitecture = 0;  // 9 = x64
    std::uint32_t pageSize = 0;
    std::uint32_t numberOfProcessors = 0;
    std::uint16_t processorLevel = 0;
    std::uint16_t processorRevision = 0;
};

// RtlGetNtVersionNumbers; the build carries flag bits in its high nibble.
struct NtVersionNumbers {
    std::uint32_t major = 0, minor = 0, build = 0;
};

// NetServerGetInfo level 102 of the local computer.
struct ServerInfo {
    std::string comment;
    std::uint32_t type = 0;
    std::uint32_t users = 0;
    std::uint32_t licenses = 0;
};

enum class KnownFolder { ProgramFilesX64, ProgramFilesX86 };

// GetSystemMetrics indexes the inventory asks for.
inline constexpr int kSmTabletPc = 86;
inline constexpr int kSmMediaCenter = 87;
inline constexpr int kSmStarter = 88;
inline constexpr int kSmServerR2 = 89;

class IOsInfo {
  public:
    virtual ~IOsInfo() = default;

    virtual std::optional<OsVersionRecord> BasicVersion() const = 0;     // GetVersionExW, OSVERSIONINFOW
    virtual std::optional<OsVersionRecord> ExtendedVersion() const = 0;  // GetVersionExW, OSVERSIONINFOEXW
    virtual SystemInfoRecord NativeSystemInfo() const = 0;
    // GetProductInfo; nullopt when the function is missing or fails.
    virtual std::optional<std::uint32_t> ProductInfo(std::uint32_t major, std::uint32_t minor,
                                                     std::uint32_t spMajor, std::uint32_t spMinor) const = 0;
    virtual int SystemMetric(int index) const = 0;
    virtual std::string SystemDirectory() const = 0;  // GetSystemDirectoryW
    virtual std::optional<NtVersionNumbers> NtVersion() const = 0;
    virtual std::optional<ServerInfo> LocalServerInfo() const = 0;
    virtual std::optional<std::string> KnownFolderPath(KnownFolder folder) const = 0;
    // Account name of a security identifier given as text ("S-1-5-21-..."); nullopt when unknown.
    virtual std::optional<std::string> AccountNameOfSid(std::string_view sid) const = 0;
    // Name of the local user account whose identifier this is (the local user list).
    virtual std::optional<std::string> LocalUserNameOfSid(std::string_view sid) const = 0;
    // Identifier of the user who owns this process, as text; empty when it cannot be read.
    virtual std::string ProcessUserSid() const = 0;
    // The process environment, one "name=value" entry each (including the "=C:" kind).
    virtual std::vector<std::string> EnvironmentStrings() const = 0;
    virtual std::uint16_t SystemDefaultLangId() const = 0;
    // Code-integrity option bits (system information class 103); nullopt when not available.
    virtual std::optional<std::uint32_t> CodeIntegrityOptions() const = 0;
    // FILETIME UTC -> local FILETIME.
    virtual std::uint64_t FileTimeToLocal(std::uint64_t fileTime) const = 0;
};

}  // namespace platform
