// Every register dump of tests/fixtures/cpuid against the reference values listed under it: vendor,
// display family/model/stepping, brand text, cleaned name, cache sizes, cores and threads (per core
// type on hybrid processors) and every reference feature flag the feature table knows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "inventory/cpu.h"
#include "inventory/cpu/identification.h"
#include "inventory/cpu/reference_dump.h"
#include "inventory/cpu/topology.h"
#include "platform/fake/fake_platform.h"

namespace {
using namespace inventory::cpu;

// A value where this program deliberately gives another figure than the reference, and why.
struct Override {
    const char* field;  // "l1d", "l1i", "l2", "l3", "threads"
    int value;
    const char* why;
};

// One row for one dump. The path is the key both tests look up, so it must equal the dump's
// relative path exactly. brand is compared with the collector's marketing name, cpuName with its
// cleaned name; rows without overrides take the sizes and the thread count straight from the
// reference.
struct Expected {
    const char* dump;
    TCpuVendor vendor;
    const char* brand;
    const char* cpuName;
    std::vector<Override> overrides = {};
};

constexpr const char* kReferenceUnknownDescriptors =
    "the reference leaves it unknown; the leaf-2 descriptor table gives it";
constexpr const char* kReferenceUnknownLeaf4 = "the reference leaves it unknown; leaf 4 gives it";
constexpr const char* kReferenceUnknownExtended =
    "the reference leaves it unknown; VIA's extended leaves 80000005h/80000006h give it";

// A static inside the function is built on first use, so the table is ready when the suite at the
// end of the file asks for its rows, whatever the order in which global objects are set up.
const std::vector<Expected>& Table() {
    // Some cleaned names look odd but follow from the steps. Removing the maker's word from
    // "AMD-K5(tm) Processor" leaves the hyphen in "-K5", and "(tm)" turns into a blank, which
    // splits "FX(tm)-8350" into "FX -8350". An Intel text with "CPU" and no "@" loses everything
    // from "CPU" on, so the Pentium 4 row has no clock. The VIA and Zhaoxin rows keep the maker's
    // word.
    static const std::vector<Expected> table = {
        {"amd/bobcat/amd-e-350-processor.test", cvAmd, "AMD E-350 Processor", "E-350"},
        {"amd/bulldozer/amd-fx-8350-eight-core-processor.test", cvAmd, "AMD FX(tm)-8350 Eight-Core Processor",
         "FX -8350 Eight-Core"},
        {"amd/jaguar/amd-athlon-5350-apu-with-radeon-r3.test", cvAmd,
         "AMD Athlon(tm) 5350 APU with Radeon(tm) R3", "Athlon 5350 APU with Radeon R3"},
        {"amd/k10/amd-a8-3850-apu-with-radeon-hd-graphics.test", cvAmd,
         "AMD A8-3850 APU with Radeon(tm) HD Graphics", "A8-3850 APU with Radeon HD Graphics"},
        {"amd/k10/amd-phenom-ii-x6-1055t-processor.test", cvAmd, "AMD Phenom(tm) II X6 1055T Processor",
         "Phenom II X6 1055T"},
        {"amd/k5/amd-k5-pr133.test", cvAmd, "AMD-K5(tm) Processor", "-K5"},
        {"amd/k6/amd-k6-2-chomper.test", cvAmd, "AMD-K6(tm) 3D processor", "-K6 3D"},
        {"amd/k7/amd-athlon-xp-3200+.test", cvAmd, "AMD Athlon(tm) XP 3200+", "Athlon XP 3200+"},
        {"amd/k8/amd-athlon-64-processor-3200+.test", cvAmd, "AMD Athlon(tm) 64 Processor 3200+",
         "Athlon 64 3200+"},
        {"amd/zen+/amd-ryzen-7-2700x-eight-core-processor.test", cvAmd,
         "AMD Ryzen 7 2700X Eight-Core Processor", "Ryzen 7 2700X Eight-Core"},
        {"amd/zen/amd-ryzen-7-1800x-eight-core-processor.test", cvAmd,
         "AMD Ryzen 7 1800X Eight-Core Processor", "Ryzen 7 1800X Eight-Core"},
        {"amd/zen2/amd-custom-apu-0405.test", cvAmd, "AMD Custom APU 0405", "Custom APU 0405"},
        {"amd/zen2/amd-ryzen-threadripper-pro-3955wx-16-cores.test", cvAmd,
         "AMD Ryzen Threadripper PRO 3955WX 16-Cores", "Ryzen Threadripper PRO 3955WX 16-Cores"},
        {"amd/zen3+/amd-ryzen-7-6800hs-with-radeon-graphics.test", cvAmd,
         "AMD Ryzen 7 6800HS with Radeon Graphics", "Ryzen 7 6800HS with Radeon Graphics"},
        {"amd/zen3/amd-ryzen-7-5800x3d-8-core-processor.test",
         cvAmd,
         "AMD Ryzen 7 5800X3D 8-Core Processor",
         "Ryzen 7 5800X3D 8-Core",
         {{"threads", 16,
           "the reference counts the dump's 48 processor headers (three runs); 80000008h gives 16 threads"}}},
        {"amd/zen4/amd-ryzen-7-8845hs-with-radeon-780m-graphics.test", cvAmd,
         "AMD Ryzen 7 8845HS w/ Radeon 780M Graphics", "Ryzen 7 8845HS w/ Radeon 780M Graphics"},
        {"amd/zen4/amd-ryzen-z1.test", cvAmd, "AMD Ryzen Z1", "Ryzen Z1"},
        {"amd/zen5/amd-ryzen-7-9800x3d-8-core-processor.test", cvAmd, "AMD Ryzen 7 9800X3D 8-Core Processor",
         "Ryzen 7 9800X3D 8-Core"},
        {"amd/zen5/amd-ryzen-ai-9-hx-370-with-radeon-890m.test", cvAmd,
         "AMD Ryzen AI 9 HX 370 w/ Radeon 890M", "Ryzen AI 9 HX 370 w/ Radeon 890M"},
        // Hygon is not in the vendor table: its cleaned brand text names it.
        {"hygon/dhyana/hygon-c86-7185-32-core-processor.test", cvUnknown, "Hygon C86 7185 32-core Processor",
         "Hygon C86 7185 32-core"},
        {"intel/ia-32/netburst/intel-pentium-4-cpu-3.00ghz.test",
         cvIntel,
         "Intel(R) Pentium(R) 4 CPU 3.00GHz",
         "Pentium 4",
         {{"l1d", 16, kReferenceUnknownDescriptors}, {"l2", 1024, kReferenceUnknownDescriptors}}},
        {"intel/qemu/qemu-virtual-cpu-version.test", cvIntel, "QEMU Virtual CPU version (cpu64-rhel6)",
         "QEMU Virtual"},
        {"intel/x86-64/core/intel-core2-quad-cpu-q6600.test", cvIntel,
         "Intel(R) Core(TM)2 Quad CPU    Q6600  @ 2.40GHz", "Core 2 Quad Q6600"},
        {"intel/x86-64/golden-cove/12th-gen-intel-core-i5-12400.test", cvIntel,
         "12th Gen Intel(R) Core(TM) i5-12400", "12th Gen Core i5-12400"},
        {"intel/x86-64/golden-cove/12th-gen-intel-core-i9-12900k.test", cvIntel,
         "12th Gen Intel(R) Core(TM) i9-12900K", "12th Gen Core i9-12900K"},
        {"intel/x86-64/haswell/intel-core-i7-4770-cpu.test", cvIntel,
         "Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz", "Core i7-4770"},
        {"intel/x86-64/nehalem/intel-core-i7-cpu-920.test", cvIntel,
         "Intel(R) Core(TM) i7 CPU         920  @ 2.67GHz", "Core i7 920"},
        {"intel/x86-64/netburst/intel-pentium-d-820.test",
         cvIntel,
         "Intel(R) Pentium(R) D CPU 2.80GHz",
         "Pentium D",
         {{"l1d", 16, kReferenceUnknownDescriptors}, {"l2", 1024, kReferenceUnknownDescriptors}}},
        {"intel/x86-64/redwood-cove/intel-core-ultra-7-155h.test", cvIntel, "Intel(R) Core(TM) Ultra 7 155H",
         "Core Ultra 7 155H"},
        {"intel/x86-64/sandy-bridge/intel-core-i7-2600k-cpu.test", cvIntel,
         "Intel(R) Core(TM) i7-2600K CPU @ 3.40GHz", "Core i7-2600K"},
        {"intel/x86-64/sunny-cove/intel-core-i7-1065g7-cpu.test", cvIntel,
         "Intel(R) Core(TM) i7-1065G7 CPU @ 1.30GHz", "Core i7-1065G7"},
        {"intel/x86-64/willow-cove/11th-gen-intel-core-i7-1165g7.test", cvIntel,
         "11th Gen Intel(R) Core(TM) i7-1165G7 @ 2.80GHz", "11th Gen Core i7-1165G7"},
        {"intel/x86-atom/bonnell/intel-atom-cpu-n270.test", cvIntel, "Intel(R) Atom(TM) CPU N270   @ 1.60GHz",
         "Atom N270"},
        {"intel/x86-atom/silvermont/intel-celeron-cpu-j1900.test",
         cvIntel,
         "Intel(R) Celeron(R) CPU  J1900  @ 1.99GHz",
         "Celeron J1900",
         {{"l1d", 24, kReferenceUnknownLeaf4},
          {"l1i", 32, kReferenceUnknownLeaf4},
          {"l2", 1024, kReferenceUnknownLeaf4}}},
        {"intel/x86-atom/tremont/intel-celeron-n5100.test", cvIntel, "Intel(R) Celeron(R) N5100 @ 1.10GHz",
         "Celeron N5100"},
        {"via/esther/via-c7-m-processor-1200mhz.test",
         cvIDT,
         "VIA C7-M Processor 1200MHz",
         "VIA C7-M 1200MHz",
         {{"l1d", 64, kReferenceUnknownExtended},
          {"l1i", 64, kReferenceUnknownExtended},
          {"l2", 128, kReferenceUnknownExtended}}},
        {"via/ezra/via-c3-ezra.test",
         cvIDT,
         "VIA C3 Ezra",
         "VIA C3 Ezra",
         {{"l1d", 64, kReferenceUnknownExtended},
          {"l1i", 64, kReferenceUnknownExtended},
          {"l2", 64, kReferenceUnknownExtended}}},
        {"via/isaiah/via-eden-x4-c4250.test", cvIDT, "VIA Eden X4 C4250@1.2+GHz", "VIA Eden X4 C4250"},
        {"via/nehemiah/via-nehemiah.test",
         cvIDT,
         "VIA Nehemiah",
         "VIA Nehemiah",
         {{"l1d", 64, kReferenceUnknownExtended},
          {"l1i", 64, kReferenceUnknownExtended},
          {"l2", 64, kReferenceUnknownExtended}}},
        {"via/samuel/via-samuel.test",
         cvIDT,
         "VIA Samuel",
         "VIA Samuel",
         {{"l1d", 64, kReferenceUnknownExtended}, {"l1i", 64, kReferenceUnknownExtended}}},
        {"zhaoxin/lujiazui/zhaoxin-kaixian-kx-6640ma.test", cvIDT, "ZHAOXIN KaiXian KX-6640MA@2.2+GHz",
         "ZHAOXIN KaiXian KX-6640MA"},
        {"zhaoxin/yongfeng/zhaoxin-kaisheng-kh-40000.test", cvIDT, "ZHAOXIN KaiSheng KH-40000/16@2.2GHz",
         "ZHAOXIN KaiSheng KH-40000/16"},
        {"zhaoxin/zhangjiang/zhaoxin-kaixian-zx-c+-c4580.test", cvIDT, "ZHAOXIN KaiXian ZX-C+ C4580@1.83GHz",
         "ZHAOXIN KaiXian ZX-C+ C4580"},
    };
    return table;
}

// The reference lists' flag names and the feature-table rows that hold the same bit.
const std::map<std::string, std::pair<TFeatureSet, std::string>> kFlagNames = {
#include "inventory/cpu/reference_flag_names.inc"
};

// Gives the figure the test should see: the row's override for this field if there is one,
// otherwise the reference's own. For the Celeron J1900 row "l1d" gives 24, while "l3" falls
// through to the reference.
int Expect(const Expected& e, const char* field, int reference) {
    for (const auto& o : e.overrides) {
        // Wrapping one side in a string_view compares the characters; two plain char pointers
        // would compare addresses.
        if (std::string_view(o.field) == field) {
            return o.value;
        }
    }
    return reference;
}

int SizeOrUnknown(const TCPUCacheDetails& d) {
    // A cache with type 0 was not recorded and becomes -1, so it cannot pass for a cache of 0 KB.
    return d.Typ != 0 ? static_cast<int>(d.Size) : -1;
}

// Looks the name up in the set its row belongs to. known tells a missing row apart from a feature
// that is in the table but off: both return false, and only the second is a mismatch for the
// caller.
bool FeatureValue(const TCPUFeatures& f, TFeatureSet set, const std::string& name, bool& known) {
    const TCPUFeatureSet& s = set == fsStandard   ? f.Standard
                              : set == fsExtended ? f.Extended
                                                  : f.PowerManagement;
    for (const auto& item : s.Items()) {
        if (item.Definition.Name == name) {
            known = true;
            return item.Value;
        }
    }
    known = false;
    return false;
}

class CpuidFixtures : public ::testing::TestWithParam<Expected> {};

TEST(CpuidFixtureSet, EveryDumpHasARow) {
    std::set<std::string> rows;
    for (const auto& e : Table()) {
        rows.insert(e.dump);
    }
    const auto dumps = cpu_test::LoadReferenceDumps();
    // Equal counts together with the lookup below pair dumps and rows one to one: a dump without a
    // row fails the lookup, and a row that is repeated or has no dump makes the counts differ.
    EXPECT_EQ(dumps.size(), Table().size());
    for (const auto& d : dumps) {
        EXPECT_TRUE(rows.count(d.relative)) << d.relative;
    }
}

TEST_P(CpuidFixtures, AgreesWithTheReference) {
    const Expected& e = GetParam();
    // Loaded once and kept for the rows that follow; without static each row would load the whole
    // set again.
    static const auto all = cpu_test::LoadReferenceDumps();
    cpu_test::ReferenceDump reference;
    for (const auto& d : all) {
        if (d.relative == e.dump) {
            reference = d;
        }
    }
    // Without a match, reference is still as default-constructed and has no blocks. The test has
    // to stop here, because blocks.front() below needs at least one.
    ASSERT_FALSE(reference.blocks.empty()) << e.dump;
    const auto dump = platform::ParseCpuidDump(reference.text);
    ASSERT_FALSE(dump.processors.empty());

    // The collector decodes the dump as `qinfo cpu --cpuid-dump` does.
    platform::fake::FakePlatform machine;
    inventory::TOrdex_CPU cpu(nullptr, machine.Get());
    cpu.RefreshFromDump(dump);
    const auto& r = reference.blocks.front();  // the core type of logical processor 0

    EXPECT_EQ(cpu.Vendor(), e.vendor);
    EXPECT_EQ(static_cast<int>(cpu.Family()), r.displayFamily);
    EXPECT_EQ(static_cast<int>(cpu.Model()), r.displayModel);
    EXPECT_EQ(static_cast<int>(cpu.Stepping()), r.stepping);
    EXPECT_EQ(cpu.MarketingName(), e.brand);
    EXPECT_EQ(cpu.CPUName(), e.cpuName);

    EXPECT_EQ(SizeOrUnknown(cpu.Cache().Level1.Data), Expect(e, "l1d", r.l1d));
    EXPECT_EQ(SizeOrUnknown(cpu.Cache().Level1.Code), Expect(e, "l1i", r.l1i));
    EXPECT_EQ(SizeOrUnknown(cpu.Cache().Level2), Expect(e, "l2", r.l2));
    EXPECT_EQ(SizeOrUnknown(cpu.Cache().Level3), Expect(e, "l3", r.l3));

    // Cores and threads of the package; hybrid processors list one reference block per core type.
    int cores = 0, threads = 0, efficiency = 0;
    for (const auto& b : reference.blocks) {
        cores += b.cores;
        threads += b.logical;
        // Whatever is neither "performance" nor "general" counts as efficiency, so a third core
        // type is included as well. Blocks of 8 performance cores with 16 threads and 8 efficiency
        // cores with 8 threads would give cores 16, threads 24 and efficiency 8.
        if (b.purpose != "performance" && b.purpose != "general") {
            efficiency += b.cores;
        }
    }
    EXPECT_EQ(static_cast<int>(cpu.CoreCount()), cores);
    // Unlike the cores, the threads can be overridden. In the 5800X3D row the reference has 48
    // because its dump holds three runs of 16 processors, and the override puts 16 in its place.
    EXPECT_EQ(static_cast<int>(cpu.ThreadCount()), Expect(e, "threads", threads));
    const auto topology = TopologyOfDump(dump);
    // The split is decoded a second time directly from the dump, which holds both TopologyOfDump
    // and the collector's own count to the reference. If the topology is not hybrid, the blocks
    // are checked through the sums above only.
    if (topology.hybrid) {
        EXPECT_EQ(static_cast<int>(topology.performanceCores), cores - efficiency);
        EXPECT_EQ(static_cast<int>(topology.efficiencyCores), efficiency);
        EXPECT_EQ(static_cast<int>(cpu.EfficiencyCoreCount()), efficiency);
    }

    int checked = 0;
    for (const auto& flag : r.flags) {
        const auto it = kFlagNames.find(flag);
        // A reference flag missing from the name map ends the test, so a new dump with a new flag
        // needs an entry there first. A mapped name whose row is absent from the decoded sets is a
        // different case and is skipped below.
        ASSERT_NE(it, kFlagNames.end()) << "reference flag without a table row: " << flag;
        bool known = false;
        const bool value = FeatureValue(cpu.Features(), it->second.first, it->second.second, known);
        if (known) {
            // The comparison runs one way: a flag the reference lists must be on. A feature that
            // is on without being listed is not noticed by this loop.
            EXPECT_TRUE(value) << flag << " (" << it->second.second << ")";
            ++checked;
        }
    }
    // If no row were known, the loop would pass without having compared anything.
    EXPECT_GT(checked, 0);

    // AMD's extended MMX (leaf 80000001h) leads the instruction summary as "MMX+" instead of "MMX".
    if (e.vendor == cvAmd) {
        const bool extendedMmx = std::find(r.flags.begin(), r.flags.end(), "mmxext") != r.flags.end();
        // This holds in both directions: with mmxext the summary must begin with "MMX+", and
        // without it the summary must not.
        EXPECT_EQ(cpu.Features().Instructions.starts_with("MMX+"), extendedMmx)
            << cpu.Features().Instructions;
    }
}

// Turns the path into a test name, for which GoogleTest accepts letters, digits and underscores:
// "amd/k5/amd-k5-pr133.test" becomes "amd_k5_amd_k5_pr133_test". Names must also be unique, so two
// paths that differ only in their punctuation characters would clash.
std::string RowName(const ::testing::TestParamInfo<Expected>& info) {
    std::string name;
    for (const char* p = info.param.dump; *p; ++p) {
        // isalnum is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

// Each row becomes a test of its own, so one dump can be run alone with a filter and a failed
// assertion in one does not stop the others.
INSTANTIATE_TEST_SUITE_P(Dumps, CpuidFixtures, ::testing::ValuesIn(Table()), RowName);

}  // namespace
