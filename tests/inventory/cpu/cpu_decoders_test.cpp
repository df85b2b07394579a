// Processor decoders on small hand-made inputs: clock, names, caches, relationship buffers, dump dialects.
#include <gtest/gtest.h>

#include "inventory/cpu/cache_types.h"
#include "inventory/cpu/clock.h"
#include "inventory/cpu/names.h"
#include "inventory/cpu/processor_relationships.h"
#include "inventory/cpu/processor_table.h"
#include "inventory/cpu/relationship_buffers.h"
#include "platform/cpuid_dump.h"
#include "platform/fake/fake_processor.h"

namespace {
using namespace inventory::cpu;

// Plain rounding to ten would fail here. 2394 drops to 2390 and 2395 rises to 2400, but 2466 and
// 3333 stay as they are, being 74 and 100 steps of 33.33 with the decimals cut off, and 3641 goes
// to 3633 (109 steps) rather than 3640.
TEST(CpuClock, NormalisesToTheNearerStep) {
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {2394, 2390}, {2395, 2400}, {3592, 3590}, {2397, 2400}, {3333, 3333},
        {2466, 2466}, {2499, 2500}, {1000, 1000}, {4017, 4020}, {3641, 3633},
    };
    for (const auto& [measured, shown] : cases) {
        EXPECT_EQ(NormaliseFrequency(measured), shown) << measured;
    }
}

TEST(CpuClock, RoundsTotalsWithCarriesFromTheDecimals) {
    // The first argument divided by the second gives MHz: 3600000 / 1000.0 = 3600. The next case
    // guards against rounding twice: 3599.46 is 3599.5 at one decimal, and rounding that again
    // would give 3600.
    EXPECT_EQ(FrequencyFromTotals(3600000, 1000.0), 3600u);
    // 3599.46: the tenths round to 5, which does not carry into the MHz.
    EXPECT_EQ(FrequencyFromTotals(3599460, 1000.0), 3599u);
    // 3599.96 rounds up.
    EXPECT_EQ(FrequencyFromTotals(3599960, 1000.0), 3600u);
    EXPECT_EQ(FrequencyFromTotals(123, 0.0), 0u);
}

TEST(CpuClock, MeasuresTheFakeCountersAndRestoresPriority) {
    platform::fake::FakeProcessor processor;
    processor.timeStampPerCounterTick = 297;  // 2970 MHz against a 10 MHz counter
    EXPECT_EQ(MeasureFrequency(processor), 2970u);
    // The depth is back at zero only if each raise of the priority during the measurement was
    // undone; a leftover would keep the thread time-critical after the call.
    EXPECT_EQ(processor.timeCriticalDepth, 0);
    processor.performanceFrequency = 0;
    EXPECT_EQ(MeasureFrequency(processor), 0u);
}

TEST(CpuNames, CleansBrandTexts) {
    const std::pair<const char*, const char*> cases[] = {
        {"Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz", "Intel Core i7-9700K"},
        {"AMD Ryzen 7 5800X 8-Core Processor", "AMD Ryzen 7 5800X 8-Core"},
        // "(TM)" becomes a blank next to an existing one: single blanks only.
        {"Intel(R) Pentium(TM) 4 (TM) CPU 3.00GHz", "Intel Pentium 4"},
        // "CPU" without "@" loses everything from "CPU" on.
        {"Intel(R) Atom(TM) CPU N270 1.60GHz", "Intel Atom"},
        {"Genuine Intel(R) CPU T2300 @ 1.66GHz", "Intel T2300"},
        {"AMD Athlon(tm) 64 Processor 3200+", "AMD Athlon 64 3200+"},
        // Nothing to clean: unchanged.
        {"Ryzen 9 7950X", "Ryzen 9 7950X"},
        {"", ""},
    };
    // CleanCpuName keeps the maker's word, which ComposeCpuName takes off in the next test. The
    // T2300 row shows that with an "@" in the text a model number between "CPU" and "@" survives.
    for (const auto& [brand, cleaned] : cases) {
        EXPECT_EQ(CleanCpuName(brand), cleaned) << brand;
    }
}

