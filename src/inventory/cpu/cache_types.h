#pragma once
// The processor's caches as one level / kind each, filled from CPUID or from the operating system.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace inventory::cpu {

enum TCacheAssociativity : std::uint8_t {
    caNone,
    caDirect,
    ca2Way,
    ca4Way,
    ca8Way,
    ca12Way,
    ca16Way,
    caFull,
    ca6Way,
    ca24way
};

std::string_view AssociativityText(TCacheAssociativity a);
// Number of ways to the member; numbers without a member give caNone (255 means fully associative).
TCacheAssociativity AssociativityFromWays(std::uint32_t ways);

struct TCPUCacheDetails {
    std::uint32_t Level = 0;
    std::uint32_t SharedWays = 0;  // instances of this cache per package
    std::uint32_t LineSize = 0;
    std::uint32_t Size = 0;  // kilobytes (trace cache: thousands of micro-operations)
    std::uint32_t Ways = 0;
    std::uint32_t Partitions = 0;
    TCacheAssociativity Associativity = caNone;
    std::array<std::uint32_t, 16> Descriptors{};
    std::uint8_t Typ = 0;  // 0 = absent
    std::string Descriptor;
};

struct TCPUSegmentedCache {
    TCPUCacheDetails Code, Data, Unified;
};

struct TCPUCache {
    TCPUSegmentedCache Level1;
    TCPUCacheDetails Level2, Level3, Trace;

    void Clear() { *this = TCPUCache(); }
    // One more instance of a cache the operating system reports: type 0 unified, 1 code, 2 data,
    // 3 trace; size in kilobytes.
    void AddData(std::uint32_t type, std::uint32_t level, std::uint32_t assoc, std::uint32_t lineSize,
                 std::uint32_t size);
};

// "%d x %d KB L1 + %d x %d KB L2 + %d x %d KB L3" numbers of the CPU page, in order.
std::array<std::uint32_t, 6> CacheSummary(const TCPUCache& cache);

}  // namespace inventory::cpu
