// Figures of the Drives page from collector records and the disk-health library's answers.
#include "app/drive_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace app {
namespace {

// The expected heights follow (celsius - 20) * 1.9, held between 10 and 120: 81 gives 115.9 and so
// 116, while 120 would give 190 and is capped. The case that proves rounding to even is 35, since
// 28.5 rounded up would be 29; 47.5 becomes 48 either way.
TEST(DriveFigures, GaugeHeightFollowsTheScaleAndRoundsHalvesToEven) {
    const std::pair<double, int> cases[] = {
        {-40, 10}, {25, 10}, {30, 19}, {40, 38},  {44, 46},  // 45.6
        {45, 48},                                            // 47.5 -> the even neighbour
        {35, 28},                                            // 28.5 -> 28
        {50, 57},  {60, 76}, {70, 95}, {80, 114}, {81, 116}, {83, 120}, {120, 120},
    };
    for (const auto& [celsius, pixels] : cases) {
        EXPECT_EQ(TemperatureToGaugeHeight(celsius), pixels) << celsius;
    }
    // NaN compares false with everything, so it can slip through a range check; it has to end at
    // the lowest height.
    EXPECT_EQ(TemperatureToGaugeHeight(std::numeric_limits<double>::quiet_NaN()), 10);
}

TEST(DriveFigures, FahrenheitRoundsTheExactQuotient) {
    // The only case here with a fraction: 111.2 has to become 111.
    EXPECT_EQ(CelsiusToFahrenheit(44), 111);  // 79.2 + 32
    EXPECT_EQ(CelsiusToFahrenheit(45), 113);
    EXPECT_EQ(CelsiusToFahrenheit(-40), -40);
    EXPECT_EQ(CelsiusToFahrenheit(0), 32);
}

// The input is the percentage used, not what is left. Neighbouring values such as 10 and 11 or 75
// and 76 pin down the band limits, and 130 covers a drive worn beyond its rated life.
TEST(DriveFigures, LifetimeRatingBandsAndWornDrives) {
    const std::pair<int, TMessage> cases[] = {
        {0, TMessage::LifetimeExcellent},  {10, TMessage::LifetimeExcellent},
        {11, TMessage::LifetimeVeryGood},  {20, TMessage::LifetimeVeryGood},
        {21, TMessage::LifetimeGood},      {31, TMessage::LifetimeSatisfactory},
        {41, TMessage::LifetimeFair},      {51, TMessage::LifetimeMediocre},
        {60, TMessage::LifetimeMediocre},  {61, TMessage::LifetimePoor},
        {75, TMessage::LifetimePoor},      {76, TMessage::LifetimeVeryPoor},
        {90, TMessage::LifetimeVeryPoor},  {91, TMessage::LifetimeCritical},
        {100, TMessage::LifetimeCritical}, {130, TMessage::LifetimeCritical},
    };
    for (const auto& [used, rating] : cases) {
        EXPECT_EQ(LifetimeRating(used), rating) << used;
    }
    EXPECT_EQ(RemainingLife(3), 97);
    EXPECT_EQ(RemainingLife(100), 0);
    // 100 - 130 would be -30; the remaining life stops at zero.
    EXPECT_EQ(RemainingLife(130), 0);
}

// Sets just the fields the totals depend on. The cases below use bus 17 for NVMe, 11 for ATA and 7
// for USB.
inventory::TDeviceInfo Drive(std::uint32_t bus, std::string model, std::uint64_t read,
                             std::uint64_t written) {
    inventory::TDeviceInfo r;
    r.BusType = bus;
    r.Model = std::move(model);
    r.TotalLBARead = read;
    r.TotalLBAWritten = written;
    return r;
}

// A gigabyte is 10^9 bytes here, and the unit of the raw counter depends on the bus and the model.
// One million NVMe units of 512,000 bytes make 512 GB, whereas an ordinary ATA drive needs 10^9
// sectors of 512 bytes for the same amount.
TEST(DriveFigures, ReadAndWrittenTotalsInTheDrivesOwnUnit) {
    struct Case {
        inventory::TDeviceInfo record;
        double readGB, writtenGB;
    } cases[] = {
        // NVMe data units: 1000 blocks of 512 bytes.
        {Drive(17, "Samsung SSD 980 1TB", 1000000, 2000000), 512, 1024},
        // ATA host counters in 512-byte sectors.
        {Drive(11, "Samsung SSD 860 EVO 500GB", 1000000000, 3000000), 512, 1.536},
        // Makers that count otherwise: 32 MiB and GiB units.
        {Drive(11, "INTEL SSDSC2BB480G4", 1000, 0), 1000 * 33554432.0 / 1e9, 0},
        {Drive(11, "KINGSTON SA400S37240G", 100, 200), 100 * 1073741824.0 / 1e9, 200 * 1073741824.0 / 1e9},
    };
    for (const Case& c : cases) {
        const TDriveHealthFigures f = DriveHealthFromRecord(c.record);
        EXPECT_DOUBLE_EQ(f.ReadGB, c.readGB) << c.record.Model;
        EXPECT_DOUBLE_EQ(f.WrittenGB, c.writtenGB) << c.record.Model;
    }
    // The NVMe health log marks a drive behind another bus (a USB enclosure) as NVMe too.
    inventory::TDeviceInfo bridged = Drive(7, "WD Blue SN570", 1000000, 0);
    // The log's presence is what matters, as its bytes are all zero. Read as 512-byte sectors, the
    // same counter would give 0.512 instead of 512.
    bridged.NvmeHealthLog.assign(512, 0);
    EXPECT_DOUBLE_EQ(DriveHealthFromRecord(bridged).ReadGB, 512);
    EXPECT_EQ(GigabytesText(512), "512 GB");
    // The text shows whole gigabytes, rounded rather than cut off.
    EXPECT_EQ(GigabytesText(1.536), "2 GB");
}

// The first check leaves the temperature as the record starts out and expects the unknown mark -1.
// A zero from the library, in contrast, counts as a reading in the next test.
TEST(DriveFigures, ZeroTemperatureFromTheCollectorIsUnknown) {
    inventory::TDeviceInfo r;
    EXPECT_EQ(DriveHealthFromRecord(r).Temperature, -1);
    r.Temperature = 38;
    EXPECT_EQ(DriveHealthFromRecord(r).Temperature, 38);
}

TEST(DriveFigures, TheLibraryFillsOnlyTheMissingFigures) {
    // Arguments in order: temperature, remaining life in percent, two hour counters, read and
    // written totals; -1 means the library has no answer.
    auto lib = [](int t, int life, int h1, int h2, int read, int written) {
        return sensors::DiskHealth{t, life, h1, h2, read, written};
    };
    // Figures in order: temperature, operating hours, percentage of life used, gigabytes read and
    // written. The library reports life left, so its 97 turns into 3 used, and its 0 into 100.
    const TDriveHealthFigures known{41, 5000, 12, 300, 400};
    // The unknown mark differs by field: -1 for temperature and life used, 0 for hours and totals.
    // That is why zero hours from the library change nothing.
    const TDriveHealthFigures unknown{-1, 0, -1, 0, 0};
    struct Case {
        const char* what;
        TDriveHealthFigures collector;
        sensors::DiskHealth library;
        TDriveHealthFigures expected;
    } cases[] = {
        {"collector knows all", known, lib(50, 60, 9, 9, 9, 9), known},
        {"library fills all", unknown, lib(35, 97, 1200, 7, 80, 90), {35, 1200, 3, 80, 90}},
        {"library knows nothing", unknown, lib(-1, -1, -1, -1, -1, -1), unknown},
        {"zero degrees and zero life are values", unknown, lib(0, 0, 0, 0, 0, 0), {0, 0, 100, 0, 0}},
        {"second hour counter when the first is empty",
         unknown,
         lib(-1, -1, 0, 77, -1, -1),
         {-1, 77, -1, 0, 0}},
        {"first hour counter below 1 and second not above 0", unknown, lib(-1, -1, 0, 0, -1, -1), unknown},
        {"only the missing temperature",
         {-1, 5000, 12, 300, 400},
         lib(44, 10, 1, 1, 1, 1),
         {44, 5000, 12, 300, 400}},
        {"only the missing totals",
         {41, 5000, 12, 0, 0},
         lib(10, 10, 10, 10, 70, 80),
         {41, 5000, 12, 70, 80}},
    };
    for (const Case& c : cases) {
        TDriveHealthFigures f = c.collector;
        FillMissingFromLibrary(f, c.library);
        // Comparing the whole structure also catches a known figure that was overwritten.
        EXPECT_EQ(f, c.expected) << c.what;
    }
    // One missing figure is enough to need the library, be it the written total or the hours.
    EXPECT_FALSE(NeedsHealthLibrary(known));
    EXPECT_TRUE(NeedsHealthLibrary({41, 5000, 12, 300, 0}));
    EXPECT_TRUE(NeedsHealthLibrary({41, 0, 12, 300, 400}));
}

// The setting is a negative one, so 0 means TRIM is on. The German error text ends in "= 0" to
// show that the value counts only together with the setting's name; empty output counts as off.
TEST(DriveFigures, TrimStateFromTheQueryOutput) {
    const std::pair<const char*, bool> cases[] = {
        {"NTFS DisableDeleteNotify = 0  (Allowed)\r\nReFS DisableDeleteNotify = 0\r\n", true},
        {"DisableDeleteNotify = 0\r\n", true},
        {"NTFS DisableDeleteNotify = 1  (Disabled)\r\n", false},
        {"Der Befehl \"fsutil\" ist entweder falsch geschrieben oder\r\nkonnte nicht gefunden werden. = 0",
         false},
        {"", false},
    };
    for (const auto& [output, enabled] : cases) {
        EXPECT_EQ(TrimEnabledInOutput(output), enabled) << output;
    }
}

}  // namespace
}  // namespace app
