#pragma once
// SMART READ DATA and READ THRESHOLDS blocks: 30 attribute entries of 12 bytes after a 16-bit version.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace inventory::storage {

// Wire layout of one attribute entry of the data block (the threshold block has the same 12-byte
// entries: identifier, threshold, ten reserved bytes).
struct SmartAttributeWire {
    std::uint8_t Id;
    std::uint8_t Flags[2];
    std::uint8_t Current;
    std::uint8_t Worst;
    std::uint8_t Raw[6];
    std::uint8_t Reserved;
};
static_assert(sizeof(SmartAttributeWire) == 12);
static_assert(offsetof(SmartAttributeWire, Current) == 3 && offsetof(SmartAttributeWire, Raw) == 5);

inline constexpr std::size_t kSmartAttributeCount = 30;
inline constexpr std::size_t kSmartTableOffset = 2;
inline constexpr std::size_t kSmartAttributeSize = sizeof(SmartAttributeWire);
inline constexpr std::size_t kSmartTableEnd = kSmartTableOffset + kSmartAttributeCount * kSmartAttributeSize;
static_assert(kSmartTableEnd == 362);

struct SmartAttribute {
    std::uint8_t Id = 0;
    std::uint16_t Flags = 0;
    std::uint8_t Current = 0;
    std::uint8_t Worst = 0;
    std::uint8_t Threshold = 0;  // 0 when the threshold block has no entry for the identifier
    std::uint8_t Raw[6] = {};

    std::uint64_t RawValue() const;  // the six raw bytes as an unsigned 48-bit little-endian value
    bool Prefailure() const { return (Flags & 1) != 0; }
    // A non-zero threshold reached by the current or (in the past) the worst value.
    bool FailingNow() const { return Threshold != 0 && Current != 0 && Current <= Threshold; }
    bool FailedInPast() const { return Threshold != 0 && Worst != 0 && Worst <= Threshold; }
};

// The entries with a non-zero identifier, in table order, each with its threshold (matched by
// identifier). Only whole entries inside the blocks are read; an empty or short block gives fewer.
std::vector<SmartAttribute> DecodeSmartAttributes(std::span<const std::uint8_t> data,
                                                  std::span<const std::uint8_t> thresholds);

// The attribute's common name ("Reallocated_Sector_Ct"); "Unknown_Attribute" for others.
std::string_view SmartAttributeName(std::uint8_t id);

// Bytes per unit of the host-read and host-written counters of a drive family, by model (0 for an
// attribute that is no such counter of the family):
// logical blocks of 512 bytes unless the maker counts otherwise.
std::uint64_t HostCounterUnit(std::string_view model, std::uint8_t id);

}  // namespace inventory::storage
