/*
 * Fills a TCPUCache from CPUID by trying several sources in turn. CachesFromCpuid picks the
 * readers by vendor and highest leaf, and AnyCache tells it whether a further source is needed.
 * The deterministic reader fills its slots itself, while the extended-leaf and descriptor readers
 * go through SetDetails. All of them write into the same record, so a later reader can replace
 * what an earlier one stored, and Typ marks a slot as present.
 */
#include "inventory/cpu/caches.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "inventory/cpu/cache_descriptors.h"

namespace inventory::cpu {
namespace {

// Bounds the sub-leaf loop for processors that never answer with type 0.
constexpr std::uint32_t kMaxDeterministicSubleaves = 9;

// Reads Size, Associativity and LineSize from the record, so callers fill those before asking for
// the text.
std::string Describe(const char* what, const TCPUCacheDetails& d) {
    char text[128];
    std::snprintf(text, sizeof text, "%s %u KB, %s, %u-byte line size", what, d.Size,
                  std::string(AssociativityText(d.Associativity)).c_str(), d.LineSize);
    return text;
}

// The type numbers are those of the CPUID leaf, 1 for data and 2 for code, the reverse of
// TCPUCache::AddData. Levels other than 1 to 3 have no slot and give null.
TCPUCacheDetails* Target(TCPUCache& cache, std::uint32_t level, std::uint32_t type) {
    if (level == 1) {
        return type == 1 ? &cache.Level1.Data : type == 2 ? &cache.Level1.Code : &cache.Level1.Unified;
    }
    if (level == 2) {
        return &cache.Level2;
    }
    if (level == 3) {
        return &cache.Level3;
    }
    return nullptr;
}

// Called only for levels that Target accepted, so whatever is not 1 or 2 here is 3.
const char* DescriptionPrefix(std::uint32_t level, std::uint32_t type) {
    if (level == 1) {
        return type == 1 ? "L1 Data" : type == 2 ? "L1 Code" : "L1 Unified";
    }
    return level == 2 ? "L2 Unified" : "L3 Unified";
}

// Leaf 4 and 8000001Dh: EAX type (1 data, 2 code, 3 unified) and level, threads sharing; EBX ways,
// partitions and line size; ECX sets.
bool ReadDeterministic(const CpuidLeaves& leaves, std::uint32_t leaf, std::uint32_t logicalPerPackage,
                       TCPUCache& cache) {
    bool any = false;
    for (std::uint32_t sub = 0; sub < kMaxDeterministicSubleaves; ++sub) {
        const auto r = leaves.Get(leaf, sub);
        const std::uint32_t type = r.eax & 0x1F;
        if (type == 0) {
            break;
        }
        const std::uint32_t level = (r.eax >> 5) & 0x7;
        auto* d = Target(cache, level, type);
        if (d == nullptr) {
            // A level without a slot is skipped rather than ending the loop, so the sub-leaves
            // after it are still read.
            continue;
        }
        // The fields hold the count minus one. Raw values of 7 ways, 0 partitions, 63 for the line
        // and 63 sets mean 8 x 1 x 64 x 64 bytes, which is 32 KB. The operands are 64-bit because
        // the product in bytes can pass 32 bits before the division by 1024.
        const std::uint64_t ways = ((r.ebx >> 22) & 0x3FF) + 1;
        const std::uint64_t partitions = ((r.ebx >> 12) & 0x3FF) + 1;
        const std::uint64_t line = (r.ebx & 0xFFF) + 1;
        const std::uint64_t sets = std::uint64_t{r.ecx} + 1;
        const std::uint32_t sharing = ((r.eax >> 14) & 0xFFF) + 1;
        const bool fully = (r.eax >> 9) & 1;
        d->Level = level;
        d->Typ = 1;
        d->Ways = static_cast<std::uint32_t>(ways);
        d->Partitions = static_cast<std::uint32_t>(partitions);
        d->LineSize = static_cast<std::uint32_t>(line);
        d->Size = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(ways * partitions * line * sets / 1024, 0xFFFFFFFF));
        // The fully associative flag decides before the way count, which stays in Ways as
        // reported.
        d->Associativity = fully ? caFull : AssociativityFromWays(d->Ways);
        // With 8 threads per package and 2 sharing the cache there are 4 instances. The sharing
        // field can exceed the thread count, for example 16 against 8, and the quotient 0 is then
        // raised to 1.
        d->SharedWays = std::max<std::uint32_t>(1, logicalPerPackage / sharing);
        d->Descriptor = Describe(DescriptionPrefix(level, type), *d);
        any = true;
    }
    return any;
}

// The associativity field of 80000006h: a code, not a count.
std::uint32_t WaysFromAmdCode(std::uint32_t code) {
    // Code 6 means 8 ways and code 8 means 16. Code 15 yields 255, which AssociativityFromWays
    // takes as fully associative; the zero entries end up as caNone.
    static constexpr std::uint32_t kWays[16] = {0, 1, 2, 0, 4, 0, 8, 0, 16, 0, 32, 48, 64, 96, 128, 255};
    return kWays[code & 0xF];
}

void SetDetails(TCPUCacheDetails& d, std::uint32_t level, std::uint32_t sizeKb, std::uint32_t ways,
                std::uint32_t line, const char* prefix) {
    // A size of zero means the leaf reports no such cache. The slot is left untouched, so an empty
    // one keeps Typ 0 and an already filled one keeps its data.
    if (sizeKb == 0) {
        return;
    }
    d.Level = level;
    d.Typ = 1;
    d.Size = sizeKb;
    d.Ways = ways;
    d.LineSize = line;
    // One way is handled here because AssociativityFromWays has no case for it.
    d.Associativity = ways == 1 ? caDirect : AssociativityFromWays(ways);
    // These leaves are read without an instance count, so one from an earlier deterministic leaf
    // is kept and an empty slot gets 1.
    if (d.SharedWays == 0) {
        d.SharedWays = 1;
    }
    d.Descriptor = Describe(prefix, d);
}

void ReadExtendedLeaves(const CpuidLeaves& leaves, const CacheLeafContext& c, TCPUCache& cache) {
    if (c.maxExtended >= 0x80000005) {
        const auto r = leaves.Get(0x80000005);
        // Size, ways and line size sit in separate bytes: ECX 40020140h is 64 KB, 2-way, with
        // 64-byte lines.
        SetDetails(cache.Level1.Data, 1, r.ecx >> 24, (r.ecx >> 16) & 0xFF, r.ecx & 0xFF, "L1 Data");
        SetDetails(cache.Level1.Code, 1, r.edx >> 24, (r.edx >> 16) & 0xFF, r.edx & 0xFF, "L1 Code");
    }
    if (c.maxExtended >= 0x80000006) {
        const auto r = leaves.Get(0x80000006);
        // Early VIA C3 cores (family 6, models 7 and 8) report the second-level size in the top byte.
        const bool topByte = c.vendor == cvIDT && c.signature.family == 6 &&
                             (c.signature.model == 7 || c.signature.model == 8);
        const std::uint32_t l2 = topByte ? r.ecx >> 24 : r.ecx >> 16;
        // Here the ways are a four-bit code. ECX 02006140h gives 200h = 512 KB, code 6 for 8 ways,
        // and 64-byte lines.
        SetDetails(cache.Level2, 2, l2, WaysFromAmdCode((r.ecx >> 12) & 0xF), r.ecx & 0xFF, "L2 Unified");
        // A third-level cache already found by the deterministic leaf is kept, whereas the first
        // two levels are overwritten. The size field counts units of 512 KB, so 16 means 8192 KB.
        if (cache.Level3.Typ == 0) {
            SetDetails(cache.Level3, 3, (r.edx >> 18) * 512, WaysFromAmdCode((r.edx >> 12) & 0xF),
                       r.edx & 0xFF, "L3 Unified");
        }
    }
}

// Each register packs up to four one-byte descriptors, low byte first. When two descriptors name
// the same cache, the later one with a nonzero size wins.
void ReadDescriptors(const CpuidLeaves& leaves, const CacheLeafContext& c, TCPUCache& cache) {
    const auto r = leaves.Get(2);
    std::array<std::uint32_t, 16> bytes{};
    std::size_t count = 0;
    for (std::uint32_t reg : {r.eax, r.ebx, r.ecx, r.edx}) {
        if (reg & 0x80000000u) {
            continue;  // register holds no descriptors
        }
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t code = static_cast<std::uint8_t>(reg >> (8 * i));
            if ((reg == r.eax && i == 0) || code == 0) {
                continue;  // the low byte of EAX is the repeat count
            }
            // Codes are recorded before the lookup, so the raw list also keeps those that the
            // table does not know.
            if (count < bytes.size()) {
                bytes[count++] = code;
            }
            const auto d = FindCacheDescriptor(code);
            if (!d) {
                continue;
            }
            TCPUCacheDetails* target = nullptr;
            const char* prefix = "";
            auto kind = d->kind;
            if (code == kDescriptorL2OrL3 && c.signature.family == 15 && c.signature.model == 6) {
                kind = DescriptorKind::Level3;
            }
            switch (kind) {
                case DescriptorKind::Code:
                    target = &cache.Level1.Code;
                    prefix = "L1 Code";
                    break;
                case DescriptorKind::Data:
                    target = &cache.Level1.Data;
                    prefix = "L1 Data";
                    break;
                case DescriptorKind::Level2:
                    target = &cache.Level2;
                    prefix = "L2 Unified";

                    break;
                case DescriptorKind::Level3:
                    target = &cache.Level3;
                    prefix = "L3 Unified";
                    break;
                case DescriptorKind::Trace:
                    target = &cache.Trace;
                    prefix = "Trace";
                    break;
                // TLB and special descriptors describe no cache slot; they stay in the raw list
                // only.
                default:
                    break;
            }
            if (target == nullptr) {
                continue;
            }
            const std::uint32_t level = kind == DescriptorKind::Level2   ? 2
                                        : kind == DescriptorKind::Level3 ? 3
                                                                         : 1;
            // The trace cache is stored with level 0, since it belongs to none of the numbered
            // levels.
            SetDetails(*target, kind == DescriptorKind::Trace ? 0 : level, d->size, d->ways, d->lineSize,
                       prefix);
            target->Descriptors = {};
        }
    }
    // Done after the loop because the list is complete only then; every cache present gets the
    // same full list, not just its own byte.
    for (auto* d : {&cache.Level1.Code, &cache.Level1.Data, &cache.Level2, &cache.Level3, &cache.Trace}) {
        if (d->Typ != 0) {
            d->Descriptors = bytes;
        }
    }
}

