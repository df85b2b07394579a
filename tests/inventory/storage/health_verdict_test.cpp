// The health verdict's rules, one row each, plus the drive without any health data.
#include <gtest/gtest.h>

#include "inventory/storage/device_merge.h"
#include "inventory/storage/health_verdict.h"

namespace {

using namespace inventory;
using namespace inventory::storage;

// The raw value is held in 32 bits, so a row can set only the low four of an attribute's six raw
// bytes.
struct Attribute {
    std::uint8_t id, current, worst, threshold;
    std::uint32_t raw;
};

TDeviceInfo AtaDrive(const std::vector<Attribute>& attributes) {
    TDeviceInfo r;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        // Entries are 12 bytes long and start after a 2-byte header, so the second attribute
        // begins at offset 14.
        const std::size_t at = 2 + 12 * i;
        // The id goes into both blocks at the same offset, which ties the threshold to its
        // attribute.
        r.SMART[at] = r.SMARTThresholds[at] = attributes[i].id;
        r.SMART[at + 3] = attributes[i].current;
        r.SMART[at + 4] = attributes[i].worst;
        for (std::size_t k = 0; k < 4; ++k) {
            // The low byte comes first: 1234 is 0x04D2 and is stored as D2 04 00 00.
            r.SMART[at + 5 + k] = static_cast<std::uint8_t>(attributes[i].raw >> (8 * k));
        }
        r.SMARTThresholds[at + 1] = attributes[i].threshold;
    }
    return r;
}

TDeviceInfo NvmeDrive(std::uint8_t warning, std::uint8_t spare, std::uint8_t spareThreshold,
                      std::uint8_t used, std::uint8_t mediaErrors) {
    std::vector<std::uint8_t> log(512);
    log[0] = warning;
    log[1] = 0x3B;
    // With the byte before it this makes 0x013B, about 42 °C, so the temperature itself gives no
    // cause for a warning.
    log[2] = 0x01;  // 315 K
    log[3] = spare;
    log[4] = spareThreshold;
    log[5] = used;
    log[160] = mediaErrors;
    TDeviceInfo r;
    // Goes through the program's own log handling instead of setting fields, so the verdict sees a
    // drive as the collector would fill it.
    ApplyNvmeHealthLog(log, r);
    return r;
}

TEST(HealthVerdict, Rules) {
    // The rows fix which side a limit falls on. A current value equal to its threshold (50 against
    // 50) is already bad, while a worst value of 20 under a threshold of 21 is only a caution when
    // the current value has recovered to 90. Wear gives a caution at 95 and bad at 100.
    const struct {
        const char* what;
        TDeviceInfo drive;
        THealthVerdict expected;
    } cases[] = {
        {"no health data", TDeviceInfo{}, THealthVerdict::hvUnknown},
        {"all attributes well above thresholds", AtaDrive({{1, 100, 100, 50, 0}, {9, 99, 99, 0, 1234}}),
         THealthVerdict::hvGood},
        {"current value at its threshold", AtaDrive({{1, 50, 50, 50, 0}}), THealthVerdict::hvBad},
        {"worst value once at its threshold", AtaDrive({{3, 90, 20, 21, 0}}), THealthVerdict::hvCaution},
        {"threshold 0 never fails", AtaDrive({{190, 0, 0, 0, 40}}), THealthVerdict::hvGood},
        {"a few reallocated sectors", AtaDrive({{5, 100, 100, 10, 8}}), THealthVerdict::hvCaution},
        {"many pending and uncorrectable sectors", AtaDrive({{197, 100, 100, 0, 80}, {198, 100, 100, 0, 30}}),
         THealthVerdict::hvBad},
        {"healthy NVMe drive", NvmeDrive(0, 100, 10, 3, 0), THealthVerdict::hvGood},
        {"NVMe temperature warning", NvmeDrive(0x02, 100, 10, 3, 0), THealthVerdict::hvCaution},
        {"NVMe read-only", NvmeDrive(0x08, 100, 10, 3, 0), THealthVerdict::hvBad},
        {"NVMe spare below threshold", NvmeDrive(0, 5, 10, 3, 0), THealthVerdict::hvBad},
        {"NVMe worn to 95 %", NvmeDrive(0, 100, 10, 95, 0), THealthVerdict::hvCaution},
        {"NVMe worn out", NvmeDrive(0, 100, 10, 100, 0), THealthVerdict::hvBad},
        {"NVMe media errors", NvmeDrive(0, 100, 10, 3, 2), THealthVerdict::hvCaution},
    };
    for (const auto& c : cases) {
        const HealthAssessment a = AssessHealth(c.drive);
        EXPECT_EQ(a.Verdict, c.expected) << c.what;
        // Both directions are checked: a caution or bad verdict must give a reason, and a good or
        // unknown one must give none.
        EXPECT_EQ(a.Reasons.empty(),
                  c.expected == THealthVerdict::hvGood || c.expected == THealthVerdict::hvUnknown)
            << c.what;
    }
}

}  // namespace
