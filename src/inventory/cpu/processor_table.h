#pragma once
// Code names, core designs and process sizes of processors, by maker and display family/model/stepping.
#include <cstdint>
#include <optional>
#include <string_view>

#include "inventory/cpu/vendors.h"

namespace inventory::cpu {

struct ProcessorRow {
    TCpuVendor vendor;
    std::uint32_t family;
    std::uint32_t model;
    int stepping;  // -1: any stepping
    std::uint32_t processNm;
    std::string_view codeName;
    std::string_view coreDesign;
};

// The first row with equal maker, family and model whose stepping is -1 or equal; else the first row
// of the maker and family whose model bits are all set in `model`.
std::optional<ProcessorRow> FindProcessor(TCpuVendor vendor, std::uint32_t family, std::uint32_t model,
                                          std::uint32_t stepping);

// The maker's name of a stepping ("B0", "VMR-B2") by display family, model and stepping; empty when the
// table does not know it.
std::string_view SteppingName(TCpuVendor vendor, std::uint32_t family, std::uint32_t model,
                              std::uint32_t stepping);

}  // namespace inventory::cpu
