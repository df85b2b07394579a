// The drive blocks: which drives are reported, their figures in real units, the disk-health library
// asked only for what is missing, the texts and the health details.
#include "report/report_drives.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using inventory::TDeviceInfo;

// A record that passes IsListedDrive and has temperature, hours, wear and both totals, so nothing
// has to be asked from the library. Tests blank or change single fields to reach the other paths.
TDeviceInfo FixedDisk() {
    TDeviceInfo r;
    r.DeviceType = 7;
    r.MediaType = 12;
    r.Number = 2;
    r.Model = "Samsung SSD 870 EVO 1TB";
    r.SerialNumber = "S6P";
    r.Revision = "SVT01B6Q";
    r.SMARTSupport = r.SMARTActive = true;
    r.SSD = true;
    r.Temperature = 35;
    r.PowerOnHours = 1200;
    r.UsedPercentage = 3;
    r.TotalLBARead = 2'000'000'000;  // 512-byte sectors
    r.TotalLBAWritten = 4'000'000'000;
    r.Size = 1000ull << 30;
    return r;
}

// Message i is the text "M" followed by i, so an expected "M58" shows directly which index the
// code picked.
std::array<std::string, 76> Messages() {
    std::array<std::string, 76> m;
    for (std::size_t i = 0; i < m.size(); ++i) {
        m[i] = std::string("M").append(std::to_string(i));
    }
    return m;
}

TEST(ReportDrives, OnlyFixedDisksAreReported) {
    struct Case {
        std::uint32_t device, media;
        bool reported;
    };
    // Both numbers have to match: a wrong media type fails with the right device type, and the
    // other way round.
    const Case cases[] = {{7, 12, true}, {7, 11, false}, {7, 0, false}, {2, 12, false}};
    for (const Case& c : cases) {
        TDeviceInfo r;
        r.DeviceType = c.device;
        r.MediaType = c.media;
        EXPECT_EQ(drives::IsListedDrive(r), c.reported) << c.device << "/" << c.media;
    }
}

TEST(ReportDrives, TotalsInTheDrivesOwnUnits) {
    TDeviceInfo ata = FixedDisk();
    // GB means 10^9 bytes here: 2,000,000,000 x 512 = 1,024,000,000,000 bytes, which is 1024.0.
    EXPECT_DOUBLE_EQ(report::RecordFigures(ata).ReadGB, 1024.0);  // 2e9 sectors x 512 bytes
    EXPECT_DOUBLE_EQ(report::RecordFigures(ata).WrittenGB, 2048.0);

    TDeviceInfo nvme = FixedDisk();
    // The bus type alone switches the unit from single sectors to thousands of them: 1,000,000 x
    // 512,000 bytes is 512 GB. With the sector unit it would be about half a GB.
    nvme.BusType = 17;
    nvme.TotalLBARead = 1'000'000;  // data units of 1000 x 512 bytes
    nvme.TotalLBAWritten = 3'000'000;
    EXPECT_DOUBLE_EQ(report::RecordFigures(nvme).ReadGB, 512.0);
    EXPECT_DOUBLE_EQ(report::RecordFigures(nvme).WrittenGB, 1536.0);

    TDeviceInfo intel = FixedDisk();
    // Only the model and the written total differ from the first disk, so it is the model text
    // that selects the unit.
    intel.Model = "INTEL SSDSC2BB480G4";
    intel.TotalLBAWritten = 100;  // units of 32 MiB
    // 32 MiB is 33,554,432 bytes or 0.033554432 GB, so 100 units give about 3.36 GB. The tolerance
    // allows for rounding in the floating-point product.
    EXPECT_NEAR(report::RecordFigures(intel).WrittenGB, 100 * 0.033554432, 1e-9);
}

TEST(ReportDrives, CompleteFiguresDoNotAskTheLibrary) {
    int calls = 0;
    // Counts its calls and would answer with a default record. The count must stay 0, because a
    // query for figures that are already complete is needless.
    const report::THealthQuery query = [&](std::int32_t) -> std::optional<sensors::DiskHealth> {
        ++calls;
        return sensors::DiskHealth{};
    };
    const report::TDriveFigures own = report::RecordFigures(FixedDisk());
    EXPECT_EQ(report::CompleteFigures(own, 2, query), own);
    EXPECT_EQ(calls, 0);
}

