/*
 * Writes the properties of a processor collector as members of a JSON object that the caller has
 * already opened. WriteCpu puts out the single values first and then two nested objects, Cache and
 * Features, leaving each cache to WriteDetails and each feature set to WriteFeatureSet. Enumerated
 * values become names through fixed tables indexed by their number, and unsigned figures are
 * widened to 64 bits on the way to the writer.
 */
#include "qinfo/cpu_json.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace qinfo {
namespace {

using namespace inventory;

// The position of a name must equal the number of the vendor value, since NameOf indexes with it:
// 2 gives cvIntel. A new value needs its name at the matching place.
constexpr std::array<std::string_view, 13> kVendorNames = {
    "cvNone", "cvUnknown", "cvIntel", "cvAmd",   "cvCyrix",     "cvIDT",     "cvNexGen",
    "cvUMC",  "cvRise",    "cvSiS",   "cvGeode", "cvTransmeta", "cvQualcomm"};
// Follows the numbering of the stored value, not the number of ways, so ca6Way and ca24way stand
// after caFull: 7 gives caFull, 8 gives ca6Way.
constexpr std::array<std::string_view, 10> kAssociativityNames = {
    "caNone", "caDirect", "ca2Way", "ca4Way", "ca8Way", "ca12Way", "ca16Way", "caFull", "ca6Way", "ca24way"};
// The length of this table also bounds the brand loop in WriteCpu, so a brand without a name here
// is not listed.
constexpr std::array<std::string_view, 8> kBrandNames = {"ibCeleron", "ibPentium", "ibXeon",    "ibMP",
                                                         "ibMobile",  "ibM",       "ibDuoCore", "ibP4"};

// N comes from the table passed in, so each table is checked against its own length. An index past
// the end gives "?" and not a read beyond the array: with 13 vendors, 12 is the last valid index.
template <std::size_t N>
std::string_view NameOf(const std::array<std::string_view, N>& names, unsigned index) {
    return index < N ? names[index] : std::string_view("?");
}

// Widening before the value becomes signed keeps large values positive: 0xFFFFFFFF is written as
// 4294967295, not -1.
std::int64_t U(std::uint32_t v) {
    return static_cast<std::int64_t>(v);
}

// WriteCpu calls this for every cache slot without a test, so the Cache object has the same
// members for each processor.
void WriteDetails(core::JsonWriter& json, std::string_view key, const cpu::TCPUCacheDetails& d) {
    json.BeginObject(key);
    json.Number("Typ", U(d.Typ));
    json.Number("Level", U(d.Level));
    json.Number("SharedWays", U(d.SharedWays));
    json.Number("Size", U(d.Size));
    json.Number("LineSize", U(d.LineSize));
    json.Number("Ways", U(d.Ways));
    json.Number("Partitions", U(d.Partitions));
    json.String("Associativity", NameOf(kAssociativityNames, d.Associativity));
    json.String("Descriptor", d.Descriptor);
    json.EndObject();
}

// A feature whose value is false is written as false, not left out, so a reader can tell it from
// one the set does not define.
void WriteFeatureSet(core::JsonWriter& json, std::string_view key, const TCPUFeatureSet& set) {
    json.BeginObject(key);
    for (const auto& f : set.Items()) {
        json.Bool(f.Definition.Name, f.Value);
    }
    json.EndObject();
}

}  // namespace