// The trace cache is left out, so finding only that one still lets CachesFromCpuid try its next
// source.
bool AnyCache(const TCPUCache& c) {
    return c.Level1.Code.Typ || c.Level1.Data.Typ || c.Level1.Unified.Typ || c.Level2.Typ || c.Level3.Typ;
}

}  // namespace

// Deterministic leaves come first because they also give sharing and partitions. Vendors with
// cacheStyle 1 other than AMD then read the extended leaves as well, AMD only if nothing was
// found, and the rest fall back to leaf 2.
TCPUCache CachesFromCpuid(const CpuidLeaves& leaves, const CacheLeafContext& c) {
    TCPUCache cache;
    if (c.maxBasic >= 4) {
        ReadDeterministic(leaves, 4, c.logicalPerPackage, cache);
    }
    // AMD's deterministic cache leaf, present with the topology extensions (80000001h ECX bit 22).
    if (c.vendor == cvAmd && c.maxExtended >= 0x8000001D && ((leaves.Get(0x80000001).ecx >> 22) & 1)) {
        ReadDeterministic(leaves, 0x8000001D, c.logicalPerPackage, cache);
    }
    if (VendorInfo(c.vendor).cacheStyle == 1 && c.vendor != cvAmd) {
        ReadExtendedLeaves(leaves, c, cache);
    } else if (c.vendor == cvAmd && !AnyCache(cache)) {
        ReadExtendedLeaves(leaves, c, cache);
    }
    if (c.vendor == cvIntel && !AnyCache(cache) && c.maxBasic >= 2) {
        ReadDescriptors(leaves, c, cache);
    }
    // Makers outside the vendor table describe their caches in one of the same ways.
    if (!AnyCache(cache) && c.maxBasic >= 2 && c.vendor != cvIntel) {
        ReadDescriptors(leaves, c, cache);
    }
    if (!AnyCache(cache)) {
        // The last resort needs no range check here, since ReadExtendedLeaves tests maxExtended
        // for each leaf.
        ReadExtendedLeaves(leaves, c, cache);
    }
    return cache;
}

}  // namespace inventory::cpu
