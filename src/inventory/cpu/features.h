#pragma once
// Feature sets: every definition that applies to the vendor with whether the processor has it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/cpu/leaves.h"
#include "inventory/cpu/feature_definitions.h"
#include "inventory/cpu/vendors.h"

namespace inventory::cpu {

struct TCPUFeature {
    TFeatureDefinition Definition;
    bool Value = false;
};

class TCPUFeatureSet {
  public:
    std::size_t Count() const { return items_.size(); }
    // An all-zero feature past the end.
    TCPUFeature GetFeature(std::uint8_t index) const;
    // The first feature whose name equals `name` ignoring case; an all-zero feature when none does.
    TCPUFeature GetFeatureByName(std::string_view name) const;
    const std::vector<TCPUFeature>& Items() const { return items_; }
    std::vector<TCPUFeature>& Items() { return items_; }

  private:
    std::vector<TCPUFeature> items_;
};

struct TCPUFeatures {
    TCPUFeatureSet Standard, Extended, PowerManagement, SecureVirtualMachine;
    std::string Instructions;
};

// The feature leaves as read: leaf 1, 6, 7 (sub-leaves 0 and 1), 80000001h, 80000007h, 80000008h, 8000000Ah.
struct FeatureRegisters {
    CpuidLeaves leaves;
};
// Leaves above their range's maximum are stored as zero: Intel processors answer such a leaf with the
// highest basic leaf, whose bits would read as features.
FeatureRegisters StoreFeatureRegisters(const CpuidLeaves& all, std::uint32_t maxBasic,
                                       std::uint32_t maxExtended);

// Every definition of the set that is common or the vendor's own, in table order, with its bit.
void GetAvailableFeatures(TFeatureSet set, TCpuVendor vendor, const FeatureRegisters& registers,
                          TCPUFeatureSet& out);
// "MMX, SSE, SSE2, ..." of the features present, in a fixed order.
std::string InstructionsText(const TCPUFeatures& features);
void FillFeatures(TCpuVendor vendor, const FeatureRegisters& registers, TCPUFeatures& features);

}  // namespace inventory::cpu
