/*
 * Turns associativity codes into text and builds the cache records that come from the operating
 * system. AddData picks one slot of TCPUCache, counts an instance in it, overwrites its figures
 * and derives the description through AssociativityFromWays and AssociativityText. CacheSummary
 * later reads the instance counts and sizes back out of the slots.
 */
#include "inventory/cpu/cache_types.h"

#include <cstdio>

namespace inventory::cpu {

std::string_view AssociativityText(TCacheAssociativity a) {
    switch (a) {
        case caDirect:
            return "Direct-mapped";
        case ca2Way:
            return "2-way set associative";
        case ca4Way:
            return "4-way set associative";
        case ca6Way:
            return "6-way set associative";
        case ca8Way:
            return "8-way set associative";
        case ca12Way:
            return "12-way set associative";
        case ca16Way:
            return "16-way set associative";
        case ca24way:
            return "24-way set associative";
        case caFull:
            return "Fully associative";
        default:
            return "Unknown associativity";
    }
}

TCacheAssociativity AssociativityFromWays(std::uint32_t ways) {
    switch (ways) {
        case 2:
            return ca2Way;
        case 4:
            return ca4Way;
        case 6:
            return ca6Way;
        case 8:
            return ca8Way;
        case 12:
            return ca12Way;
        case 16:
            return ca16Way;
        case 24:
            return ca24way;
        case 255:
            return caFull;
        default:
            return caNone;
    }
}

// SharedWays accumulates while the other fields take the latest call's values: two calls for a 256
// KB second-level cache leave SharedWays 2 and Size 256. Call Clear before a second enumeration,
// or its instances add to the earlier ones.
void TCPUCache::AddData(std::uint32_t type, std::uint32_t level, std::uint32_t assoc, std::uint32_t lineSize,
                        std::uint32_t size) {
    TCPUCacheDetails* target = nullptr;
    const char* format = nullptr;
    // Type 3 is tested before the level; otherwise a trace cache reported at level 1 would land in
    // Level1.Unified.
    if (type == 3) {
        target = &Trace;
        format = "Trace %u KB, %s";
    } else if (level == 1) {
        target = type == 1 ? &Level1.Code : type == 2 ? &Level1.Data : &Level1.Unified;
        format = type == 1 ? "Code L1 %u KB, %s" : type == 2 ? "Data L1 %u KB, %s" : "Unified L1 %u KB, %s";
    } else if (level == 2) {
        target = &Level2;
        format = "Unified L2 %u KB, %s";
    } else if (level == 3) {
        target = &Level3;
        format = "Unified L3 %u KB, %s";
    } else {
        return;
    }
    target->SharedWays += 1;
    target->Typ = 1;
    target->Level = level;
    target->Size = size;
    target->LineSize = lineSize;
    target->Ways = assoc;
    target->Associativity = AssociativityFromWays(assoc);
    char text[96];
    // The std::string copy supplies the terminating null that %s needs and a string_view does not
    // promise; the temporary lives until snprintf returns.
    std::snprintf(text, sizeof text, format, size,
                  std::string(AssociativityText(target->Associativity)).c_str());
    target->Descriptor = text;
}

std::array<std::uint32_t, 6> CacheSummary(const TCPUCache& cache) {
    // The first-level count comes from the code cache alone, while the size adds code and data:
    // four cores with 32 KB of each give 4 and 64.
    return {cache.Level1.Code.SharedWays, cache.Level1.Code.Size + cache.Level1.Data.Size,
            cache.Level2.SharedWays,      cache.Level2.Size,
            cache.Level3.SharedWays,      cache.Level3.Size};
}

}  // namespace inventory::cpu
