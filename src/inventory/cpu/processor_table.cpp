/*
 * Looks up what is known about a processor from its maker, family, model and stepping, using two
 * constant tables. FindProcessor gives a full row with code name and microarchitecture, first by
 * exact model and then by a looser comparison of model bits. SteppingName separately gives the
 * name of a stepping and accepts exact matches only, so one lookup can succeed where the other
 * finds nothing. Both expect the family and model with their extended parts already added, as
 * DecodeSignature delivers them. The tables are scanned from the top and the first match wins,
 * which makes the order of the processor rows part of the logic.
 */
#include "inventory/cpu/processor_table.h"

namespace inventory::cpu {
namespace {

// Families are written in two notations that must not be mixed up: AMD 15 is the decimal base
// family, while 0x15 is 21, which is base family 15 plus extended family 6. A stepping of -1
// accepts every stepping, so rows for single steppings of a model have to stand above its -1 row:
// for Intel model 0x55, stepping 4 gives Skylake-SP, 11 gives Cooper Lake and 7 falls through to
// Cascade Lake. Each model listed with single steppings also has such a -1 row. Order across
// different models matters too, because the second pass of FindProcessor takes the first row that
// fits.
constexpr ProcessorRow kProcessors[] = {
    // Intel, family 6: Core and its successors.
    {cvIntel, 6, 0x0E, -1, 65, "Yonah", "Enhanced Pentium M"},
    {cvIntel, 6, 0x0F, -1, 65, "Conroe/Merom", "Core"},
    {cvIntel, 6, 0x16, -1, 65, "Merom-L", "Core"},
    {cvIntel, 6, 0x17, -1, 45, "Penryn/Wolfdale", "Core"},
    {cvIntel, 6, 0x1D, -1, 45, "Dunnington", "Core"},
    {cvIntel, 6, 0x1A, -1, 45, "Bloomfield", "Nehalem"},
    {cvIntel, 6, 0x1E, -1, 45, "Lynnfield", "Nehalem"},
    {cvIntel, 6, 0x1F, -1, 45, "Havendale", "Nehalem"},
    {cvIntel, 6, 0x2E, -1, 45, "Beckton", "Nehalem"},
    {cvIntel, 6, 0x25, -1, 32, "Clarkdale/Arrandale", "Westmere"},
    {cvIntel, 6, 0x2C, -1, 32, "Gulftown", "Westmere"},
    {cvIntel, 6, 0x2F, -1, 32, "Westmere-EX", "Westmere"},
    {cvIntel, 6, 0x2A, -1, 32, "Sandy Bridge", "Sandy Bridge"},
    {cvIntel, 6, 0x2D, -1, 32, "Sandy Bridge-E", "Sandy Bridge"},
    {cvIntel, 6, 0x3A, -1, 22, "Ivy Bridge", "Ivy Bridge"},
    {cvIntel, 6, 0x3E, -1, 22, "Ivy Bridge-E", "Ivy Bridge"},
    {cvIntel, 6, 0x3C, -1, 22, "Haswell-S", "Haswell"},
    {cvIntel, 6, 0x3F, -1, 22, "Haswell-E", "Haswell"},
    {cvIntel, 6, 0x45, -1, 22, "Haswell-ULT", "Haswell"},
    {cvIntel, 6, 0x46, -1, 22, "Crystal Well", "Haswell"},
    {cvIntel, 6, 0x3D, -1, 14, "Broadwell-U", "Broadwell"},
    {cvIntel, 6, 0x47, -1, 14, "Broadwell-H", "Broadwell"},
    {cvIntel, 6, 0x4F, -1, 14, "Broadwell-E", "Broadwell"},
    {cvIntel, 6, 0x56, -1, 14, "Broadwell-DE", "Broadwell"},
    {cvIntel, 6, 0x4E, -1, 14, "Skylake-U", "Skylake"},
    {cvIntel, 6, 0x5E, -1, 14, "Skylake-S", "Skylake"},
    {cvIntel, 6, 0x55, 4, 14, "Skylake-SP", "Skylake"},
    {cvIntel, 6, 0x55, 11, 14, "Cooper Lake", "Cascade Lake"},
    {cvIntel, 6, 0x55, -1, 14, "Cascade Lake", "Cascade Lake"},
    {cvIntel, 6, 0x8E, 9, 14, "Kaby Lake-U", "Kaby Lake"},
    {cvIntel, 6, 0x8E, 10, 14, "Kaby Lake-R", "Kaby Lake"},
    {cvIntel, 6, 0x8E, 11, 14, "Whiskey Lake-U", "Coffee Lake"},
    {cvIntel, 6, 0x8E, 12, 14, "Comet Lake-U", "Comet Lake"},
    {cvIntel, 6, 0x8E, -1, 14, "Amber Lake", "Kaby Lake"},
    {cvIntel, 6, 0x9E, 9, 14, "Kaby Lake-S", "Kaby Lake"},
    {cvIntel, 6, 0x9E, 13, 14, "Coffee Lake Refresh", "Coffee Lake"},
    {cvIntel, 6, 0x9E, -1, 14, "Coffee Lake-S", "Coffee Lake"},
    {cvIntel, 6, 0xA5, -1, 14, "Comet Lake-S", "Comet Lake"},
    {cvIntel, 6, 0xA6, -1, 14, "Comet Lake-U", "Comet Lake"},
    {cvIntel, 6, 0x66, -1, 10, "Cannon Lake", "Palm Cove"},
    {cvIntel, 6, 0x7D, -1, 10, "Ice Lake-Y", "Sunny Cove"},
    {cvIntel, 6, 0x7E, -1, 10, "Ice Lake-U", "Sunny Cove"},
    {cvIntel, 6, 0x6A, -1, 10, "Ice Lake-SP", "Sunny Cove"},
    {cvIntel, 6, 0x6C, -1, 10, "Ice Lake-D", "Sunny Cove"},
    {cvIntel, 6, 0x8C, -1, 10, "Tiger Lake-U", "Willow Cove"},
    {cvIntel, 6, 0x8D, -1, 10, "Tiger Lake-H", "Willow Cove"},
    {cvIntel, 6, 0xA7, -1, 14, "Rocket Lake", "Cypress Cove"},
    {cvIntel, 6, 0x8A, -1, 10, "Lakefield", "Sunny Cove + Tremont"},
    {cvIntel, 6, 0x97, -1, 10, "Alder Lake-S", "Golden Cove + Gracemont"},
    {cvIntel, 6, 0x9A, -1, 10, "Alder Lake-P", "Golden Cove + Gracemont"},
    {cvIntel, 6, 0xBE, -1, 10, "Alder Lake-N", "Gracemont"},
    {cvIntel, 6, 0xB7, -1, 10, "Raptor Lake-S", "Raptor Cove + Gracemont"},
    {cvIntel, 6, 0xBA, -1, 10, "Raptor Lake-P", "Raptor Cove + Gracemont"},
    {cvIntel, 6, 0xBF, -1, 10, "Raptor Lake-S", "Raptor Cove + Gracemont"},
    {cvIntel, 6, 0x8F, -1, 10, "Sapphire Rapids", "Golden Cove"},
    {cvIntel, 6, 0xCF, -1, 10, "Emerald Rapids", "Raptor Cove"},
    {cvIntel, 6, 0xAA, -1, 7, "Meteor Lake", "Redwood Cove + Crestmont"},
    {cvIntel, 6, 0xAC, -1, 7, "Meteor Lake-S", "Redwood Cove + Crestmont"},
    {cvIntel, 6, 0xAD, -1, 3, "Granite Rapids", "Redwood Cove"},
    {cvIntel, 6, 0xAE, -1, 3, "Granite Rapids-D", "Redwood Cove"},
    {cvIntel, 6, 0xAF, -1, 3, "Sierra Forest", "Crestmont"},
    {cvIntel, 6, 0xB5, -1, 3, "Arrow Lake-U", "Lion Cove + Skymont"},
    {cvIntel, 6, 0xC5, -1, 3, "Arrow Lake-H", "Lion Cove + Skymont"},
    {cvIntel, 6, 0xC6, -1, 3, "Arrow Lake-S", "Lion Cove + Skymont"},
    {cvIntel, 6, 0xBD, -1, 3, "Lunar Lake", "Lion Cove + Skymont"},
    {cvIntel, 6, 0xCC, -1, 3, "Panther Lake", "Cougar Cove + Darkmont"},
    // Intel, family 6: Atom and its successors.
    {cvIntel, 6, 0x1C, -1, 45, "Diamondville/Silverthorne", "Bonnell"},
    {cvIntel, 6, 0x26, -1, 45, "Lincroft", "Bonnell"},
    {cvIntel, 6, 0x27, -1, 32, "Penwell", "Saltwell"},
    {cvIntel, 6, 0x35, -1, 32, "Cloverview", "Saltwell"},
    {cvIntel, 6, 0x36, -1, 32, "Cedarview", "Saltwell"},
    {cvIntel, 6, 0x37, -1, 22, "Bay Trail", "Silvermont"},
    {cvIntel, 6, 0x4A, -1, 22, "Merrifield", "Silvermont"},
    {cvIntel, 6, 0x4D, -1, 22, "Avoton", "Silvermont"},
    {cvIntel, 6, 0x5A, -1, 22, "Moorefield", "Silvermont"},
    {cvIntel, 6, 0x4C, -1, 14, "Cherry Trail/Braswell", "Airmont"},
    {cvIntel, 6, 0x5C, -1, 14, "Apollo Lake", "Goldmont"},
    {cvIntel, 6, 0x5F, -1, 14, "Denverton", "Goldmont"},
    {cvIntel, 6, 0x7A, -1, 14, "Gemini Lake", "Goldmont Plus"},
    {cvIntel, 6, 0x86, -1, 10, "Snow Ridge", "Tremont"},
    {cvIntel, 6, 0x96, -1, 10, "Elkhart Lake", "Tremont"},
    {cvIntel, 6, 0x9C, -1, 10, "Jasper Lake", "Tremont"},
    {cvIntel, 6, 0xB6, -1, 10, "Grand Ridge", "Crestmont"},
    {cvIntel, 6, 0xDD, -1, 3, "Clearwater Forest", "Darkmont"},
    // Intel, older family 6 and family 15.
    {cvIntel, 6, 0x09, -1, 130, "Banias", "Pentium M"},
    {cvIntel, 6, 0x0D, -1, 90, "Dothan", "Pentium M"},
    {cvIntel, 6, 0x0B, -1, 130, "Tualatin", "P6"},
    {cvIntel, 6, 0x08, -1, 180, "Coppermine", "P6"},
    {cvIntel, 6, 0x07, -1, 250, "Katmai", "P6"},
    {cvIntel, 6, 0x06, -1, 250, "Mendocino", "P6"},
    {cvIntel, 6, 0x05, -1, 250, "Deschutes", "P6"},
    {cvIntel, 6, 0x03, -1, 350, "Klamath", "P6"},
    {cvIntel, 6, 0x01, -1, 350, "Pentium Pro", "P6"},
    {cvIntel, 15, 0x00, -1, 180, "Willamette", "NetBurst"},
    {cvIntel, 15, 0x01, -1, 180, "Willamette", "NetBurst"},
    {cvIntel, 15, 0x02, -1, 130, "Northwood", "NetBurst"},
    {cvIntel, 15, 0x03, -1, 90, "Prescott", "NetBurst"},
    {cvIntel, 15, 0x04, -1, 90, "Prescott/Smithfield", "NetBurst"},
    {cvIntel, 15, 0x06, -1, 65, "Cedar Mill/Presler", "NetBurst"},
    // AMD, Zen families.
    {cvAmd, 0x1A, 0x02, -1, 3, "Turin", "Zen 5"},
    {cvAmd, 0x1A, 0x11, -1, 3, "Turin Dense", "Zen 5c"},
    {cvAmd, 0x1A, 0x20, -1, 4, "Strix Point", "Zen 5"},
    {cvAmd, 0x1A, 0x24, -1, 4, "Strix Point", "Zen 5 + Zen 5c"},
    {cvAmd, 0x1A, 0x44, -1, 4, "Granite Ridge", "Zen 5"},
    {cvAmd, 0x1A, 0x60, -1, 4, "Krackan Point", "Zen 5 + Zen 5c"},
    {cvAmd, 0x1A, 0x70, -1, 4, "Strix Halo", "Zen 5"},
    {cvAmd, 0x19, 0x01, -1, 7, "Milan", "Zen 3"},
    {cvAmd, 0x19, 0x08, -1, 7, "Chagall", "Zen 3"},
    {cvAmd, 0x19, 0x10, -1, 5, "Genoa", "Zen 4"},
    {cvAmd, 0x19, 0x11, -1, 5, "Genoa", "Zen 4"},
    {cvAmd, 0x19, 0x18, -1, 5, "Storm Peak", "Zen 4"},
    {cvAmd, 0x19, 0x21, -1, 7, "Vermeer", "Zen 3"},
    {cvAmd, 0x19, 0x40, -1, 6, "Rembrandt", "Zen 3+"},
    {cvAmd, 0x19, 0x44, -1, 6, "Rembrandt", "Zen 3+"},
    {cvAmd, 0x19, 0x50, -1, 7, "Cezanne", "Zen 3"},
    {cvAmd, 0x19, 0x61, -1, 5, "Raphael", "Zen 4"},
    {cvAmd, 0x19, 0x74, -1, 4, "Phoenix", "Zen 4"},
    {cvAmd, 0x19, 0x75, -1, 4, "Hawk Point", "Zen 4"},
    {cvAmd, 0x19, 0x78, -1, 4, "Phoenix 2", "Zen 4 + Zen 4c"},
    {cvAmd, 0x19, 0x7C, -1, 4, "Hawk Point 2", "Zen 4 + Zen 4c"},
    {cvAmd, 0x19, 0xA0, -1, 5, "Bergamo", "Zen 4c"},
    {cvAmd, 0x17, 0x01, -1, 14, "Summit Ridge", "Zen"},
    {cvAmd, 0x17, 0x08, -1, 12, "Pinnacle Ridge", "Zen+"},
    {cvAmd, 0x17, 0x11, -1, 14, "Raven Ridge", "Zen"},
    {cvAmd, 0x17, 0x18, -1, 12, "Picasso", "Zen+"},
    {cvAmd, 0x17, 0x20, -1, 14, "Dali", "Zen"},
    {cvAmd, 0x17, 0x31, -1, 7, "Castle Peak", "Zen 2"},
    {cvAmd, 0x17, 0x47, -1, 7, "Ariel", "Zen 2"},
    {cvAmd, 0x17, 0x60, -1, 7, "Renoir", "Zen 2"},
    {cvAmd, 0x17, 0x68, -1, 7, "Lucienne", "Zen 2"},
    {cvAmd, 0x17, 0x71, -1, 7, "Matisse", "Zen 2"},
    {cvAmd, 0x17, 0x90, -1, 7, "Van Gogh", "Zen 2"},
    {cvAmd, 0x17, 0xA0, -1, 6, "Mendocino", "Zen 2"},
    // AMD, families 15h and 16h.
    {cvAmd, 0x15, 0x01, -1, 32, "Zambezi", "Bulldozer"},
    {cvAmd, 0x15, 0x02, -1, 32, "Vishera", "Piledriver"},
    {cvAmd, 0x15, 0x10, -1, 32, "Trinity", "Piledriver"},
    {cvAmd, 0x15, 0x13, -1, 32, "Richland", "Piledriver"},
    {cvAmd, 0x15, 0x30, -1, 28, "Kaveri", "Steamroller"},
    {cvAmd, 0x15, 0x38, -1, 28, "Godavari", "Steamroller"},
    {cvAmd, 0x15, 0x60, -1, 28, "Carrizo", "Excavator"},
    {cvAmd, 0x15, 0x65, -1, 28, "Bristol Ridge", "Excavator"},
    {cvAmd, 0x15, 0x70, -1, 28, "Stoney Ridge", "Excavator"},
    {cvAmd, 0x16, 0x00, -1, 28, "Kabini", "Jaguar"},
    {cvAmd, 0x16, 0x30, -1, 28, "Beema/Mullins", "Puma"},
    {cvAmd, 0x14, 0x01, -1, 40, "Ontario/Zacate", "Bobcat"},
    {cvAmd, 0x14, 0x02, -1, 40, "Ontario/Zacate", "Bobcat"},
    {cvAmd, 0x12, 0x01, -1, 32, "Llano", "K10"},
    {cvAmd, 0x11, 0x03, -1, 65, "Griffin", "K8"},
    {cvAmd, 0x10, 0x02, -1, 65, "Agena/Barcelona", "K10"},
    {cvAmd, 0x10, 0x04, -1, 45, "Deneb", "K10"},
    {cvAmd, 0x10, 0x05, -1, 45, "Propus", "K10"},
    {cvAmd, 0x10, 0x06, -1, 45, "Regor", "K10"},
    {cvAmd, 0x10, 0x08, -1, 45, "Istanbul", "K10"},
    {cvAmd, 0x10, 0x09, -1, 45, "Magny-Cours", "K10"},
    {cvAmd, 0x10, 0x0A, -1, 45, "Thuban", "K10"},
    // AMD, K8 and older.
    {cvAmd, 15, 0x04, -1, 130, "Clawhammer", "K8"},
    {cvAmd, 15, 0x05, -1, 130, "Sledgehammer", "K8"},
    {cvAmd, 15, 0x07, -1, 130, "Clawhammer", "K8"},
    {cvAmd, 15, 0x08, -1, 130, "Newcastle", "K8"},
    {cvAmd, 15, 0x0B, -1, 130, "Newcastle", "K8"},
    {cvAmd, 15, 0x0C, -1, 130, "Newcastle", "K8"},
    {cvAmd, 15, 0x0E, -1, 130, "Newcastle", "K8"},
    {cvAmd, 15, 0x0F, -1, 130, "Newcastle", "K8"},
    {cvAmd, 15, 0x1F, -1, 90, "Winchester", "K8"},
    {cvAmd, 15, 0x2B, -1, 90, "Manchester", "K8"},
    {cvAmd, 15, 0x2F, -1, 90, "Venice", "K8"},
    {cvAmd, 15, 0x23, -1, 90, "Toledo", "K8"},
    {cvAmd, 15, 0x43, -1, 90, "Windsor", "K8"},
    {cvAmd, 15, 0x4F, -1, 90, "Orleans", "K8"},
    {cvAmd, 15, 0x6B, -1, 65, "Brisbane", "K8"},
    {cvAmd, 15, 0x7F, -1, 65, "Lima", "K8"},
    {cvAmd, 6, 0x0A, -1, 130, "Barton", "K7"},
    {cvAmd, 6, 0x08, -1, 130, "Thoroughbred", "K7"},
    {cvAmd, 6, 0x06, -1, 180, "Palomino", "K7"},
    {cvAmd, 6, 0x04, -1, 180, "Thunderbird", "K7"},
    {cvAmd, 5, 0x0D, -1, 180, "Sharptooth+", "K6"},
    {cvAmd, 5, 0x09, -1, 250, "Sharptooth", "K6"},
    {cvAmd, 5, 0x08, -1, 250, "Chomper", "K6"},
    {cvAmd, 5, 0x07, -1, 250, "Little Foot", "K6"},
    {cvAmd, 5, 0x06, -1, 300, "K6", "K6"},
    {cvAmd, 5, 0x01, -1, 350, "5k86", "K5"},
    {cvAmd, 5, 0x02, -1, 350, "5k86", "K5"},
    {cvAmd, 5, 0x03, -1, 350, "5k86", "K5"},
    {cvAmd, 5, 0x00, -1, 350, "SSA5", "K5"},
};

// One stepping name with its complete key. No two rows share a key, so unlike the processor table
// this one can be sorted in any order. A second row with the same key would never be reached.
struct SteppingRow {
    TCpuVendor vendor;
    // All three numbers are unsigned and compared for equality, so there is no "any stepping"
    // value here as there is in the processor table. A name that holds for two steppings needs two
    // rows, and -1 would match nothing that a CPUID signature can hold.
    std::uint32_t family, model, stepping;
    // The view points at a string literal, so a name handed out by SteppingName stays valid for
    // the whole run of the program.
    std::string_view name;
};

// Stepping names only where one signature names one stepping: several dies share some signatures
// (Skylake-S R0 and S0 are both 506E3h), and those are left out rather than guessed.
constexpr SteppingRow kSteppingNames[] = {
    {cvIntel, 6, 0x2A, 7, "D2"},      {cvIntel, 6, 0x3A, 9, "E1"},      {cvIntel, 6, 0x3C, 3, "C0"},
    {cvIntel, 6, 0x9E, 10, "U0"},     {cvIntel, 6, 0x9E, 11, "B0"},     {cvIntel, 6, 0x9E, 12, "P0"},
    {cvIntel, 6, 0x9E, 13, "R0"},     {cvIntel, 6, 0xA5, 5, "Q0"},      {cvIntel, 6, 0x97, 2, "C0"},
    {cvIntel, 6, 0x97, 5, "H0"},      {cvIntel, 6, 0xB7, 1, "B0"},      {cvAmd, 0x17, 0x01, 1, "ZP-B1"},
    {cvAmd, 0x17, 0x08, 2, "PiR-B2"}, {cvAmd, 0x17, 0x71, 0, "MTS-B0"}, {cvAmd, 0x19, 0x21, 0, "VMR-B0"},
    {cvAmd, 0x19, 0x21, 2, "VMR-B2"}, {cvAmd, 0x19, 0x61, 2, "RPL-B2"},
};

}  // namespace

// Needs all four values to agree and has no looser second attempt, because a name taken from a
// neighbouring stepping would be false. Intel family 6 model 0x9E stepping 10 gives "U0", while
// stepping 9 of the same model gives an empty view although FindProcessor knows it as Kaby Lake-S.
// The arguments are the decoded values, so a signature of A20F12h has to arrive as family 0x19,
// model 0x21, stepping 2 to give "VMR-B2".
std::string_view SteppingName(TCpuVendor vendor, std::uint32_t family, std::uint32_t model,
                              std::uint32_t stepping) {
    for (const auto& row : kSteppingNames) {
        if (row.vendor == vendor && row.family == family && row.model == model && row.stepping == stepping) {
            return row.name;
        }
    }
    // An empty view means that no name is listed, which is a normal result for most processors, so
    // the caller has to be ready to show nothing.
    return {};
}

// The result is a copy of the row, so the caller can keep or change it without touching the table.
// The row describes what was matched and not what was asked: its stepping can be -1, and after the
// second pass its model can differ from the argument. Code that shows model or stepping numbers
// should take them from the signature and use the row for its descriptive values.
std::optional<ProcessorRow> FindProcessor(TCpuVendor vendor, std::uint32_t family, std::uint32_t model,
                                          std::uint32_t stepping) {
    for (const auto& row : kProcessors) {
        // The sign check has to come first, as the cast would turn -1 into 4294967295, which no
        // stepping equals. Intel model 0x8E shows the choice: stepping 10 passes over the row for
        // 9 and stops at Kaby Lake-R, while stepping 3 equals none of 9 to 12 and reaches the -1
        // row, Amber Lake.
        if (row.vendor == vendor && row.family == family && row.model == model &&
            (row.stepping < 0 || static_cast<std::uint32_t>(row.stepping) == stepping)) {
            return row;
        }
    }
    // Reached only when the table has no row for this model, since every listed model has a row
    // that takes any stepping. It has to stay a separate pass: merged into the first loop, a loose
    // match near the top would hide the exact row further down. Maker and family must still agree,
    // so an unknown family is never given a relative from another one.
    for (const auto& row : kProcessors) {
        // A row fits when every bit set in its model is also set in the one asked for. AMD family
        // 0x15 model 0x12 fails Zambezi (0x01 & 0x12 is 0) and takes Vishera (0x02 & 0x12 is
        // 0x02). Trinity, 0x10, would fit as well but stands lower. A row of model 0 demands no
        // bits and so fits any unlisted model, which is why Intel family 15 model 5 becomes
        // Willamette. The stepping is ignored.
        if (row.vendor == vendor && row.family == family && (row.model & model) == row.model) {
            return row;
        }
    }
    // Happens for an unlisted maker or family, and also within a listed one: AMD family 0x19 model
    // 0x02 contains the bits of none of its rows.
    return std::nullopt;
}

}  // namespace inventory::cpu
