#pragma once
// The process-wide operating-system snapshot: computed once at start, before any collector exists,
// read-only afterwards. Computing it also publishes the name and version texts that every
// collector's identification record carries.
#include <cstdint>
#include <optional>
#include <string>

#include "inventory/os/os_naming.h"
#include "inventory/os/os_types.h"
#include "inventory/session_types.h"
#include "platform/platform.h"

namespace inventory {

struct OSSnapshotData {
    OsVersionRecord VersionInfo;
    platform::SystemInfoRecord SystemInfo;
    std::string OSName;
    std::string OSEdition;
    TOSVersion OSVersion = osUnknown;
    std::uint32_t TrueMajorVersion = 0;
    std::uint32_t TrueMinorVersion = 0;
    std::uint32_t TrueBuildNumber = 0;
    std::string TrueWindowsVersion;
    TOSVersion TrueOSVersion = osUnknown;
    std::string TrueWindowsName;
    bool CompatibilityMode = false;
    std::string BuildLab;
    std::string ProductName;
    std::string InstallationType;
    std::uint32_t SessionID = 0xFFFFFFFF;
    TSessionTypes SessionTypes;
};

struct TrueVersion {
    std::uint32_t major = 0, minor = 0, build = 0;
    std::string text;
};

// The routines behind the snapshot; the platform's registry, environment and os must be set.
bool IsWinPE(const platform::IRegistry& registry);
std::string GetWinPEVersion(const platform::IRegistry& registry);
TrueVersion GetTrueWindowsVersion(const platform::Platform& platform, const OsVersionRecord& versionInfo);
// Naming input for a version, with the running system's product type, suites, architecture,
// product information and system metrics.
OsNameInput NamingInput(const platform::Platform& platform, const OsVersionRecord& versionInfo,
                        const platform::SystemInfoRecord& systemInfo, std::uint32_t major,
                        std::uint32_t minor, std::uint32_t build);
std::string GetTrueWindowsName(const platform::Platform& platform, const OSSnapshotData& snapshot,
                               TOSVersion* versionOut);
// Decoded DigitalProductId of the CurrentVersion key; empty when missing or not binary.
std::string GetWindowsProductKey(const platform::IRegistry& registry, bool win8OrLater);

OSSnapshotData ComputeOSSnapshot(const platform::Platform& platform);

// Computes the snapshot on the first call (later calls do nothing) and publishes the identity texts.
void InitOSSnapshot(const platform::Platform& platform);
// Replaces the snapshot (a captured machine, tests) and publishes its identity texts.
void ReplaceOSSnapshot(OSSnapshotData snapshot);
const OSSnapshotData& OSSnapshot();

inline constexpr std::string_view kCurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

}  // namespace inventory
