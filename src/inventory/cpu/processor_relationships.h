#pragma once
// Cores, threads, packages and caches from the raw records of GetLogicalProcessorInformationEx
// (variable-length entries) and GetLogicalProcessorInformation (fixed 32-byte entries of 64-bit Windows).
#include <cstdint>
#include <span>

#include "inventory/cpu/cache_types.h"

namespace inventory::cpu {

struct RelationshipCounts {
    std::uint32_t cores = 0;
    std::uint32_t threads = 0;
    std::uint32_t packages = 0;
    std::uint32_t efficiencyCores = 0;  // cores of efficiency class 0, counted on hybrid processors only
    std::uint32_t cacheEntries = 0;
    TCPUCache cache;  // one AddData per cache entry
};

// Record offsets of SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX.
inline constexpr std::size_t kRelExHeader = 8;                // Relationship, Size
inline constexpr std::size_t kRelExProcessorGroupCount = 30;  // PROCESSOR_RELATIONSHIP.GroupCount
inline constexpr std::size_t kRelExProcessorGroupMask = 32;   // first GROUP_AFFINITY
inline constexpr std::size_t kRelExCacheGroupCount = 38;      // CACHE_RELATIONSHIP.GroupCount
inline constexpr std::size_t kRelExCacheGroupMask = 40;
inline constexpr std::size_t kGroupAffinitySize = 16;
inline constexpr std::size_t kRelEntrySize = 32;  // SYSTEM_LOGICAL_PROCESSOR_INFORMATION on x64

enum Relationship : std::uint32_t {
    relProcessorCore = 0,
    relNumaNode = 1,
    relCache = 2,
    relProcessorPackage = 3,
    relGroup = 4,
};

// Both fill `out` from scratch. (They write into the caller's record rather than return one: GCC 12
// with AddressSanitizer placed a returned record of this size where the callee's frame overwrote it.)
void DecodeRelationshipsEx(std::span<const std::uint8_t> buffer, bool hybrid, RelationshipCounts& out);
void DecodeRelationships(std::span<const std::uint8_t> buffer, RelationshipCounts& out);

}  // namespace inventory::cpu
