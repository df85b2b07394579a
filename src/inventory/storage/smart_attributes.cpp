/*
 * Joins the SMART data and threshold tables into one list of attributes and converts their raw
 * counters to numbers. The blocks are read by offset, with bounds tested per entry, so a truncated
 * block still yields its leading entries. The counter unit comes from a separate per-model rule.
 */
#include "inventory/storage/smart_attributes.h"

#include "inventory/storage/vendor_attributes.h"

#include "core/text.h"

namespace inventory::storage {

std::uint64_t SmartAttribute::RawValue() const {
    std::uint64_t value = 0;
    // Starts at the most significant byte: raw bytes 10 27 00 00 00 00 give 0x2710, which is
    // 10000.
    for (int i = 5; i >= 0; --i) {
        value = (value << 8) | Raw[i];
    }
    return value;
}

std::vector<SmartAttribute> DecodeSmartAttributes(std::span<const std::uint8_t> data,
                                                  std::span<const std::uint8_t> thresholds) {
    std::vector<SmartAttribute> attributes;
    for (std::size_t i = 0; i < kSmartAttributeCount; ++i) {
        const std::size_t at = kSmartTableOffset + i * kSmartAttributeSize;
        if (at + kSmartAttributeSize > data.size()) {
            break;
        }
        const auto entry = data.subspan(at, kSmartAttributeSize);
        // Identifier 0 marks an unused slot; used slots may follow it, so the scan goes on.
        if (entry[0] == 0) {
            continue;
        }
        SmartAttribute a;
        a.Id = entry[0];
        a.Flags = static_cast<std::uint16_t>(entry[1] | (entry[2] << 8));
        a.Current = entry[3];
        a.Worst = entry[4];
        for (int b = 0; b < 6; ++b) {
            a.Raw[b] = entry[5 + static_cast<std::size_t>(b)];
        }
        for (std::size_t t = 0; t < kSmartAttributeCount; ++t) {
            const std::size_t tat = kSmartTableOffset + t * kSmartAttributeSize;
            // Only the identifier and threshold bytes are read, so two bytes of an entry suffice
            // here.
            if (tat + 2 > thresholds.size()) {
                break;
            }
            if (thresholds[tat] == a.Id) {
                a.Threshold = thresholds[tat + 1];
                break;
            }
        }
        attributes.push_back(a);
    }
    return attributes;
}

std::uint64_t HostCounterUnit(std::string_view model, std::uint8_t id) {
    // The unit of the family's counters (vendor_attributes.cpp says where each comes from).
    const SsdAttributeRule& rule = SsdRuleFor(model);
    // Identifier 0 is refused first, so it cannot match a rule field that holds 0.
    if (id == 0 || (id != rule.writtenAttribute && id != rule.readAttribute)) {
        return 0;
    }
    return rule.unitBytes;
}

}  // namespace inventory::storage
