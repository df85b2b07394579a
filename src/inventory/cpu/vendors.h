#pragma once
// Processor makers as leaf 0 names them, with the short and full names shown and where their caches
// are described.
#include <array>
#include <cstdint>
#include <string_view>

namespace inventory::cpu {

enum TCpuVendor : std::uint8_t {
    cvNone,
    cvUnknown,
    cvIntel,
    cvAmd,
    cvCyrix,
    cvIDT,
    cvNexGen,
    cvUMC,
    cvRise,
    cvSiS,
    cvGeode,
    cvTransmeta,
    cvQualcomm
};

struct VendorRow {
    TCpuVendor vendor;
    std::string_view identification;
    std::string_view shortName;
    std::string_view fullName;
    int cacheStyle;  // 1: caches come from the extended leaves 80000005h/80000006h
};

inline constexpr std::array<VendorRow, 12> kVendorTable = {{
    {cvUnknown, "BadCpuVendor", "Unknown", "Unknown Vendor", 0},
    {cvIntel, "GenuineIntel", "Intel", "Intel Corporation", 0},
    {cvAmd, "AuthenticAMD", "AMD", "Advanced Micro Devices", 1},
    {cvCyrix, "CyrixInstead", "Cyrix", "Via Technologies Inc", 2},
    {cvIDT, "CentaurHauls", "Via", "Via Technologies Inc", 1},
    {cvNexGen, "NexGenDriven", "NexGen", "NexGen Inc", 0},
    {cvUMC, "UMC UMC UMC ", "UMC", "United Microelectronics Corp", 0},
    {cvRise, "RiseRiseRise", "Rise", "Rise Technology", 0},
    {cvSiS, "SiS SiS SiS", "SiS", "SiS", 0},
    {cvGeode, "Geode by NSC", "NSC", "National Semiconductor", 0},
    {cvTransmeta, "GenuineTMx86", "Transmeta", "Transmeta", 1},
    {cvQualcomm, "Qualcomm Technologies Inc", "Qualcomm", "Qualcomm Technologies Inc", 1},
}};

// The row of a member; the cvUnknown row for cvNone.
const VendorRow& VendorInfo(TCpuVendor vendor);
// The member whose identification text equals `text` exactly (case-insensitively when asked), else cvUnknown.
TCpuVendor VendorFromIdentification(std::string_view text, bool ignoreCase = false);

}  // namespace inventory::cpu
