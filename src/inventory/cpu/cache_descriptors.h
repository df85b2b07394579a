#pragma once
// The one-byte cache and TLB descriptors of CPUID leaf 2, as Intel's documentation of that leaf lists them.
#include <cstdint>
#include <optional>
#include <string_view>

namespace inventory::cpu {

enum class DescriptorKind : std::uint8_t {
    Code,     // first-level instruction cache
    Data,     // first-level data cache
    Level2,   // unified second-level cache
    Level3,   // unified third-level cache
    Trace,    // trace cache; size in thousands of micro-operations
    Tlb,      // translation look-aside buffer (no cache)
    Special,  // prefetch size, "no cache", "use leaf 4"
};

struct CacheDescriptor {
    std::uint8_t code;
    DescriptorKind kind;
    std::uint32_t size;  // kilobytes; TLB entries for TLBs
    std::uint32_t ways;  // 255: fully associative
    std::uint32_t lineSize;
    std::string_view text;
};

std::optional<CacheDescriptor> FindCacheDescriptor(std::uint8_t code);

// Descriptor 49h is a third-level cache on the Xeon MP of family 15 model 6, else second-level.
inline constexpr std::uint8_t kDescriptorL2OrL3 = 0x49;
// "No second-level cache, or no third-level cache when there is a second-level one."
inline constexpr std::uint8_t kDescriptorNoCache = 0x40;
// The descriptors do not describe the caches: read leaf 4.
inline constexpr std::uint8_t kDescriptorUseLeaf4 = 0xFF;

}  // namespace inventory::cpu
