// The NVMe decoders against the one real drive of tests/fixtures/nvme. smartctl reads NVMe data only
// from a device, never from a file, so the expected values are the drive's published identity and
// figures, and the counters are read again here straight from the offsets that the NVMe base
// standard gives for the Identify Controller data and the SMART / Health log.
#include <gtest/gtest.h>

#include "inventory/storage/ata_blobs.h"
#include "inventory/storage/nvme.h"

namespace {

using namespace inventory::storage;

std::uint64_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int width) {
    std::uint64_t v = 0;
    for (int i = width - 1; i >= 0; --i) {
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    }
    return v;
}

TEST(NvmeFixture, IdentifyControllerGivesModelSerialFirmware) {
    const auto block = storage_test::ReadFile(storage_test::FixtureRoot() / "nvme/id_ctrl.bin");
    const auto id = DecodeNvmeIdentify(block);
    ASSERT_TRUE(id);
    EXPECT_EQ(id->VendorId, 0x1C5C);
    EXPECT_EQ(id->Model, "SHPP41-2000GM");
    EXPECT_EQ(id->Firmware, "51060A20");
    // SN: bytes 4-23, ASCII padded with spaces.
    std::string serial(block.begin() + 4, block.begin() + 24);
    serial.erase(serial.find_last_not_of(' ') + 1);
    EXPECT_EQ(id->Serial, serial);
    EXPECT_FALSE(id->Serial.empty());
}

TEST(NvmeFixture, HealthLogGivesTemperatureHoursAndDataUnits) {
    const auto log = storage_test::ReadFile(storage_test::FixtureRoot() / "nvme/smart.bin");
    const auto h = DecodeNvmeHealth(log);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->CompositeKelvin, 330);
    EXPECT_EQ(h->CompositeCelsius(), 57);
    EXPECT_EQ(h->PowerOnHours, 28414u);
    EXPECT_EQ(h->PowerCycles, 106u);
    EXPECT_EQ(h->UnsafeShutdowns, 91u);
    EXPECT_EQ(h->DataUnitsRead, Le(log, 32, 8));
    EXPECT_EQ(h->DataUnitsWritten, Le(log, 48, 8));
    EXPECT_GT(h->DataUnitsWritten, 0u);
    EXPECT_EQ(h->PercentageUsed, log[5]);
    EXPECT_EQ(h->AvailableSpare, log[3]);
    EXPECT_EQ(h->MediaErrors, Le(log, 160, 8));
    EXPECT_FALSE(h->Saturated);
}

TEST(NvmeDecoders, ShortBlocksGiveNothing) {
    EXPECT_FALSE(DecodeNvmeIdentify(std::vector<std::uint8_t>(71)));
    EXPECT_FALSE(DecodeNvmeHealth(std::vector<std::uint8_t>(511)));
}

TEST(NvmeDecoders, CounterWiderThan64BitsIsMarked) {
    std::vector<std::uint8_t> log(512);
    log[48 + 8] = 1;  // data units written above 2^64
    EXPECT_TRUE(DecodeNvmeHealth(log)->Saturated);
}

}  // namespace
