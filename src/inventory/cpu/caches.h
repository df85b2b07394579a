#pragma once
// Caches as CPUID describes them: the deterministic leaf 4 (and AMD's 8000001Dh in the same form), the
// extended leaves 80000005h/80000006h, or the descriptor bytes of leaf 2.
#include <cstdint>

#include "inventory/cpu/cache_types.h"
#include "inventory/cpu/leaves.h"
#include "inventory/cpu/names.h"
#include "inventory/cpu/vendors.h"

namespace inventory::cpu {

struct CacheLeafContext {
    TCpuVendor vendor = cvUnknown;
    Signature signature;
    std::uint32_t maxBasic = 0;
    std::uint32_t maxExtended = 0;
    std::uint32_t logicalPerPackage = 1;  // threads of one package, for the instance counts
};

TCPUCache CachesFromCpuid(const CpuidLeaves& leaves, const CacheLeafContext& context);

}  // namespace inventory::cpu
