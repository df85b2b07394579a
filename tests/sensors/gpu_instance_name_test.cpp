/*
 * Feeds GPU counter instance names to the three parsers and compares the ids they extract. Damaged
 * names must still yield the parts that can be read, with no error raised.
 */
#include "sensors/gpu_instance_name.h"

#include <gtest/gtest.h>

namespace sensors {
namespace {

TEST(GpuInstanceName, EngineInstances) {
    struct Case {
        const char* name;
        std::uint32_t pid;
        std::int32_t high;
        std::uint32_t low;
        std::uint32_t phys;
        std::int32_t engine;
    };
    // The text gives the high half of the LUID first, in hex of either case. The high half is
    // signed, so 0xFFFFFFFF reads as -1. A pid of 99999999999 does not fit 32 bits and gives 0,
    // while the low half after it is still read.
    const Case cases[] = {
        {"pid_1234_luid_0x00000000_0x0000D1F2_phys_0_eng_3_engtype_3D", 1234, 0, 0xD1F2, 0, 3},
        {"pid_8812_luid_0x00000001_0x0001A0b1_phys_1_eng_10_engtype_VideoDecode", 8812, 1, 0x1A0B1, 1, 10},
        {"pid_4_luid_0xFFFFFFFF_0x80000000_phys_0_eng_0_engtype_Copy", 4, -1, 0x80000000, 0, 0},
        // damaged names: the parts that are there, 0 for the rest
        {"pid_x1_luid_0x00000000_0x0000D1F2_phys_0_eng_3_engtype_3D", 0, 0, 0xD1F2, 0, 3},
        {"pid_77_luid_0x0000_phys_2_eng_5", 77, 0, 0, 2, 5},
        {"pid_77_luid_0x00000000_0x0000D1F2_phys_2", 77, 0, 0xD1F2, 2, 0},
        {"pid_99999999999_luid_0xZZ000000_0x0000D1F2", 0, 0, 0xD1F2, 0, 0},
        {"", 0, 0, 0, 0, 0},
        {"pid", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TGPUInstance i = ParseEngineInstance(c.name);
        EXPECT_EQ(i.ProcessID, c.pid);
        EXPECT_EQ(i.LUID.HighPart, c.high);
        EXPECT_EQ(i.LUID.LowPart, c.low);
        EXPECT_EQ(i.PhysID, c.phys);
        EXPECT_EQ(i.EngineID, c.engine);
    }
}

TEST(GpuInstanceName, MemoryInstances) {
    const TGPUInstance p = ParseProcessMemoryInstance("pid_4567_luid_0x00000000_0x0000D1F2_phys_0");
    EXPECT_EQ(p.ProcessID, 4567u);
    // TLUID takes the low half first, the reverse of the text.
    EXPECT_EQ(p.LUID, (TLUID{0xD1F2, 0}));
    EXPECT_EQ(p.PhysID, 0u);
    // Memory instances have no engine, marked by -1; a damaged engine name gives 0 instead.
    EXPECT_EQ(p.EngineID, -1);
    // The physical id is all the text after the marker: a trailing part makes it no number.
    EXPECT_EQ(ParseProcessMemoryInstance("pid_1_luid_0x00000000_0x0000D1F2_phys_12").PhysID, 12u);
    EXPECT_EQ(ParseProcessMemoryInstance("pid_1_luid_0x00000000_0x0000D1F2_phys_1_x").PhysID, 0u);

    bool found = false;
    EXPECT_EQ(ParseAdapterMemoryInstance("luid_0x00000002_0x0000C3D4_phys_0", found), (TLUID{0xC3D4, 2}));
    EXPECT_TRUE(found);
    // `found` is still true from the call above, so this also proves that the parser clears it.
    EXPECT_EQ(ParseAdapterMemoryInstance("Total", found), TLUID{});
    EXPECT_FALSE(found);
}

}  // namespace
}  // namespace sensors
