/*
 * Turns CPUID registers into feature lists and a readable instruction summary.
 * StoreFeatureRegisters takes a range-checked snapshot of the leaves, and GetAvailableFeatures
 * matches the definition table against that snapshot for one set at a time. InstructionsText then
 * looks features up by name in the finished sets, which is why FillFeatures builds the text last.
 */
#include "inventory/cpu/features.h"

#include "core/text.h"

namespace inventory::cpu {
namespace {

TFeatureAvailability OwnAvailability(TCpuVendor vendor) {
    switch (vendor) {
        case cvIntel:
            return faIntel;
        case cvAmd:
            return faAmd;
        case cvCyrix:
            return faCyrix;
        default:
            // Vendors without rows of their own map to faCommon, which leaves them with the common
            // rows only.
            return faCommon;
    }
}

std::uint32_t Register(const CpuidRegs& r, std::uint8_t exx) {
    switch (exx) {
        case 0:
            return r.eax;
        case 1:
            return r.ebx;
        case 2:
            return r.ecx;
        default:
            return r.edx;
    }
}

}  // namespace

TCPUFeature TCPUFeatureSet::GetFeature(std::uint8_t index) const {
    return index < items_.size() ? items_[index] : TCPUFeature{};
}

TCPUFeature TCPUFeatureSet::GetFeatureByName(std::string_view name) const {
    for (const auto& f : items_) {
        if (core::SameText(f.Definition.Name, name)) {
            return f;
        }
    }
    // The empty feature has Value false, so a caller testing for a name cannot tell an absent row
    // from a cleared bit.
    return TCPUFeature{};
}

FeatureRegisters StoreFeatureRegisters(const CpuidLeaves& all, std::uint32_t maxBasic,
                                       std::uint32_t maxExtended) {
    FeatureRegisters out;
    auto within = [&](std::uint32_t leaf) {
        // Each range is checked against its own maximum. An extended maximum of 0 rules out every
        // leaf from 80000000h up.
        return leaf >= 0x80000000u ? leaf <= maxExtended : leaf <= maxBasic;
    };
    for (std::uint32_t leaf : {1u, 6u, 0x80000001u, 0x80000007u, 0x80000008u, 0x8000000Au}) {
        out.leaves.Set(leaf, 0, within(leaf) ? all.Get(leaf) : CpuidRegs{});
    }
    // When leaf 7 is out of range this is all zero, so its EAX also keeps sub-leaf 1 from being
    // read below.
    const auto seven = within(7) ? all.Get(7, 0) : CpuidRegs{};
    out.leaves.Set(7, 0, seven);
    // Sub-leaf 1 of leaf 7 exists only when sub-leaf 0 names it in EAX.
    out.leaves.Set(7, 1, seven.eax >= 1 ? all.Get(7, 1) : CpuidRegs{});
    return out;
}

void GetAvailableFeatures(TFeatureSet set, TCpuVendor vendor, const FeatureRegisters& registers,
                          TCPUFeatureSet& out) {
    // Cleared first so that filling the same set again does not append duplicates.
    out.Items().clear();
    const auto own = OwnAvailability(vendor);
    for (const auto& def : FeatureDefinitions()) {
        // Another vendor's rows are left out entirely, not stored as false. A later lookup by name
        // then fails even if the processor sets that bit for a different purpose.
        if (def.FeatSet != set || (def.Availability != faCommon && def.Availability != own)) {
            continue;
        }
        const auto reg = Register(registers.leaves.Get(def.Func, def.Level), def.ExX);
        // The index test comes first because shifting a 32-bit value by 32 or more is undefined;
        // such a row is kept with the value false.
        out.Items().push_back({def, def.Index < 32 && ((reg >> def.Index) & 1u) != 0});
    }
}

std::string InstructionsText(const TCPUFeatures& f) {
    auto has = [](const TCPUFeatureSet& s, std::string_view name) { return s.GetFeatureByName(name).Value; };
    std::string out;
    // AMD's extended MMX is reported in leaf 80000001h, so it belongs to the extended set.
    if (has(f.Extended, "MMX+")) {
        out += "MMX+, ";
    } else if (has(f.Standard, "MMX")) {
        out += "MMX, ";
    }
    for (std::string_view name : {"SSE", "SSE2", "SSE3", "SSSE3", "SSE4.1", "SSE4.2"}) {
        if (has(f.Standard, name)) {
            out += std::string(name) + ", ";
        }
    }
    if (has(f.Extended, "SSE4A")) {
        out += "SSE4A, ";
    }
    if (has(f.Extended, "x64")) {
        out += "x86-64, ";
    }
    if (has(f.Extended, "3DNOW+")) {
        out += "3DNOW+, ";
    } else if (has(f.Extended, "3DNOW")) {
        out += "3DNOW, ";
    }
    // At most one virtualisation entry appears, and AMD's is tested first.
    if (has(f.Extended, "SVM")) {
        out += "AMD-V, ";
    } else if (has(f.Standard, "VMX")) {
        out += "VT-x, ";
    }
    for (std::string_view name : {"AES", "AVX"}) {
        if (has(f.Standard, name)) {
            out += std::string(name) + ", ";
        }
    }
    // These flags come from leaf 7, whose rows belong to the extended set, unlike AES and AVX from
    // leaf 1.
    for (std::string_view name : {"AVX2", "AVX512F"}) {
        if (has(f.Extended, name)) {
            out += std::string(name) + ", ";
        }
    }
    if (has(f.Standard, "FMA3")) {
        out += "FMA3, ";
    }
    if (has(f.Extended, "FMA4")) {
        out += "FMA4, ";
    }
    // TSX is named only when both of its parts, RTM and HLE, are present.
    if (has(f.Extended, "RTM") && has(f.Extended, "HLE")) {
        out += "TSX, ";
    }
    if (has(f.Extended, "SHA")) {
        out += "SHA, ";
    }
    // Every entry ends in a comma and a space. Trimming turns "MMX, SSE, " into "MMX, SSE," and
    // pop_back removes the last comma; with no features the string is empty, where pop_back would
    // be undefined.
    out = core::Trim(out);
    if (!out.empty()) {
        out.pop_back();
    }
    return out;
}

void FillFeatures(TCpuVendor vendor, const FeatureRegisters& registers, TCPUFeatures& features) {
    GetAvailableFeatures(fsStandard, vendor, registers, features.Standard);
    GetAvailableFeatures(fsExtended, vendor, registers, features.Extended);
    GetAvailableFeatures(fsPowerManagement, vendor, registers, features.PowerManagement);
    GetAvailableFeatures(fsSecureVirtualMachine, vendor, registers, features.SecureVirtualMachine);
    features.Instructions = InstructionsText(features);
}

}  // namespace inventory::cpu
