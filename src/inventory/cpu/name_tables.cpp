// Names of processors that carry no brand text, by maker, family and model.
#include <cstdint>
#include <string_view>

#include "inventory/cpu/names.h"

namespace inventory::cpu {
namespace {

// A row is a key of three values plus the text to show. The family is compared for equality with
// the full decoded family, so 15 means exactly 15: a part whose extended family raises it to 23
// does not match a row of family 15.
struct NameRow {
    TCpuVendor vendor;
    std::uint32_t family;
    int model;  // -1: any model of the family
    std::string_view name;
};

// No two rows can match the same processor at present, because a family with a -1 row has no other
// row for that maker. A -1 row added beside rows for single models has to come after them, since
// the scan stops at the first match.
constexpr NameRow kNames[] = {
    {cvIntel, 4, 0, "486 DX"},
    {cvIntel, 4, 1, "486 DX"},
    {cvIntel, 4, 2, "486 SX"},
    {cvIntel, 4, 3, "486 DX2"},
    {cvIntel, 4, 4, "486 SL"},
    {cvIntel, 4, 5, "486 SX2"},
    {cvIntel, 4, 7, "486 DX2 WB"},
    {cvIntel, 4, 8, "486 DX4"},
    {cvIntel, 4, 9, "486 DX4 WB"},
    {cvIntel, 5, 1, "Pentium"},
    {cvIntel, 5, 2, "Pentium"},
    {cvIntel, 5, 3, "Pentium OverDrive"},
    {cvIntel, 5, 4, "Pentium MMX"},
    {cvIntel, 5, 7, "Pentium"},
    {cvIntel, 5, 8, "Pentium MMX"},
    {cvIntel, 6, 1, "Pentium Pro"},
    {cvIntel, 6, 3, "Pentium II"},
    {cvIntel, 6, 5, "Pentium II"},
    {cvIntel, 6, 6, "Celeron"},
    {cvIntel, 6, 7, "Pentium III"},
    {cvIntel, 6, 8, "Pentium III"},
    {cvIntel, 6, 9, "Pentium M"},
    {cvIntel, 6, 10, "Pentium III Xeon"},
    {cvIntel, 6, 11, "Pentium III"},
    {cvIntel, 6, 13, "Pentium M"},
    {cvIntel, 6, 14, "Core"},
    {cvIntel, 15, -1, "Pentium 4"},
    {cvAmd, 4, 3, "Am486DX2"},
    {cvAmd, 4, 7, "Am486DX2 WB"},
    {cvAmd, 4, 8, "Am486DX4"},
    {cvAmd, 4, 9, "Am486DX4 WB"},
    {cvAmd, 4, 14, "Am5x86"},
    {cvAmd, 4, 15, "Am5x86 WB"},
    {cvAmd, 5, 0, "K5"},
    {cvAmd, 5, 1, "K5"},
    {cvAmd, 5, 2, "K5"},
    {cvAmd, 5, 3, "K5"},
    {cvAmd, 5, 6, "K6"},
    {cvAmd, 5, 7, "K6"},
    {cvAmd, 5, 8, "K6-2"},
    {cvAmd, 5, 9, "K6-III"},
    {cvAmd, 5, 13, "K6-2+"},
    {cvAmd, 6, 1, "Athlon"},
    {cvAmd, 6, 2, "Athlon"},
    {cvAmd, 6, 3, "Duron"},
    {cvAmd, 6, 4, "Athlon"},
    {cvAmd, 6, 6, "Athlon XP"},
    {cvAmd, 6, 7, "Duron"},
    {cvAmd, 6, 8, "Athlon XP"},
    {cvAmd, 6, 10, "Athlon XP"},
    {cvAmd, 15, -1, "Athlon 64"},
    {cvCyrix, 4, -1, "Cx486"},
    {cvCyrix, 5, 2, "6x86"},
    {cvCyrix, 5, 4, "MediaGX"},
    {cvCyrix, 6, 0, "6x86MX"},
    {cvCyrix, 6, 5, "M3"},
    {cvIDT, 5, 4, "WinChip C6"},
    {cvIDT, 5, 8, "WinChip 2"},
    {cvIDT, 5, 9, "WinChip 3"},
    {cvIDT, 6, 6, "C3"},
    {cvIDT, 6, 7, "C3"},
    {cvIDT, 6, 8, "C3"},
    {cvIDT, 6, 9, "C3"},
    {cvIDT, 6, 10, "C7"},
    {cvIDT, 6, 13, "C7"},
    {cvIDT, 6, 15, "Nano"},
    {cvNexGen, 5, -1, "Nx586"},
    {cvUMC, 4, 1, "U5D"},
    {cvUMC, 4, 2, "U5S"},
    {cvRise, 5, -1, "mP6"},
    {cvSiS, 5, -1, "SiS 55x"},
    {cvGeode, 5, 4, "Geode GX1"},
    {cvGeode, 5, 5, "Geode GX2"},
    {cvGeode, 5, 10, "Geode LX"},
    {cvTransmeta, 5, -1, "Crusoe"},
    {cvTransmeta, 15, -1, "Efficeon"},
};

}  // namespace

// Scans the table from the top and returns the first hit as a new string. AMD family 15 model 4
// meets the -1 row and gives "Athlon 64", while Intel family 6 model 3 needs its own row to give
// "Pentium II".
std::string NameFromFamilyModel(TCpuVendor vendor, const Signature& signature, std::uint32_t l2SizeKb) {
    for (const auto& row : kNames) {
        // The sign is tested before the cast, because -1 turned into an unsigned value would equal
        // no real model and the row would never match.
        if (row.vendor == vendor && row.family == signature.family &&
            (row.model < 0 || static_cast<std::uint32_t>(row.model) == signature.model)) {
            // Pentium II parts without a second-level cache were sold as Celeron.
            if (vendor == cvIntel && signature.family == 6 && signature.model == 5 && l2SizeKb == 0) {
                // This overrides the text of the row just found, which says "Pentium II". A size
                // of 0 is taken as no cache.
                return "Celeron";
            }
            return std::string(row.name);
        }
    }
    // An empty string is the answer for an unlisted processor, such as Intel family 6 model 30,
    // and ComposeCpuName hands it on unchanged.
    return std::string();
}

}  // namespace inventory::cpu
