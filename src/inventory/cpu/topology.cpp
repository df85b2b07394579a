/*
 * Turns CPUID register values into core and thread counts along two separate paths.
 * TopologyFromLeaves works on one processor's leaves, with the vendor, the leaf limits and the
 * operating system's counts handed in. TopologyOfDump reads the limits and the maker from the
 * first processor of a dump and takes the first source that answers: extended topology levels,
 * then leaf 4 or 80000008h depending on the maker, then leaf 1. A hybrid dump gets a second pass
 * over its processors, which replaces the core count only when the dump covers the package. No
 * state is kept between calls.
 */
#include "inventory/cpu/topology.h"

#include <algorithm>
#include <set>

namespace inventory::cpu {
namespace {

// `count` must stay below 32, or the shift that builds the mask is undefined. Bits(0x00100800, 16,
// 8) gives 0x10.
std::uint32_t Bits(std::uint32_t v, unsigned lo, unsigned count) {
    return (v >> lo) & ((1u << count) - 1u);
}

// Smallest k with 2^k >= n: 6 gives 3, 8 gives 3, and both 0 and 1 give 0. The cap at 31 keeps the
// shift defined for very large n.
std::uint32_t CeilLog2(std::uint32_t n) {
    std::uint32_t k = 0;
    while (k < 31 && (1u << k) < n) {
        ++k;
    }
    return k;
}

constexpr std::uint32_t kMaxLevels = 8;
constexpr std::uint32_t kCoreTypeAtom = 0x20;
constexpr std::uint32_t kCoreTypeCore = 0x40;

// `valid` turns true once a single level was read; until then the counts are defaults and must not
// be used.
struct Levels {
    bool valid = false;
    std::uint32_t smtShift = 0, smtCount = 1, packageCount = 0;
};

// Leaf 0Bh (or 1Fh): logical processors per core and per package, and the width of the thread field.
Levels ReadLevels(const CpuidLeaves& leaves, std::uint32_t leaf) {
    Levels out;
    for (std::uint32_t sub = 0; sub < kMaxLevels; ++sub) {
        const auto r = leaves.Get(leaf, sub);
        const std::uint32_t count = Bits(r.ebx, 0, 16);
        const std::uint32_t type = Bits(r.ecx, 8, 8);
        // A level with no processors or with type 0 ends the list; kMaxLevels bounds the loop for
        // leaves that never report an end.
        if (count == 0 || type == 0) {
            break;
        }
        out.valid = true;
        if (type == 1) {
            out.smtShift = Bits(r.eax, 0, 5);
            out.smtCount = count;
        }
        // Each level overwrites the last, and counts grow outward, so the widest level remains: a
        // thread level of 2 followed by a core level of 16 leaves smtCount 2 and packageCount 16.
        out.packageCount = count;
    }
    return out;
}

std::uint32_t MaxBasic(const CpuidLeaves& l) {
    return l.Get(0).eax;
}
// A processor without extended leaves may answer with unrelated data, so a value outside 8000xxxxh
// counts as 0 and fails every later limit check.
std::uint32_t MaxExtended(const CpuidLeaves& l) {
    const auto m = l.Get(0x80000000).eax;
    return (m & 0xFFFF0000u) == 0x80000000u ? m : 0;
}
// The maker's text lies in EBX, EDX, ECX in that order, lowest byte first: 0x68747541 reads
// "Auth".
bool IsAmdLike(const CpuidLeaves& l) {
    const auto r = l.Get(0);
    return (r.ebx == 0x68747541 && r.edx == 0x69746E65 && r.ecx == 0x444D4163) ||  // "AuthenticAMD"
           (r.ebx == 0x6F677948 && r.edx == 0x6E65476E && r.ecx == 0x656E6975);    // "HygonGenuine"
}
// Takes the 32-bit identifier from leaf 0Bh when that leaf reports processors, else the 8-bit one
// of leaf 1, which cannot tell apart more than 256 processors.
std::uint32_t X2ApicId(const CpuidLeaves& l) {
    return MaxBasic(l) >= 0x0B && Bits(l.Get(0x0B, 0).ebx, 0, 16) != 0 ? l.Get(0x0B, 0).edx
                                                                       : Bits(l.Get(1).ebx, 24, 8);
}

}  // namespace

LeafTopology TopologyFromLeaves(const CpuidLeaves& leaves, TCpuVendor vendor, std::uint32_t maxBasic,
                                std::uint32_t maxExtended, std::uint32_t cpuCount, std::uint32_t packages) {
    LeafTopology t;
    const auto l1 = leaves.Get(1);
    // Without the multithreading bit the identifier is set to 255 and the package to one logical
    // processor, so logicalId becomes 0 and physicalId 255.
    if ((l1.edx >> 28) & 1) {
        t.apicId = Bits(l1.ebx, 24, 8);
        t.maxLogicalPerPackage = Bits(l1.ebx, 16, 8);
    } else {
        t.apicId = 255;
        t.maxLogicalPerPackage = 1;
    }
    // Splits the APIC identifier at the number of bits the package needs: with 16 logical
    // processors k is 4, so identifier 0x13 gives logicalId 3 and physicalId 1.
    const std::uint32_t k = CeilLog2(t.maxLogicalPerPackage);
    t.logicalId = t.apicId & ((1u << k) - 1u);
    t.physicalId = k >= 32 ? 0 : t.apicId >> k;
    if (vendor == cvIntel && maxBasic >= 4) {
        // The field holds the highest core number, hence the + 1: a stored 7 means 8 cores, and 16
        // logical processors then make 2 per core.
        t.maxCorePerPackage = Bits(leaves.Get(4, 0).eax, 26, 6) + 1;
        t.maxLogicalPerCore = t.maxLogicalPerPackage / std::max<std::uint32_t>(1, t.maxCorePerPackage);
        std::uint32_t corePerPackage = 0;
        std::uint32_t logicalPerCore = 0;
        if (maxBasic >= 0x0B) {
            for (std::uint32_t sub = 0; sub < kMaxLevels; ++sub) {
                const auto r = leaves.Get(0x0B, sub);
                if (Bits(r.ebx, 0, 16) == 0) {
                    break;
                }
                const std::uint32_t type = Bits(r.ecx, 8, 8);
                if (type == 1) {
                    logicalPerCore = Bits(r.eax, 0, 5);
                } else if (type == 2) {
                    corePerPackage = Bits(r.eax, 0, 5);
                }
            }
        }
        if (corePerPackage == 0) {
            corePerPackage = t.maxCorePerPackage;
        }
        corePerPackage = t.maxCorePerPackage / std::max<std::uint32_t>(1, corePerPackage);
        if (corePerPackage == 0) {
            corePerPackage = t.maxCorePerPackage;
        }
        logicalPerCore = std::max(logicalPerCore, t.maxLogicalPerCore);
        t.corePerPackage = std::max<std::uint32_t>(1, corePerPackage);
        t.logicalPerCore = std::max<std::uint32_t>(1, logicalPerCore);
        t.logicalPerPackage = t.corePerPackage * t.logicalPerCore;
        // The operating system's count wins when it is larger than the product from the leaves: 24
        // processors in one package at 2 per core give 12 cores. Both divisors are kept at 1 or
        // more.
        const std::uint32_t perPackage = cpuCount / std::max<std::uint32_t>(1, packages);
        if (t.logicalPerPackage < perPackage) {
            t.corePerPackage = std::max<std::uint32_t>(1, perPackage / t.logicalPerCore);
            t.logicalPerPackage = perPackage;
        }
        t.hybrid = maxBasic >= 7 && ((leaves.Get(7, 0).edx >> 15) & 1);
    }
    // Only logicalPerPackage is set for AMD; the per-core and core figures keep their defaults.
    if (vendor == cvAmd && maxExtended >= 0x80000008) {
        t.logicalPerPackage = Bits(leaves.Get(0x80000008).ecx, 0, 8) + 1;
    }
    return t;
}

DumpTopology TopologyOfDump(const CpuidDump& dump) {
    DumpTopology out;
    if (dump.processors.empty()) {
        return out;
    }
    const auto& first = dump.processors.front();
    const std::uint32_t maxBasic = MaxBasic(first);
    const std::uint32_t maxExt = MaxExtended(first);
    const auto l1 = first.Get(1);
    const bool htt = (l1.edx >> 28) & 1;
    const std::uint32_t leaf1Logical = htt ? std::max<std::uint32_t>(1, Bits(l1.ebx, 16, 8)) : 1;
    Levels levels;
    // Leaf 1Fh is asked first because it can describe more level types than 0Bh; 0Bh is the
    // fallback when 1Fh is absent or empty.
    if (maxBasic >= 0x1F) {
        levels = ReadLevels(first, 0x1F);
    }
    if (!levels.valid && maxBasic >= 0x0B) {
        levels = ReadLevels(first, 0x0B);
    }
    std::uint32_t smtCount = 1;
    if (levels.valid) {
        out.threads = levels.packageCount;
        smtCount = std::max<std::uint32_t>(1, levels.smtCount);
        // 16 threads at 2 per core give 8 cores. On a hybrid processor this quotient is only
        // provisional, as its cores can differ in thread count.
        out.cores = std::max<std::uint32_t>(1, out.threads / smtCount);
    } else if (!IsAmdLike(first) && maxBasic >= 4 && Bits(first.Get(4, 0).eax, 0, 5) != 0) {
        out.cores = Bits(first.Get(4, 0).eax, 26, 6) + 1;
        // Leaf 1 may report fewer logical processors than leaf 4 reports cores, and a package
        // cannot have fewer threads than cores.
        out.threads = std::max(leaf1Logical, out.cores);
    } else if (IsAmdLike(first) && maxExt >= 0x80000008) {
        out.threads = Bits(first.Get(0x80000008).ecx, 0, 8) + 1;
        // The extended family is added only when the base family is 15: base 0Fh plus extended 08h
        // gives 17h.
        const std::uint32_t family =
            Bits(l1.eax, 8, 4) + (Bits(l1.eax, 8, 4) == 15 ? Bits(l1.eax, 20, 8) : 0);
        // From family 17h on, 8000001Eh counts the threads of one core; before it, the cores of a module.
        if (family >= 0x17 && maxExt >= 0x8000001E) {
            smtCount = Bits(first.Get(0x8000001E).ebx, 8, 8) + 1;
        }
        out.cores = std::max<std::uint32_t>(1, out.threads / smtCount);
    } else {
        out.threads = leaf1Logical;
        out.cores = 1;
    }

    out.hybrid = maxBasic >= 7 && ((first.Get(7, 0).edx >> 15) & 1) && maxBasic >= 0x1A;
    if (out.hybrid) {
        // Distinct cores of each type among the processors the dump holds: APIC identifiers with the
        // thread bits dropped.
        std::set<std::uint32_t> performance, efficiency;
        std::set<std::uint32_t> threads;
        for (const auto& p : dump.processors) {
            // Identifiers must come from each processor's own leaves; the shift comes from the
            // first processor and applies to all. With a shift of 1, identifiers 0 and 1 both
            // become core 0 and the set counts them once.
            const std::uint32_t apic = X2ApicId(p);
            const std::uint32_t shift = levels.valid ? levels.smtShift : 0;
            threads.insert(apic);
            const std::uint32_t type = p.Get(0x1A).eax >> 24;
            if (type == kCoreTypeCore) {
                performance.insert(apic >> shift);
            } else if (type == kCoreTypeAtom) {
                efficiency.insert(apic >> shift);
            }
        }
        // A partial dump would undercount the cores, so unless the distinct identifiers match the
        // package's thread count, the earlier estimate stays and the per-type counts remain 0.
        if (threads.size() == out.threads) {
            out.performanceCores = static_cast<std::uint32_t>(performance.size());
            out.efficiencyCores = static_cast<std::uint32_t>(efficiency.size());
            out.cores = out.performanceCores + out.efficiencyCores;
        }
    }
    return out;
}

}  // namespace inventory::cpu
