/*
 * Checks that DecodeDiskInfoRecord picks its seven fields out of a raw byte buffer and rejects
 * buffers too short to hold them.
 */
#include "sensors/disk_info_record.h"

#include <gtest/gtest.h>

#include <vector>

namespace sensors::diskinfo {
namespace {

// Writes the low byte first whatever the host's byte order: 0x00012345 becomes 45 23 01 00. The
// buffer must already reach offset + 4.
void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

TEST(DiskInfoRecord, ReadsTheSevenLittleEndianFields) {
    std::vector<std::uint8_t> bytes(kRecordSize, 0xEE);  // the library's own bytes around the fields
    Put(bytes, kOffsetDriveNumber, 2);
    Put(bytes, kOffsetPowerOnHours, 0x00012345);
    Put(bytes, kOffsetPowerOnHours2, 0);
    Put(bytes, kOffsetTemperature, 38);
    Put(bytes, kOffsetWrittenGB, 70000);
    Put(bytes, kOffsetReadGB, 81000);
    // Fields are signed, so all bits set must come back as -1.
    Put(bytes, kOffsetRemainingLife, 0xFFFFFFFF);

    const auto record = DecodeDiskInfoRecord(bytes);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(*record, (DiskInfoRecord{2, 0x12345, 0, 38, 70000, 81000, -1}));
}

TEST(DiskInfoRecord, ShortInputGivesNothing) {
    // The last field ends at byte 172; anything shorter cannot hold a record.
    for (std::size_t size : {std::size_t{0}, std::size_t{4}, std::size_t{171}}) {
        const std::vector<std::uint8_t> bytes(size, 0x01);
        EXPECT_FALSE(DecodeDiskInfoRecord(bytes).has_value()) << size;
    }
    // Exactly 172 bytes is the smallest accepted size, one more than the largest rejected above.
    const std::vector<std::uint8_t> exact(172, 0);
    EXPECT_TRUE(DecodeDiskInfoRecord(exact).has_value());
}

}  // namespace
}  // namespace sensors::diskinfo
