/*
 * Turns a storage record into the texts of one drive block. RecordFigures reads the figures from
 * the record, CompleteFigures fills gaps through a query, and BuildReportDrive formats the result.
 * BuildReportDrive asks no library itself, so gaps must be filled before it is called. It also
 * attaches DriveHealthDetails, which works from the record alone. Unknown figures travel as
 * sentinels, such as a negative temperature or used life, and become the unknown text only here.
 */
#include "report/report_drives.h"

#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "inventory/storage/health_verdict.h"
#include "inventory/storage/nvme.h"
#include "inventory/storage/smart_attributes.h"

namespace report {
namespace {

// Returns a reference into the caller's messages, valid only as long as they are. The sign is
// tested before the cast, since a negative number would turn into a huge index.
const std::string& Message(TMessageTexts messages, int n) {
    static const std::string empty;
    return n >= 0 && static_cast<std::size_t>(n) < messages.size() ? messages[static_cast<std::size_t>(n)]
                                                                   : empty;
}

std::string GBText(double gb, const std::string& unknown) {
    // Written as a negation so that NaN counts as unknown too, along with 0 and negative totals.
    if (!(gb > 0)) {
        return unknown;
    }
    char text[48];
    std::snprintf(text, sizeof(text), "%.0f GB", gb);
    return text;
}

std::string CelsiusText(int kelvin) {
    // A reading of 0 kelvin stands for no value; 310 gives "37 °C".
    return kelvin == 0 ? "-" : std::to_string(kelvin - 273) + " °C";
}

// Each row is a name and value pair. The lambda n widens the narrow counters to 64 bits, so they
// print as numbers.
std::vector<std::vector<std::string>> NvmeFields(const inventory::storage::NvmeHealth& h) {
    auto n = [](std::uint64_t v) { return std::to_string(v); };
    return {
        {"Critical Warning", "0x" +
                                 [&] {
                                     char hex[8];
                                     std::snprintf(hex, sizeof(hex), "%02X", h.CriticalWarning);
                                     return std::string(hex);
                                 }()},
        {"Composite Temperature", CelsiusText(h.CompositeKelvin)},
        {"Available Spare", n(h.AvailableSpare) + " %"},
        {"Available Spare Threshold", n(h.SpareThreshold) + " %"},
        {"Percentage Used", n(h.PercentageUsed) + " %"},
        {"Data Units Read", n(h.DataUnitsRead)},
        {"Data Units Written", n(h.DataUnitsWritten)},
        {"Host Read Commands", n(h.HostReadCommands)},
        {"Host Write Commands", n(h.HostWriteCommands)},
        {"Controller Busy Time", n(h.BusyMinutes)},
        {"Power Cycles", n(h.PowerCycles)},
        {"Power On Hours", n(h.PowerOnHours)},
        {"Unsafe Shutdowns", n(h.UnsafeShutdowns)},
        {"Media and Data Integrity Errors", n(h.MediaErrors)},
        {"Error Information Log Entries", n(h.ErrorLogEntries)},
        {"Warning Composite Temperature Time", n(h.WarningTempMinutes)},
        {"Critical Composite Temperature Time", n(h.CriticalTempMinutes)},
    };
}

}  // namespace

TDriveFigures RecordFigures(const inventory::TDeviceInfo& r) {
    return drives::DriveHealthFromRecord(r);
}

TDriveFigures CompleteFigures(TDriveFigures f, std::int32_t driveNumber, const THealthQuery& query) {
    // An empty query is tested here because calling an empty std::function throws. When the query
    // returns nothing, the record's figures go back unchanged.
    if (!drives::NeedsHealthLibrary(f) || !query) {
        return f;
    }
    if (const std::optional<sensors::DiskHealth> h = query(driveNumber)) {
        drives::FillMissingFromLibrary(f, *h);
    }
    return f;
}

std::string TemperatureText(int celsius, const std::string& unknown) {
    if (celsius < 0) {
        return unknown;
    }
    // 37 degrees give 66.6, rounded to 67, plus 32 makes 99. Only negative values are unknown, so
    // 0 reads "0°C / 32°F".
    const std::int64_t fahrenheit = core::RoundHalfEven(celsius * 9.0 / 5.0) + 32;
    return std::to_string(celsius) + "°C / " + std::to_string(fahrenheit) + "°F";
}

// A used life of 7 leaves "93%". At 120 this still gives "0%", whereas ConditionMessage finds no
// condition and the state row reads unknown.
std::string RemainingLifeText(int usedLife, const std::string& unknown) {
    if (usedLife < 0) {
        return unknown;
    }
    // A drive past its rated life has none left, not a negative rest.
    return std::to_string(usedLife > 100 ? 0 : 100 - usedLife) + "%";
}

int ConditionMessage(int usedLife) {
    // Inclusive upper limits in ascending order, as the first match wins: 10 gives message 40, 11
    // gives 41, 75 gives 46 and 76 gives 47. Another limit needs another message number after 48.
    static constexpr int kUpper[] = {10, 20, 30, 40, 50, 60, 75, 90, 100};
    if (usedLife < 0 || usedLife > 100) {
        return 0;
    }
    int message = 40;
    for (int upper : kUpper) {
        if (usedLife <= upper) {
            return message;
        }
        ++message;
    }
    return 0;
}

TReportDrive BuildReportDrive(const inventory::TDeviceInfo& r, const std::string& busText, bool trimActive,
                              const TDriveVolumes& volumes, const TDriveFigures& figures,
                              const TDriveCaptions& c, TMessageTexts messages) {
    const std::string& unknown = Message(messages, 28);
    // Missing support is decided first, so such a drive gets message 27 whatever SMARTActive
    // holds.
    const int smart = !r.SMARTSupport ? 27 : (r.SMARTActive ? 25 : 26);
    // Here 0 means no condition and is tested before the lookup below, since Message would accept
    // it as the number of the first entry.
    const int condition = ConditionMessage(figures.Used);
    TReportDrive d;
    d.Model = r.Model;
    d.Rows = {
        {c.Model, r.Model},
        {c.Device, Message(messages, r.SSD ? 23 : 24)},
        {c.Bus, busText},
        {c.Serial, r.SerialNumber},
        {c.Revision, r.Revision},
        {c.Smart, Message(messages, smart)},
        {c.Trim, Message(messages, trimActive ? 58 : 59)},
        {c.Volumes, volumes.Letters},
        {Message(messages, 67), TemperatureText(figures.Temperature, unknown)},
        {c.Hours, figures.Hours > 0 ? std::to_string(figures.Hours) : unknown},
        {c.Lifetime, RemainingLifeText(figures.Used, unknown)},
        {c.State, condition != 0 ? Message(messages, condition) : unknown},
        {c.Read, GBText(figures.ReadGB, unknown)},
        {c.Written, GBText(figures.WrittenGB, unknown)},
    };
    // Filled by position: the order must follow the fields of TDriveUsage, where message 37 is the
    // used legend.
    d.Usage = {c.UsageTitle, c.TotalLegend, Message(messages, 37), c.FreeLegend, r.Size, volumes.FreeBytes};
    d.Health = DriveHealthDetails(r, c);
    return d;
}

std::optional<TDriveHealthDetails> DriveHealthDetails(const inventory::TDeviceInfo& r,
                                                      const TDriveCaptions& c) {
    namespace st = inventory::storage;
    const st::HealthAssessment verdict = st::AssessHealth(r);
    TDriveHealthDetails details;
    const std::string* word = &c.VerdictUnknown;
    switch (verdict.Verdict) {
        case st::THealthVerdict::hvGood:
            word = &c.VerdictGood;
            break;
        case st::THealthVerdict::hvCaution:
            word = &c.VerdictCaution;
            break;
        case st::THealthVerdict::hvBad:
            word = &c.VerdictBad;
            break;
        case st::THealthVerdict::hvUnknown:
            break;
    }
    details.Summary = c.HealthTitle + ": " + *word;
    details.Reasons = verdict.Reasons;
    // A decoded NVMe log takes precedence over SMART attributes. Columns stays empty on this path,
    // which marks the cells as a field list.
    if (const std::optional<st::NvmeHealth> h = st::DecodeNvmeHealth(r.NvmeHealthLog)) {
        details.Cells = NvmeFields(*h);
        return details;
    }
    const std::vector<st::SmartAttribute> attributes = st::DecodeSmartAttributes(r.SMART, r.SMARTThresholds);
    // Without either source the whole block is dropped, even though a verdict has been worked out
    // above.
    if (attributes.empty()) {
        return std::nullopt;
    }
    details.Columns = {c.ColumnId,    c.ColumnName,      c.ColumnCurrent,
                       c.ColumnWorst, c.ColumnThreshold, c.ColumnRaw};
    for (const st::SmartAttribute& a : attributes) {
        details.Cells.push_back({std::to_string(a.Id), std::string(st::SmartAttributeName(a.Id)),
                                 std::to_string(a.Current), std::to_string(a.Worst),
                                 std::to_string(a.Threshold), std::to_string(a.RawValue())});
    }
    return details;
}

}  // namespace report
