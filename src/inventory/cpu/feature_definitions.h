#pragma once
// The instruction-set and processor features CPUID reports, one row per flag bit.
#include <cstdint>
#include <span>
#include <string_view>

namespace inventory::cpu {

enum TFeatureSet : std::uint8_t { fsStandard, fsExtended, fsPowerManagement, fsSecureVirtualMachine };
enum TFeatureAvailability : std::uint8_t { faCommon, faIntel, faAmd, faCyrix };

struct TFeatureDefinition {
    std::uint32_t Func = 0;   // CPUID leaf
    std::uint32_t Level = 0;  // sub-leaf
    std::uint8_t ExX = 0;     // 0 EAX, 1 EBX, 2 ECX, 3 EDX
    std::uint8_t Index = 0;   // bit number
    TFeatureSet FeatSet = fsStandard;
    TFeatureAvailability Availability = faCommon;
    std::string_view Name;
    std::string_view Desc;
};

// Every row in its fixed order: standard (leaf 1), extended (leaves 7 and 80000001h, and the
// capability bits of 80000008h), power management (leaves 6 and 80000007h), secure virtual machine
// (leaf 8000000Ah).
std::span<const TFeatureDefinition> FeatureDefinitions();

}  // namespace inventory::cpu