TEST(CpuNames, VendorWordIsRemovedBeforeCleaning) {
    const Signature sig{0, 6, 158, 13};
    EXPECT_EQ(ComposeCpuName(cvIntel, "Intel(R) Core(TM) i7-9700K CPU @ 3.60GHz", {}, sig, 256),
              "Core i7-9700K");
    EXPECT_EQ(ComposeCpuName(cvAmd, "AMD Ryzen 7 5800X 8-Core Processor", {}, sig, 512),
              "Ryzen 7 5800X 8-Core");
    EXPECT_EQ(
        ComposeCpuName(cvIntel, "Intel(R) Pentium(R) M processor 1.60GHz", {ibPentium, ibMobile}, sig, 1024),
        "Mobile Pentium M 1.60GHz");
}

TEST(CpuNames, AmdWithoutBrandTextTakesTheOlderTables) {
    // Three blanks count as no brand text, so the name comes from vendor and signature: family 5,
    // model 8 gives K6-2. A check for an empty string alone would miss this case.
    EXPECT_EQ(ComposeCpuName(cvAmd, "   ", {}, Signature{0, 5, 8, 12}, 0), "K6-2");
    EXPECT_EQ(ComposeCpuName(cvAmd, "", {}, Signature{0, 6, 10, 0}, 512), "Athlon XP");
    EXPECT_EQ(ComposeCpuName(cvIntel, "", {}, Signature{0, 6, 5, 0}, 0), "Celeron");
}

TEST(CpuNames, DisplayFamilyAndModelFollowTheVendorsRule) {
    struct Case {
        std::uint32_t eax, family, model, stepping;
    } cases[] = {
        {0x00090672, 6, 0x97, 2},     // Alder Lake: extended model counts for family 6
        {0x000306C3, 6, 0x3C, 3},     // Haswell: base model 12 < 15 still adds the extended model
        {0x00000F34, 15, 3, 4},       // Prescott
        {0x00A20F12, 0x19, 0x21, 2},  // Zen 3: family 15 + extended family, model with extended model
        {0x00800F11, 0x17, 1, 1},    {0x00000581, 5, 8, 1},  // K6-2: family 5, no extended fields
    };
    for (const auto& c : cases) {
        // Stepping is in bits 0-3, model in 4-7, family in 8-11, extended model in 16-19 and
        // extended family in 20-27. For 0x00A20F12 these are 2, 1, 15, 2 and 10, hence family 15 +
        // 10 = 0x19 and model 0x21; for 0x00090672 the family stays 6 and the model becomes 0x97.
        const auto s = DecodeSignature(c.eax);
        EXPECT_EQ(s.family, c.family) << std::hex << c.eax;
        EXPECT_EQ(s.model, c.model) << std::hex << c.eax;
        EXPECT_EQ(s.stepping, c.stepping) << std::hex << c.eax;
    }
}

TEST(CpuIntelBrand, BrandIndexClasses) {
    const Signature p4{0, 15, 2, 4};
    // The index alone does not settle the brand: index 8 with family 15, model 2 is a mobile
    // Celeron at stepping 4 and a Pentium at stepping 9. Sets of two brands need the extra
    // parentheses because the macro would split its arguments at the comma inside the braces.
    EXPECT_EQ(IntelBrandFromIndex(8, p4, 512, false), (TIntelBrands{ibCeleron, ibMobile}));
    EXPECT_EQ(IntelBrandFromIndex(8, Signature{0, 15, 2, 9}, 512, false), TIntelBrands{ibPentium});
    EXPECT_EQ(IntelBrandFromIndex(3, p4, 128, false), TIntelBrands{ibCeleron});
    EXPECT_EQ(IntelBrandFromIndex(11, p4, 512, true), (TIntelBrands{ibXeon, ibMP}));
    EXPECT_TRUE(IntelBrandFromIndex(0, p4, 512, false).Empty());
}

TEST(CpuCaches, SummaryOfTwoCodeAndTwoDataCaches) {
    TCPUCache cache;
    for (int i = 0; i < 2; ++i) {
        cache.AddData(1, 1, 8, 64, 32);
        cache.AddData(2, 1, 12, 64, 48);
    }
    const auto s = CacheSummary(cache);
    EXPECT_EQ(s[0], 2u);
    // 32 KB of code plus 48 KB of data is 80; the second copy of each is not added, which would
    // make 160.
    EXPECT_EQ(s[1], 80u);
    EXPECT_EQ(cache.Level1.Data.Descriptor, "Data L1 48 KB, 12-way set associative");
    EXPECT_EQ(cache.Level1.Code.Associativity, ca8Way);
}

