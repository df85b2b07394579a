#pragma once
// Processor names: the brand text of the extended leaves, the cleaned name shown to the user, the
// generic "Family/Model/Stepping" name and the brand classes of older Intel processors.
#include <cstdint>
#include <string>
#include <string_view>

#include "inventory/cpu/leaves.h"
#include "inventory/cpu/vendors.h"
#include "inventory/enum_set.h"

namespace inventory::cpu {

enum TIntelBrand : std::uint8_t { ibCeleron, ibPentium, ibXeon, ibMP, ibMobile, ibM, ibDuoCore, ibP4 };
using TIntelBrands = EnumSet<TIntelBrand, std::uint8_t, 8>;

// Leaf 1 signature split into the values shown. Family adds the extended family when the base family
// is 15. Model adds the extended model (bits 16-19, shifted up by four) when the base family is 6, 7 or
// 15: Intel counts it for families 6 and 15, AMD for family 15 and up (all of which have base family
// 15), Zhaoxin for its family 7.
struct Signature {
    std::uint32_t cpuType = 0, family = 0, model = 0, stepping = 0;
};
Signature DecodeSignature(std::uint32_t eax);

// The 48 characters of three brand leaves (EAX, EBX, ECX, EDX of each), up to the first NUL, trimmed.
std::string BrandText(const CpuidLeaves& leaves, std::uint32_t firstLeaf);

// Removes "(R)", "(TM)", "Genuine", "Procesor", "Processor", "Technology", the clock part after "@"
// (or everything from "CPU" when there is no "@"), and doubled blanks.
std::string CleanCpuName(std::string_view text);
// Every occurrence of `word`, compared without regard to case, removed.
std::string RemoveText(std::string_view text, std::string_view word);

// "%s Family %d Model %d Stepping %d" with the architecture text of the native system information.
std::string GenericName(std::uint16_t architecture, TCpuVendor vendor, const Signature& signature);

TIntelBrands IntelBrandFromIndex(std::uint32_t brand, const Signature& signature, std::uint32_t l2SizeKb,
                                 bool hasL3);

// The name of a processor without a brand text, from its maker's family and model; empty when unknown.
std::string NameFromFamilyModel(TCpuVendor vendor, const Signature& signature, std::uint32_t l2SizeKb);

// CPUName: the cleaned brand text (Intel without "Intel", AMD without "AMD"); the family/model tables
// when the brand text is blank.
std::string ComposeCpuName(TCpuVendor vendor, const std::string& marketingName, TIntelBrands intelBrand,
                           const Signature& signature, std::uint32_t l2SizeKb);

}  // namespace inventory::cpu