// The identity is left to the caller: Run writes it before this call, RunCpuidDump goes without
// it.
void WriteCpu(core::JsonWriter& json, const TOrdex_CPU& c) {
    json.Bool("UseWMI", c.UseWMI());
    json.Number("Architecture", U(c.Architecture()));
    json.Number("CPUCount", U(c.CPUCount()));
    json.Number("CPUPhysicalCount", U(c.CPUPhysicalCount()));
    json.Number("CPUIndex", U(c.CPUIndex()));
    json.Bool("CPUIDSupported", c.CPUIDSupported());
    json.String("Vendor", NameOf(kVendorNames, c.Vendor()));
    json.String("VendorShortName", c.VendorShortName());
    json.Number("CPUType", U(c.CPUType()));
    json.Number("Family", U(c.Family()));
    json.Number("Model", U(c.Model()));
    json.Number("Stepping", U(c.Stepping()));
    json.Number("FamilyEx", U(c.FamilyEx()));
    json.Number("ModelEx", U(c.ModelEx()));
    json.Number("SteppingEx", U(c.SteppingEx()));
    json.Number("Brand", U(c.Brand()));
    // The brand is a set, so it becomes a list that can be empty or hold several names, in table
    // order.
    std::vector<std::string> brands;
    for (unsigned i = 0; i < kBrandNames.size(); ++i) {
        if (c.IntelBrand().Contains(static_cast<cpu::TIntelBrand>(i))) {
            brands.emplace_back(kBrandNames[i]);
        }
    }
    json.Strings("IntelBrand", brands);
    json.String("GenericName", c.GenericName());
    json.String("MarketingName", c.MarketingName());
    json.String("CPUName", c.CPUName());
    json.String("CodeName", c.CodeName());
    json.String("Revision", c.Revision());
    json.String("MicroCodeRevision", c.MicroCodeRevision());
    json.String("Technology", c.Technology());
    json.Number("Frequency", U(c.Frequency()));
    json.Bool("FDIVBug", c.FDIVBug());
    json.String("SerialNumber", c.SerialNumber());
    json.Number("APICID", U(c.APICID()));
    json.Number("LogicalPerPackage", U(c.LogicalPerPackage()));
    json.Number("CorePerPackage", U(c.CorePerPackage()));
    json.Number("LogicalPerCore", U(c.LogicalPerCore()));
    json.Number("ThreadCount", U(c.ThreadCount()));
    json.Number("CoreCount", U(c.CoreCount()));
    json.Number("PhysicalID", U(c.PhysicalID()));
    json.Number("LogicalID", U(c.LogicalID()));
    json.Number("MaxCorePerPackage", U(c.MaxCorePerPackage()));
    json.Number("MaxLogicalPerPackage", U(c.MaxLogicalPerPackage()));
    json.Number("MaxLogicalPerCore", U(c.MaxLogicalPerCore()));
    json.Number("CPUIDSignature", U(c.CPUIDSignature()));
    json.Number("SocketCount", U(c.SocketCount()));
    json.String("SocketDesignation", c.SocketDesignation());
    json.Bool("Hybrid", c.Hybrid());
    json.Number("EfficiencyCoreCount", U(c.EfficiencyCoreCount()));
    const auto& cache = c.Cache();
    // The six figures are pairs of count and size for L1, L2 and L3: 8, 64, 8, 512, 1, 16384 gives
    // "8 x 64 KB L1 + 8 x 512 KB L2 + 1 x 16384 KB L3".
    const auto summary = cpu::CacheSummary(cache);
    // Six values of up to 10 digits and 33 fixed characters make at most 93, so the text is not
    // cut.
    char text[160];
    std::snprintf(text, sizeof text, "%u x %u KB L1 + %u x %u KB L2 + %u x %u KB L3", summary[0], summary[1],
                  summary[2], summary[3], summary[4], summary[5]);
    json.BeginObject("Cache");
    json.String("Summary", text);
    WriteDetails(json, "Level1Code", cache.Level1.Code);
    WriteDetails(json, "Level1Data", cache.Level1.Data);
    WriteDetails(json, "Level1Unified", cache.Level1.Unified);
    WriteDetails(json, "Level2", cache.Level2);
    WriteDetails(json, "Level3", cache.Level3);
    WriteDetails(json, "Trace", cache.Trace);
    json.EndObject();
    const auto& f = c.Features();
    json.BeginObject("Features");
    json.String("Instructions", f.Instructions);
    WriteFeatureSet(json, "Standard", f.Standard);
    WriteFeatureSet(json, "Extended", f.Extended);
    WriteFeatureSet(json, "PowerManagement", f.PowerManagement);
    WriteFeatureSet(json, "SecureVirtualMachine", f.SecureVirtualMachine);
    json.EndObject();
}

}  // namespace qinfo