TEST(CpuRelationships, HybridBufferCountsEfficiencyClassZero) {
    cpu_test::RelationshipBuffer b;
    // Two performance cores with two threads each, four efficiency cores.
    b.Core(0x3, 1).Core(0xC, 1);
    // These cores take bits 4 to 7, one thread each, after the masks 0x3 and 0xC. The expected
    // threads are the set bits: 2 + 2 + 4 = 8.
    for (int i = 0; i < 4; ++i) {
        b.Core(std::uint64_t{1} << (4 + i), 0);
    }
    b.Cache(1, 2, 48)
        .Cache(1, 2, 48)
        .Cache(1, 1, 32)
        .Cache(1, 1, 32)
        .Cache(2, 0, 2048, 16)
        .Cache(3, 0, 24576, 12);
    b.Package(0xFF);
    RelationshipCounts c;
    DecodeRelationshipsEx(b.Bytes(), true, c);
    EXPECT_EQ(c.cores, 6u);
    EXPECT_EQ(c.threads, 8u);
    EXPECT_EQ(c.packages, 1u);
    EXPECT_EQ(c.efficiencyCores, 4u);
    EXPECT_EQ(c.cache.Level1.Data.SharedWays, 2u);
    EXPECT_EQ(c.cache.Level3.Size, 24576u);
    // Without the hybrid flag the classes are not counted.
    RelationshipCounts plain;
    // Processors with a single core type report class 0 for each core, so without the flag class 0
    // must not be read as an efficiency core.
    DecodeRelationshipsEx(b.Bytes(), false, plain);
    EXPECT_EQ(plain.efficiencyCores, 0u);
}

TEST(CpuRelationships, TwoPackagesAndATruncatedTail) {
    cpu_test::RelationshipBuffer b;
    b.Core(0x3).Core(0xC).Package(0x3).Package(0xC).Package(0);
    auto bytes = b.Bytes();
    RelationshipCounts c;
    DecodeRelationshipsEx(bytes, false, c);
    EXPECT_EQ(c.packages, 2u);
    bytes.resize(bytes.size() - 5);  // the last entry no longer fits: ignored, nothing read past the end
    // The same counts object is filled again, and packages stay at 2 instead of growing to 4, so a
    // call starts from zero. The 0 cores expected at the end depend on that too.
    DecodeRelationshipsEx(bytes, false, c);
    EXPECT_EQ(c.packages, 2u);
    EXPECT_EQ(c.threads, 4u);
    // An entry that claims a size below its header ends the walk.
    std::vector<std::uint8_t> bad = {0, 0, 0, 0, 4, 0, 0, 0, 1, 1, 1, 1};
    // Bytes 4 to 7 hold the size in little-endian order, here 4, while relationship and size alone
    // take 8 bytes. Stepping on by 4 would land inside the same entry.
    DecodeRelationshipsEx(bad, false, c);
    EXPECT_EQ(c.cores, 0u);
}

TEST(CpuRelationships, FixedSizeRecordsOfTheOlderFunction) {
    // Three records of 32 bytes: mask at offset 0, relationship at 8 (0 core, 2 cache, 3 package),
    // details from 16 on. The core record relies on the zero fill for its relationship.
    std::vector<std::uint8_t> b(32 * 3, 0);
    b[0] = 0x3;   // core, mask 0b11
    b[32] = 0x1;  // cache entry
    b[32 + 8] = 2;
    // Level 1, 8 ways, 64-byte lines, a four-byte size and, at offset 24, type 2 for data. The
    // size starts at offset 20, so 0x80 in its second byte is 0x8000 = 32768 bytes, expected as 32
    // KB.
    b[32 + 16] = 1;
    b[32 + 17] = 8;
    b[32 + 18] = 64;
    b[32 + 21] = 0x80;  // 32768 bytes
    b[32 + 24] = 2;
    b[64] = 0x3;  // package
    b[64 + 8] = 3;
    RelationshipCounts c;
    DecodeRelationships(b, c);
    EXPECT_EQ(c.cores, 1u);
    EXPECT_EQ(c.threads, 2u);
    EXPECT_EQ(c.packages, 1u);
    EXPECT_EQ(c.cache.Level1.Data.Size, 32u);
}

