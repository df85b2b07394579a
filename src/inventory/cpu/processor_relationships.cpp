/*
 * Walks the raw processor records of Windows and adds them up into cores, threads, packages and
 * cache data. The two decoders reset the result and read one record at a time through a reader
 * limited to that record. One steps by the size stored in each record and the other by a fixed 32
 * bytes, while NUMA and group records are passed over in both.
 */
#include "inventory/cpu/processor_relationships.h"

#include <bit>

#include "core/byte_reader.h"

namespace inventory::cpu {
namespace {

// Set bits of `count` GROUP_AFFINITY records starting at `offset` inside the entry.
std::uint32_t GroupBits(const core::ByteReader& entry, std::size_t countOffset, std::size_t maskOffset) {
    // The count comes from the record itself, so each mask is checked against the record's end and
    // the sum stops at the first one that does not fit. A core with the single mask 0x3 yields 2
    // threads.
    const std::uint32_t groups = entry.U16(countOffset);
    std::uint32_t bits = 0;
    for (std::uint32_t g = 0; g < groups; ++g) {
        const std::size_t at = maskOffset + g * kGroupAffinitySize;
        if (!entry.Has(at, 8)) {
            break;
        }
        bits += static_cast<std::uint32_t>(std::popcount(entry.U64(at)));
    }
    return bits;
}

}  // namespace

void DecodeRelationshipsEx(std::span<const std::uint8_t> buffer, bool hybrid, RelationshipCounts& out) {
    out = RelationshipCounts();
    std::size_t offset = 0;
    while (offset + kRelExHeader <= buffer.size()) {
        const core::ByteReader header(buffer.subspan(offset));
        const std::uint32_t relationship = header.U32(0);
        const std::uint32_t size = header.U32(4);
        // A size of 0 would keep the loop on the same record forever, and one beyond the remaining
        // bytes would overrun the buffer. Decoding ends there and the counts gathered so far stay.
        if (size < kRelExHeader || size > buffer.size() - offset) {
            break;
        }
        const core::ByteReader entry(buffer.subspan(offset, size));
        switch (relationship) {
            case relProcessorCore:
                out.cores += 1;
                out.threads += GroupBits(entry, kRelExProcessorGroupCount, kRelExProcessorGroupMask);
                // Byte 9 is the efficiency class. Where all cores report class 0, counting without
                // the hybrid flag would make every core an efficiency core.
                if (hybrid && entry.Has(9, 1) && entry.U8(9) == 0) {
                    out.efficiencyCores += 1;
                }
                break;
            case relCache:
                // The five cache fields occupy bytes 8 to 19, so a shorter record is skipped
                // whole. The size is in bytes and is passed on in KB: 32768 becomes 32.
                if (entry.Has(8, 12)) {
                    ++out.cacheEntries;
                    out.cache.AddData(entry.U32(16), entry.U8(8), entry.U8(9), entry.U16(10),
                                      entry.U32(12) / 1024);
                }
                break;
            case relProcessorPackage:
                // A package record whose masks have no bit set is not counted.
                if (GroupBits(entry, kRelExProcessorGroupCount, kRelExProcessorGroupMask) > 0) {
                    out.packages += 1;
                }
                break;
            default:
                break;
        }
        offset += size;
    }
}

// These records hold one 64-bit mask and no efficiency class, so efficiencyCores stays 0. An
// incomplete record at the end is ignored.
void DecodeRelationships(std::span<const std::uint8_t> buffer, RelationshipCounts& out) {
    out = RelationshipCounts();
    for (std::size_t offset = 0; offset + kRelEntrySize <= buffer.size(); offset += kRelEntrySize) {
        const core::ByteReader entry(buffer.subspan(offset, kRelEntrySize));
        const std::uint64_t mask = entry.U64(0);
        switch (entry.U32(8)) {
            case relProcessorCore:
                out.cores += 1;
                out.threads += static_cast<std::uint32_t>(std::popcount(mask));
                break;
            case relCache:
                ++out.cacheEntries;
                out.cache.AddData(entry.U32(24), entry.U8(16), entry.U8(17), entry.U16(18),
                                  entry.U32(20) / 1024);
                break;
            case relProcessorPackage:
                if (mask != 0) {
                    out.packages += 1;
                }
                break;
            default:
                break;
        }
    }
}

}  // namespace inventory::cpu
