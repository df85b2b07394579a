#pragma once
// Everything CPUID tells about one logical processor, decoded from its recorded answers.
#include <cstdint>
#include <string>

#include "inventory/cpu/cache_types.h"
#include "inventory/cpu/leaves.h"
#include "inventory/cpu/features.h"
#include "inventory/cpu/names.h"
#include "inventory/cpu/topology.h"
#include "inventory/cpu/vendors.h"

namespace inventory::cpu {

struct IdentifyContext {
    std::uint16_t architecture = 9;       // of the native system information
    std::uint32_t cpuCount = 1;           // logical processors of the operating system
    std::uint32_t packages = 1;           // packages known so far
    std::uint16_t processorRevision = 0;  // model in the high byte, stepping in the low byte
};

struct LeafMaxima {
    std::uint32_t basic = 0, extended = 0, transmeta = 0;
    bool Allows(std::uint32_t leaf) const;
};
LeafMaxima ReadLeafMaxima(const CpuidLeaves& leaves);

struct Identification {
    LeafMaxima maxima;
    TCpuVendor vendor = cvNone;
    std::string vendorText;
    std::uint32_t cpuidSignature = 0;
    Signature signature;
    std::uint32_t brand = 0;
    std::string genericName;
    LeafTopology topology;
    std::string marketingName;
    std::uint32_t familyEx = 0, modelEx = 0, steppingEx = 0;
    TCPUCache cache;
    FeatureRegisters featureRegisters;
    TCPUFeatures features;
    std::string serialNumber;
};

Identification Identify(const CpuidLeaves& leaves, const IdentifyContext& context);

// Processor revision as Windows reports it: display model in the high byte, stepping in the low byte.
std::uint16_t RevisionFromSignature(const Signature& signature);

}  // namespace inventory::cpu