TEST(CpuProcessorTable, ExactRowThenModelBits) {
    const auto exact = FindProcessor(cvIntel, 6, 0x9E, 13);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->codeName, "Coffee Lake Refresh");
    EXPECT_EQ(FindProcessor(cvIntel, 6, 0x9E, 10)->codeName, "Coffee Lake-S");
    EXPECT_EQ(FindProcessor(cvAmd, 0x19, 0x21, 0)->processNm, 7u);
    EXPECT_FALSE(FindProcessor(cvGeode, 5, 4, 0));
}

TEST(CpuProcessorTable, SteppingNamesOnlyWhereOneSignatureNamesOne) {
    struct Case {
        TCpuVendor vendor;
        std::uint32_t family, model, stepping;
        std::string_view name;
    };
    const Case cases[] = {
        {cvIntel, 6, 0x9E, 13, "R0"},     {cvIntel, 6, 0x97, 2, "C0"},
        {cvIntel, 6, 0x97, 5, "H0"},      {cvAmd, 0x19, 0x21, 2, "VMR-B2"},
        {cvAmd, 0x17, 0x71, 0, "MTS-B0"}, {cvIntel, 6, 0x5E, 3, ""},  // Skylake-S R0 and S0 share 506E3h
        {cvAmd, 6, 0x9E, 13, ""},                                     // another maker's signature
        {cvIntel, 6, 0x9E, 14, ""},
    };
    for (const Case& c : cases) {
        // An empty name means that the signature does not settle it. Family 6, model 0x5E,
        // stepping 3 is shared by two steppings, so neither is returned; stepping 14 of model 0x9E
        // gets no name although its neighbour 13 has one.
        EXPECT_EQ(SteppingName(c.vendor, c.family, c.model, c.stepping), c.name)
            << c.family << "/" << c.model << "/" << c.stepping;
    }
}

TEST(CpuidDumpText, ReadsEveryDialectAndWritesItBack) {
    const char* text =
        "CPU#000 AffMask: 0x0000000000000001\n"
        "CPUID 00000000: 0000000d-756e6547-6c65746e-49656e69\n"
        "CPUID 00000004: 1c004121-01c0003f-0000003f-00000000 [SL 00]\n"
        "CPUID 00000004: 1c004122-01c0003f-0000003f-00000000 [SL 01]\n"
        "CPU#001 AffMask: 0x0000000000000002\n"
        "CPUID 00000000  \t0000000D-756E6547-6C65746E-49656E69\n"
        "CPUID 00000004  \t1C004121-01C0003F-0000003F-00000000\n"
        "CPUID 00000004  \t1C004122-01C0003F-0000003F-00000000\n"
        "_________________ Logical CPU #2 _________________\n"
        "basic_cpuid[0]=0000000d 756e6547 6c65746e 49656e69\n"
        "intel_fn4[1]=1c004122 01c0003f 0000003f 00000000\n"
        "ext_cpuid[0]=80000008 00000000 00000000 00000000\n"
        "CPUID 0000000x: garbage\n"
        "--------------------------------------------------------------------------------\n"
        "CPUID 00000001: 00000001-00000000-00000000-00000000\n";
    const auto dump = platform::ParseCpuidDump(text);
    ASSERT_EQ(dump.processors.size(), 3u);
    // Block 0 marks its sub-leaves with [SL nn]; block 1 does not, so there the second line of
    // leaf 4 becomes sub-leaf 1 by its position. Equality also covers hexadecimal digits in lower
    // and upper case.
    EXPECT_EQ(dump.processors[0].All(), dump.processors[1].All());
    EXPECT_EQ(dump.processors[1].Get(4, 1).eax, 0x1C004122u);
    EXPECT_EQ(dump.processors[2].Get(4, 1).eax, 0x1C004122u);
    EXPECT_EQ(dump.processors[2].Get(0x80000000).eax, 0x80000008u);
    EXPECT_FALSE(dump.processors[2].Has(1));  // after the end line
    // Leaves without sub-leaves answer any sub-leaf; leaves with them only those recorded.
    EXPECT_EQ(dump.processors[0].Get(0, 5).eax, 0xDu);
    EXPECT_EQ(dump.processors[0].Get(4, 5).eax, 0u);
    const auto again = platform::ParseCpuidDump(platform::FormatCpuidDump(dump));
    ASSERT_EQ(again.processors.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(again.processors[i].All(), dump.processors[i].All());
    }
}

}  // namespace
