#pragma once
// Types shared by the operating-system snapshot, its decoders and the operating-system collector.
#include <cstdint>
#include <string>
#include <vector>

#include "inventory/enum_set.h"
#include "platform/os_info.h"

namespace inventory {

enum TOSVersion : std::uint8_t {
    osUnknown,
    os2K,
    osXP,
    os2K3,
    osVista,
    os2K8,
    osSeven,
    os2K8R2,
    osWin8,
    os2K12,
    osBlue,
    os2K12R2,
    osWin10,
    os2K16,
    os2K19,
    osWin11,
    os2K22,
    os2K25,
};

enum TNtProductType : std::uint8_t {
    ptUnknown,
    ptWorkStation,
    ptServer,
    ptAdvancedServer,
    ptDataCenter,
    ptWeb
};

enum TNTSuite : std::uint8_t {
    suSmallBusiness,
    suEnterprise,
    suBackOffice,
    suCommunications,
    suTerminal,
    suSmallBusinessRestricted,
    suEmbeddedNT,
    suDataCenter,
    suSingleUserTS,
    suPersonal,
    suBlade,
    suEmbeddedRestricted,
    suStorageServer,
    suComputeCluster,
    suHomeServer,
};

inline constexpr unsigned kNTSuiteCount = suHomeServer + 1;
using TNTSuites = EnumSet<TNTSuite, std::uint16_t, kNTSuiteCount>;

enum TThemeMode : std::uint8_t { tmLight, tmDark };

using OsVersionRecord = platform::OsVersionRecord;

struct TUpdateRecord {
    std::string ID, InstallDate, InstalledBy, Description, SPInEffect, Comment;
    bool operator==(const TUpdateRecord&) const = default;
};
using TUpdates = std::vector<TUpdateRecord>;

}  // namespace inventory
