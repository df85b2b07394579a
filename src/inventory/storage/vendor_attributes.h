#pragma once
// What SATA SSD makers put into their vendor-specific SMART attributes: which attribute's current
// (normalised) value is the remaining life in percent, which raw counters total the host's reads and
// writes, and in what unit each family counts them.
#include <cstdint>
#include <span>
#include <string_view>

#include "inventory/storage/smart_attributes.h"

namespace inventory::storage {

struct SsdAttributeRule {
    std::string_view family;         // for the listing: "Samsung", "Phison", ...
    std::uint8_t lifeAttribute = 0;  // current value = remaining life in percent; 0: none
    std::uint8_t writtenAttribute = 0;
    std::uint8_t readAttribute = 0;  // 0: the family counts no host reads
    std::uint64_t unitBytes = 512;   // bytes per raw count of the two counters
    bool lifeInRaw = false;          // the life attribute's raw value, not its current value, is the percent
};

// The rule of the drive family the model belongs to; the generic rule (life in 231, counters 241 and
// 242 in 512-byte blocks) for a model of no listed family.
const SsdAttributeRule& SsdRuleFor(std::string_view model);

// Bytes the raw value of a host-read or host-written counter stands for, in the unit the model's
// family counts in; 0 for an attribute that is no host counter of that family.
std::uint64_t HostDataBytes(std::string_view model, std::uint8_t id, std::uint64_t raw);

struct HostDataTotals {
    std::int64_t ReadBytes = -1;  // -1: the drive reports no such counter
    std::int64_t WrittenBytes = -1;
};

// The host totals of a SATA drive from its attribute table, each in its family's unit.
HostDataTotals SsdHostDataTotals(std::string_view model, std::span<const SmartAttribute> attributes);

// Remaining life in percent (0-100) from the family's life attribute (its current value, or its raw
// value where the family keeps the percent there); -1 when the table lacks it.
std::int32_t SsdRemainingLife(std::string_view model, std::span<const SmartAttribute> attributes);

}  // namespace inventory::storage
