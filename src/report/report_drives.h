#pragma once
// The drive blocks of the report, computed afresh from the storage records: figures in the drive's own
// units, the disk-health library asked only for what the record lacks, texts by the page's rules.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "drives/drive_health_figures.h"
#include "inventory/storage/device_info.h"
#include "report/report_model.h"
#include "sensors/disk_health.h"

namespace report {

// The figures of a drive, shared with the Drives page and the scheduled check.
using TDriveFigures = drives::TDriveHealthFigures;

// The record's figures. Read and written totals count in the drive's own unit: NVMe data units of
// 512,000 bytes, ATA host counters in 512-byte sectors unless the drive family counts otherwise.
TDriveFigures RecordFigures(const inventory::TDeviceInfo& r);

// Asks the disk-health library for one physical drive; nullopt when it could not answer.
using THealthQuery = std::function<std::optional<sensors::DiskHealth>(std::int32_t driveNumber)>;

// Fills the figures the record lacks (temperature 0 or unknown, 0 hours, unknown used life, read or
// written not positive) from the library; a drive with complete figures does not ask it.
TDriveFigures CompleteFigures(TDriveFigures figures, std::int32_t driveNumber, const THealthQuery& query);

// Captions of the drive rows and the usage block.
struct TDriveCaptions {
    std::string Model, Device, Bus, Serial, Revision, Smart, Trim, Volumes, Hours, Lifetime, State, Read,
        Written;
    std::string UsageTitle, TotalLegend, FreeLegend;
    // The collapsed health details: summary word, verdict words, table heads.
    std::string HealthTitle;
    std::string VerdictUnknown, VerdictGood, VerdictCaution, VerdictBad;
    std::string ColumnId, ColumnName, ColumnCurrent, ColumnWorst, ColumnThreshold, ColumnRaw;
};

struct TDriveVolumes {
    std::string Letters;  // "C, D"
    std::uint64_t FreeBytes = 0;
};

// Texts of the figures: "c°C / f°F", hours, remaining life and the condition for the used-life range.
std::string TemperatureText(int celsius, const std::string& unknown);
std::string RemainingLifeText(int usedLife, const std::string& unknown);
// Message number (40 to 48) of the condition for a used life of 0 to 100; 0 outside.
int ConditionMessage(int usedLife);

// Messages by number (entry n is message n); missing numbers read as empty.
using TMessageTexts = std::span<const std::string>;

TReportDrive BuildReportDrive(const inventory::TDeviceInfo& r, const std::string& busText, bool trimActive,
                              const TDriveVolumes& volumes, const TDriveFigures& figures,
                              const TDriveCaptions& captions, TMessageTexts messages);

// SMART attribute table or NVMe health fields with the verdict; nullopt for a drive without health data.
std::optional<TDriveHealthDetails> DriveHealthDetails(const inventory::TDeviceInfo& r,
                                                      const TDriveCaptions& captions);

}  // namespace report
