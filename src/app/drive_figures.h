#pragma once
// What the Drives page shows of one physical drive, as pure functions on the storage collector's
// record and the disk-health library's answer.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/messages.h"
#include "drives/drive_health_figures.h"
#include "inventory/storage/device_info.h"
#include "sensors/disk_health.h"

namespace app {

// The figures shared with the report and the scheduled check.
using drives::DataCounterUnit;
using drives::DriveHealthFromRecord;
using drives::FillMissingFromLibrary;
using drives::IsListedDrive;
using drives::kDeviceTypeDisk;
using drives::kFixedMedia;
using drives::NeedsHealthLibrary;
using drives::TDriveHealthFigures;

// Line of the Drives page on which the thermometer's mercury stands, 96-DPI pixels from the page top.
inline constexpr int kDrivesBaseLine = 441;

// Messages of the Drives page beyond the shared numbered block: read from the same language
// section by number.
inline constexpr int kMsgHealthGood = 201;
inline constexpr int kMsgHealthCaution = 202;
inline constexpr int kMsgHealthBad = 203;
inline constexpr int kMsgHealthUnknown = 204;
inline constexpr int kMsgHealthHintHeading = 205;  // first hint line, above the deciding attributes
inline constexpr int kMsgHealthAllClear = 206;     // hint of a good drive: nothing stood out
inline constexpr int kMsgTrimQueryFailed = 207;    // hint of an unknown TRIM state, before the reason

// Height of the thermometer's mercury in 96-DPI pixels for a temperature in degrees Celsius:
// piecewise linear between the scale's points, 10 at or below 25 degrees, 120 at or above 83,
// halves rounded to the even neighbour; 10 for a value that is not a number.
int TemperatureToGaugeHeight(double t);
// Round(t * 9 / 5) + 32, halves to the even neighbour.
std::int64_t CelsiusToFahrenheit(int t);

// The lifetime rating of a used percentage; the worst one above 100.
TMessage LifetimeRating(int used);
// Remaining life in percent shown for a known used percentage: 100 - used, never below 0.
int RemainingLife(int used);

// "%.0f GB".
std::string GigabytesText(double gb);

// True when the output of "fsutil behavior query DisableDeleteNotify" says delete notifications
// are on: it names the setting and holds "= 0".
bool TrimEnabledInOutput(std::string_view output);

}  // namespace app