TEST(ReportDrives, TheLibraryFillsOnlyWhatIsMissing) {
    std::vector<std::int32_t> asked;
    sensors::DiskHealth h;
    h.Temperature = 41;
    // The library reports the life that is left, while the figures hold the life used: 100 - 88 =
    // 12.
    h.RemainingLife = 88;
    h.PowerOnHours = 0;
    h.PowerOnHours2 = 777;
    h.ReadGB = 10;
    h.WrittenGB = 20;
    const report::THealthQuery query = [&](std::int32_t n) -> std::optional<sensors::DiskHealth> {
        asked.push_back(n);
        return h;
    };
    TDeviceInfo r = FixedDisk();
    r.Temperature = 0;  // 0 °C counts as unknown
    r.PowerOnHours = 0;
    // -1 marks the wear as unknown; 0 could not, since it is a real value that means nothing has
    // been used.
    r.UsedPercentage = -1;
    r.TotalLBAWritten = 0;
    const report::TDriveFigures f = report::CompleteFigures(report::RecordFigures(r), 2, query);
    // One query with the given drive number supplies all the missing figures.
    EXPECT_EQ(asked, std::vector<std::int32_t>{2});
    EXPECT_EQ(f.Temperature, 41);
    EXPECT_EQ(f.Hours, 777);  // first hours figure 0: the second one
    EXPECT_EQ(f.Used, 12);
    // The library's 10 is ignored for this field.
    EXPECT_DOUBLE_EQ(f.ReadGB, 1024.0);  // the record's positive figure stays
    EXPECT_DOUBLE_EQ(f.WrittenGB, 20.0);
}

TEST(ReportDrives, ZeroDegreesWithoutLibraryAnswerIsUnknown) {
    TDeviceInfo r = FixedDisk();
    r.Temperature = 0;
    // The query has no answer, so the temperature stays unknown and its text becomes the given
    // placeholder. A reading of 0 is never printed as "0°C".
    const report::TDriveFigures f =
        report::CompleteFigures(report::RecordFigures(r), 2, [](std::int32_t) { return std::nullopt; });
    EXPECT_EQ(report::TemperatureText(f.Temperature, "?"), "?");
    EXPECT_EQ(report::TemperatureText(35, "?"), "35°C / 95°F");
    EXPECT_EQ(report::TemperatureText(37, "?"), "37°C / 99°F");  // 98.6 rounds to 99
}

