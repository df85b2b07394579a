#pragma once
// Naming of a Windows version: short name, edition, version enumerator and bitness, computed from
// the numbers of a version record and a few system answers passed in (no system calls here).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "inventory/os/os_types.h"

namespace inventory {

struct OsNameInput {
    std::uint32_t major = 0, minor = 0, build = 0;
    // From the extended version record of the running system.
    std::uint8_t productType = 0;  // 1 = workstation
    std::uint16_t suiteMask = 0;
    std::uint16_t processorArchitecture = 0;  // 9 = x64
    // Answer of GetProductInfo for these numbers; nullopt when the call is unavailable or fails.
    std::optional<std::uint32_t> productInfo;
    // GetSystemMetrics answers that only matter for XP and Server 2003.
    int starterMetric = 0;      // SM_STARTER
    int tabletMetric = 0;       // SM_TABLETPC
    int mediaCenterMetric = 0;  // SM_MEDIACENTER
    int serverR2Metric = 0;     // SM_SERVERR2
};

struct OsName {
    std::string name;
    std::string edition;
    TOSVersion version = osUnknown;
    int bits = 32;
    bool operator==(const OsName&) const = default;
};

constexpr std::uint16_t kArchitectureAmd64 = 9;

OsName GetOSNameAndEdition(const OsNameInput& in);

// Edition assembled from the suite mask when no product-type text applies.
std::string SuiteMaskEdition(std::uint16_t suiteMask);

// Shortens the marketing words of a full Windows name ("Professional" -> "Pro", ...).
std::string CleanOSName(std::string_view name);

// "WinPE <version>" when the WinPE key carries a Version value, else nullopt (not WinPE).
std::optional<std::string> WinPEName(const std::optional<std::string>& winPeVersionValue);

// Full display name such as "Windows 11 Pro x64"; winPeVersion as read from the WinPE key.
std::string TrueWindowsName(const OsNameInput& trueNumbers, const std::optional<std::string>& winPeVersion,
                            TOSVersion* versionOut = nullptr);

// "%d.%d.%d".
std::string VersionText(std::uint32_t major, std::uint32_t minor, std::uint32_t build);

}  // namespace inventory
