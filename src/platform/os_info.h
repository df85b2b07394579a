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
    std::uint16_t suiteMask = 0;   // kSuite* bits
    std::uint8_t productType = 0;  // kProductType*
};

// Values of the version record's fields, under the names of their Windows constants.
inline constexpr std::uint32_t kPlatformWin32Nt = 2;  // VER_PLATFORM_WIN32_NT

inline constexpr std::uint8_t kProductTypeWorkstation = 1;       // VER_NT_WORKSTATION
inline constexpr std::uint8_t kProductTypeDomainController = 2;  // VER_NT_DOMAIN_CONTROLLER
inline constexpr std::uint8_t kProductTypeServer = 3;            // VER_NT_SERVER

inline constexpr std::uint16_t kSuiteSmallBusiness = 0x0001;            // VER_SUITE_SMALLBUSINESS
inline constexpr std::uint16_t kSuiteEnterprise = 0x0002;               // VER_SUITE_ENTERPRISE
inline constexpr std::uint16_t kSuiteBackOffice = 0x0004;               // VER_SUITE_BACKOFFICE
inline constexpr std::uint16_t kSuiteCommunications = 0x0008;           // VER_SUITE_COMMUNICATIONS
inline constexpr std::uint16_t kSuiteTerminal = 0x0010;                 // VER_SUITE_TERMINAL
inline constexpr std::uint16_t kSuiteSmallBusinessRestricted = 0x0020;  // VER_SUITE_SMALLBUSINESS_RESTRICTED
inline constexpr std::uint16_t kSuiteEmbeddedNt = 0x0040;               // VER_SUITE_EMBEDDEDNT
inline constexpr std::uint16_t kSuiteDataCenter = 0x0080;               // VER_SUITE_DATACENTER
inline constexpr std::uint16_t kSuiteSingleUserTs = 0x0100;             // VER_SUITE_SINGLEUSERTS
inline constexpr std::uint16_t kSuitePersonal = 0x0200;                 // VER_SUITE_PERSONAL
inline constexpr std::uint16_t kSuiteBlade = 0x0400;                    // VER_SUITE_BLADE (Web Edition)
inline constexpr std::uint16_t kSuiteEmbeddedRestricted = 0x0800;       // VER_SUITE_EMBEDDED_RESTRICTED
inline constexpr std::uint16_t kSuiteStorageServer = 0x2000;            // VER_SUITE_STORAGE_SERVER
inline constexpr std::uint16_t kSuiteComputeServer = 0x4000;            // VER_SUITE_COMPUTE_SERVER
inline constexpr std::uint16_t kSuiteWhServer = 0x8000;                 // VER_SUITE_WH_SERVER (Home Server)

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
