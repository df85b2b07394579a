/*
 * Builds a byte vector of variable-size processor and cache records for tests that need a chosen
 * CPU topology. Each public builder call appends one zeroed record through Header, fills its
 * fields through Put and returns the buffer, so calls can be chained before Bytes hands out the
 * result.
 */
#pragma once
// GetLogicalProcessorInformationEx buffers built entry by entry, laid out as Windows writes them.
#include <cstdint>
#include <vector>

namespace cpu_test {

class RelationshipBuffer {
  public:
    // PROCESSOR_RELATIONSHIP of a core (relationship 0) or package (3) with one group mask.
    RelationshipBuffer& Processor(std::uint32_t relationship, std::uint64_t mask,
                                  std::uint8_t efficiencyClass = 0, std::uint8_t flags = 0) {
        const std::size_t at = Header(relationship, 48);
        bytes_[at + 8] = flags;
        bytes_[at + 9] = efficiencyClass;
        Put(at + 30, 1, 2);  // GroupCount
        Put(at + 32, mask, 8);
        return *this;
    }
    RelationshipBuffer& Core(std::uint64_t mask, std::uint8_t efficiencyClass = 0) {
        // mask & (mask - 1) drops the lowest set bit, so a core with several logical processors
        // gets flag 1: mask 3 leaves 2, while mask 4 leaves 0.
        return Processor(0, mask, efficiencyClass, mask & (mask - 1) ? 1 : 0);
    }
    RelationshipBuffer& Package(std::uint64_t mask) { return Processor(3, mask); }
    // CACHE_RELATIONSHIP; type 0 unified, 1 instruction, 2 data.
    RelationshipBuffer& Cache(std::uint8_t level, std::uint32_t type, std::uint32_t sizeKb,
                              std::uint8_t ways = 8, std::uint16_t line = 64, std::uint64_t mask = 1) {
        const std::size_t at = Header(2, 56);
        bytes_[at + 8] = level;
        bytes_[at + 9] = ways;
        Put(at + 10, line, 2);
        Put(at + 12, std::uint64_t{sizeKb} * 1024, 4);
        Put(at + 16, type, 4);
        Put(at + 38, 1, 2);
        Put(at + 40, mask, 8);
        return *this;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

  private:
    // Returns an offset, not a pointer, because a later resize may move the storage. Fields the
    // callers don't write stay zero, the group number among them.
    std::size_t Header(std::uint32_t relationship, std::uint32_t size) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + size, 0);
        Put(at, relationship, 4);
        Put(at + 4, size, 4);
        return at;
    }
    // Writes the low byte first: 0x1234 with width 2 becomes 34 12.
    void Put(std::size_t at, std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    std::vector<std::uint8_t> bytes_;
};

}  // namespace cpu_test
