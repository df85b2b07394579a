#pragma once
// Processor topology from CPUID: the package-level figures of leaves 1, 4, 0Bh and 80000008h, and the
// core and thread counts of a whole register dump (hybrid processors split by core type).
#include <cstdint>

#include "inventory/cpu/leaves.h"
#include "inventory/cpu/vendors.h"

namespace inventory::cpu {

struct LeafTopology {
    std::uint32_t apicId = 0;
    std::uint32_t maxLogicalPerPackage = 1;
    std::uint32_t logicalId = 0, physicalId = 0;
    std::uint32_t corePerPackage = 1, logicalPerPackage = 1, logicalPerCore = 1;
    std::uint32_t maxCorePerPackage = 0, maxLogicalPerCore = 0;
    bool hybrid = false;
};

// The collector's topology steps: APIC identifiers of leaf 1, the Intel limits of leaf 4 with the
// levels of leaf 0Bh, and the AMD package size of 80000008h. `cpuCount` and `packages` are the
// operating system's logical processors and packages.
LeafTopology TopologyFromLeaves(const CpuidLeaves& leaves, TCpuVendor vendor, std::uint32_t maxBasic,
                                std::uint32_t maxExtended, std::uint32_t cpuCount, std::uint32_t packages);

struct DumpTopology {
    std::uint32_t cores = 0;                                  // per package
    std::uint32_t threads = 0;                                // per package
    std::uint32_t performanceCores = 0, efficiencyCores = 0;  // hybrid processors only
    bool hybrid = false;
};

// Cores and threads of one package as the topology leaves describe them: levels of leaf 0Bh, else the
// limits of leaves 4 and 1, else AMD's 80000008h with the threads per core of 8000001Eh. When the
// dump holds every logical processor of a hybrid processor, cores are counted per core type (leaf 1Ah).
DumpTopology TopologyOfDump(const CpuidDump& dump);

}  // namespace inventory::cpu
