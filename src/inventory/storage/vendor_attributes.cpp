#include "inventory/storage/vendor_attributes.h"

#include <limits>

#include "core/text.h"

namespace inventory::storage {
namespace {

constexpr std::uint64_t kLba = 512;
constexpr std::uint64_t k32MiB = 32ull << 20;
constexpr std::uint64_t kGiB = 1ull << 30;

struct FamilyEntry {
    std::string_view modelPrefix;  // compared ignoring case, after leading blanks
    SsdAttributeRule rule;
};

// Attribute meanings per family as the drive database of the smartmontools project (drivedb.h, shipped
// by Debian's smartmontools package) names them, and the makers' own attribute documents where they
// publish one:
// - Samsung ("Samsung based SSDs"; Samsung's SSD white papers): 177 Wear_Leveling_Count, normalised
//   from 100 down as the rated program/erase cycles are used; 241/242 Total_LBAs_Written/Read in
//   512-byte blocks.
// - Crucial / Micron ("Crucial/Micron Client SSDs"; Micron's SMART attribute technical note): 202
//   Percent_Lifetime_Remain, its normalised value the remaining life; 246 Total_LBAs_Written in
//   512-byte blocks; no host-read counter.
// - Intel ("Intel 320 / 53x / 730 / DC S3x00 Series"; Intel's SSD SMART attribute lists): 233
//   Media_Wearout_Indicator, normalised from 100; 241/242 Host_Writes_32MiB / Host_Reads_32MiB.
// - Phison controllers, sold as Kingston A400, Patriot and Silicon Power ("SPCC") drives ("Phison
//   Driven SSDs", which cites Phison's attribute document): 231 SSD_Life_Left, the percent in the raw
//   value (an A400 with some 9 TB written reads current 7, raw 93); 241/242
//   Lifetime_Writes_GiB / Lifetime_Reads_GiB.
// - SandForce controllers, Kingston SSDNow V300 and Corsair Force ("SandForce Driven SSDs"): 231
//   SSD_Life_Left; 241/242 Lifetime_Writes_GiB / Lifetime_Reads_GiB.
// - Western Digital Blue / Green / Red SSDs ("WD Blue / Red / Green SSDs"): 230
//   Media_Wearout_Indicator; 241/242 Host_Writes_GiB / Host_Reads_GiB.
constexpr SsdAttributeRule kSamsung{"Samsung", 177, 241, 242, kLba};
constexpr SsdAttributeRule kMicron{"Crucial/Micron", 202, 246, 0, kLba};
constexpr SsdAttributeRule kIntel{"Intel", 233, 241, 242, k32MiB};
constexpr SsdAttributeRule kPhison{"Phison", 231, 241, 242, kGiB, true};
constexpr SsdAttributeRule kSandForce{"SandForce", 231, 241, 242, kGiB};
constexpr SsdAttributeRule kWesternDigital{"Western Digital", 230, 241, 242, kGiB};

constexpr FamilyEntry kFamilies[] = {
    {"Samsung SSD", kSamsung},
    {"SAMSUNG MZ", kSamsung},
    {"Crucial", kMicron},
    {"CT", kMicron},
    {"Micron", kMicron},
    {"MTFD", kMicron},
    {"INTEL SSD", kIntel},
    {"KINGSTON SA400", kPhison},
    {"KINGSTON  SA400", kPhison},
    {"Patriot", kPhison},
    {"SPCC", kPhison},
    {"KINGSTON SV300", kSandForce},
    {"Corsair Force", kSandForce},
    {"WDC WDS", kWesternDigital},
    {"WDC  WDS", kWesternDigital},
};

// Drives of no listed family: the attribute most makers use for the life left, and the counters in the
// unit the attribute names of the ATA world give them (Total_LBAs_Written / Read).
constexpr SsdAttributeRule kGeneric{"generic", 231, 241, 242, kLba};

const SmartAttribute* FindAttribute(std::span<const SmartAttribute> attributes, std::uint8_t id) {
    for (const SmartAttribute& a : attributes) {
        if (a.Id == id) {
            return &a;
        }
    }
    return nullptr;
}

std::int64_t CounterBytes(const SsdAttributeRule& rule, const SmartAttribute* a) {
    if (a == nullptr) {
        return -1;
    }
    const std::uint64_t raw = a->RawValue();
    if (raw > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) / rule.unitBytes) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(raw * rule.unitBytes);
}

}  // namespace

const SsdAttributeRule& SsdRuleFor(std::string_view model) {
    // Some drives pad the model at the front.
    while (!model.empty() && model.front() == ' ') {
        model.remove_prefix(1);
    }
    for (const FamilyEntry& entry : kFamilies) {
        if (core::StartsWithText(model, entry.modelPrefix)) {
            return entry.rule;
        }
    }
    return kGeneric;
}

std::uint64_t HostDataBytes(std::string_view model, std::uint8_t id, std::uint64_t raw) {
    const SsdAttributeRule& rule = SsdRuleFor(model);
    if (id == 0 || (id != rule.writtenAttribute && id != rule.readAttribute)) {
        return 0;
    }
    if (raw > std::numeric_limits<std::uint64_t>::max() / rule.unitBytes) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    return raw * rule.unitBytes;
}

HostDataTotals SsdHostDataTotals(std::string_view model, std::span<const SmartAttribute> attributes) {
    const SsdAttributeRule& rule = SsdRuleFor(model);
    HostDataTotals totals;
    totals.WrittenBytes = CounterBytes(rule, FindAttribute(attributes, rule.writtenAttribute));
    if (rule.readAttribute != 0) {
        totals.ReadBytes = CounterBytes(rule, FindAttribute(attributes, rule.readAttribute));
    }
    return totals;
}

std::int32_t SsdRemainingLife(std::string_view model, std::span<const SmartAttribute> attributes) {
    const SsdAttributeRule& rule = SsdRuleFor(model);
    const SmartAttribute* a = FindAttribute(attributes, rule.lifeAttribute);
    if (a == nullptr) {
        return -1;
    }
    const std::uint64_t percent = rule.lifeInRaw ? a->RawValue() : a->Current;
    // Some drives report 253 until the first measurement: no percentage.
    return percent > 100 ? -1 : static_cast<std::int32_t>(percent);
}

}  // namespace inventory::storage