TEST(ReportDrives, RemainingLifeAndCondition) {
    struct Case {
        int used;
        const char* remaining;
        int condition;
    };
    // The remaining life is 100 minus the used part. In these cases 90 or more gives message 40,
    // 89 gives 41, 39 and 25 give 46, 24 down to 10 give 47, and 9 down to 0 give 48. Outside 0 to
    // 100 the condition is 0, but the texts differ: -1 is unknown, whereas 101 is held at 0%.
    const Case cases[] = {{-1, "?", 0},    {0, "100%", 40}, {10, "90%", 40}, {11, "89%", 41},
                          {61, "39%", 46}, {75, "25%", 46}, {76, "24%", 47}, {90, "10%", 47},
                          {91, "9%", 48},  {100, "0%", 48}, {101, "0%", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(report::RemainingLifeText(c.used, "?"), c.remaining) << c.used;
        EXPECT_EQ(report::ConditionMessage(c.used), c.condition) << c.used;
    }
}

TEST(ReportDrives, RowsOfADrive) {
    const std::array<std::string, 76> messages = Messages();
    report::TDriveCaptions c;
    c.Model = "Model";
    c.Trim = "TRIM";
    c.State = "Condition";
    c.Read = "Read";
    TDeviceInfo r = FixedDisk();
    // Beyond the full range: the life row shows 0%, while the condition has no message of its own
    // and falls back to message 28.
    r.UsedPercentage = 101;
    report::TDriveFigures f = report::RecordFigures(r);
    // A total of 0 counts as unknown, so the last row shows message 28 and not "0 GB".
    f.WrittenGB = 0;
    const report::TReportDrive d =
        report::BuildReportDrive(r, "SATA", true, {"C, D", 100ull << 30}, f, c, messages);
    EXPECT_EQ(d.Model, r.Model);
    // The order of the rows is part of the check. Captions that are not set above stay empty, so
    // their rows are recognised by position and value. The temperature label is taken from message
    // 67 and not from the captions.
    const std::vector<report::TInfoRow> expected = {
        {"Model", r.Model},     {"", "M23"},  {"", "SATA"},    {"", "S6P"},
        {"", "SVT01B6Q"},       {"", "M25"},  {"TRIM", "M58"}, {"", "C, D"},
        {"M67", "35°C / 95°F"}, {"", "1200"}, {"", "0%"},      {"Condition", "M28"},
        {"Read", "1024 GB"},    {"", "M28"},
    };
    EXPECT_EQ(d.Rows, expected);
    EXPECT_EQ(d.Usage.UsedLegend, "M37");
    EXPECT_EQ(d.Usage.FreeBytes, 100ull << 30);
}

TEST(ReportDrives, HealthDetailsOfSmartAndNvmeDrives) {
    report::TDriveCaptions c;
    c.HealthTitle = "Drive health";
    c.VerdictGood = "good";
    c.VerdictCaution = "caution";
    TDeviceInfo ata = FixedDisk();
    // The record says that SMART is supported and active, but without attribute data there is
    // nothing to list.
    EXPECT_FALSE(report::DriveHealthDetails(ata, c).has_value());  // no attribute table

    // Attribute 5 (reallocated sectors) with 3 sectors, current 100, threshold 10.
    const std::uint8_t entry[12] = {5, 0x33, 0, 100, 100, 3, 0, 0, 0, 0, 0, 0};
    // The attribute entries start after a two-byte header, and the threshold table has the same
    // layout: the attribute id is at offset 2 and its threshold at offset 3.
    std::copy(std::begin(entry), std::end(entry), ata.SMART.begin() + 2);
    ata.SMARTThresholds[2] = 5;
    ata.SMARTThresholds[3] = 10;
    const std::optional<report::TDriveHealthDetails> smart = report::DriveHealthDetails(ata, c);
    ASSERT_TRUE(smart.has_value());
    // The current value 100 is far above the threshold 10, so the caution comes from the raw count
    // of 3 sectors.
    EXPECT_EQ(smart->Summary, "Drive health: caution");
    EXPECT_FALSE(smart->Reasons.empty());
    ASSERT_EQ(smart->Cells.size(), 1u);
    // The cells are id, name, current, worst, threshold and raw value.
    EXPECT_EQ(smart->Cells[0],
              (std::vector<std::string>{"5", "Reallocated_Sector_Ct", "100", "100", "10", "3"}));

    TDeviceInfo nvme = FixedDisk();
    nvme.NvmeHealthLog.assign(512, 0);
    // The temperature takes bytes 1 and 2, low byte first: 0x013A = 314 K, and 314 - 273 = 41 °C.
    nvme.NvmeHealthLog[1] = 0x3A;  // 314 K
    nvme.NvmeHealthLog[2] = 0x01;
    // Bytes 3 to 5 hold the available spare, its threshold and the percentage used.
    nvme.NvmeHealthLog[3] = 100;
    nvme.NvmeHealthLog[4] = 10;
    nvme.NvmeHealthLog[5] = 7;
    const std::optional<report::TDriveHealthDetails> fields = report::DriveHealthDetails(nvme, c);
    ASSERT_TRUE(fields.has_value());
    EXPECT_EQ(fields->Summary, "Drive health: good");
    // The fields of an NVMe log are pairs of name and value, so there are no column headings as
    // for the attribute table.
    EXPECT_TRUE(fields->Columns.empty());
    EXPECT_THAT(fields->Cells,
                ::testing::Contains(std::vector<std::string>{"Composite Temperature", "41 °C"}));
    // The 7 comes from the log, not from the record's own UsedPercentage of 3.
    EXPECT_THAT(fields->Cells, ::testing::Contains(std::vector<std::string>{"Percentage Used", "7 %"}));
}

}  // namespace
