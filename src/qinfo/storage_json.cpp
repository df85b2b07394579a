/*
 * Turns the storage collector's records into JSON. WriteStorage writes the two counts, then the
 * physical records, the logical records and the volume table. Physical and logical records pass
 * through the same WriteRecord, so they share one layout apart from the health parts. Everything
 * is appended to one JsonWriter in call order, so each object or array a function begins has to be
 * ended before it returns to its caller.
 */
#include "qinfo/storage_json.h"

#include <cstdio>
#include <string>

#include "inventory/storage/health_figures.h"
#include "inventory/storage/health_verdict.h"
#include "inventory/storage/nvme.h"
#include "inventory/storage/smart_attributes.h"

namespace qinfo {
namespace {

using namespace inventory;
using namespace inventory::storage;

// Indexed by the numeric value of a record's Kind, so the strings must stand in the order of the
// enumerators, counted from 0. A new enumerator needs its string here, or the lookup in
// WriteRecord reads past the end.
constexpr const char* kKinds[] = {"dikUnknown", "dikPhysicalDrive", "dikLogicalDrive",
                                  "dikCDROM",   "dikTape",          "dikSymbolicLink"};
// Indexed by a partition's Style in the same way: 0 gives psMBR, 1 gives psGPT and 2 gives psRAW.
constexpr const char* kStyles[] = {"psMBR", "psGPT", "psRAW"};

// Unsigned 64-bit counters are handed to the writer as signed numbers with the same bits. Values
// up to 2^63 - 1 are unchanged; larger ones come out negative, so a counter with all bits set is
// written as -1.
std::int64_t Signed(std::uint64_t value) {
    return static_cast<std::int64_t>(value);
}

// Writes the partitions in the order the record holds them. GPTType and Name are written for every
// Style, so a reader finds the same keys on an MBR partition; an empty layout gives an empty
// array.
void WriteLayout(core::JsonWriter& json, const TDiskLayout& layout) {
    json.BeginArray("Layout");
    for (const TPartitionInfo& p : layout) {
        json.BeginObject();
        json.Number("StartingOffset", p.StartingOffset);
        json.Number("Length", p.Length);
        // The brace form does not allow a narrowing conversion, so it suits only fields whose
        // whole range fits into a signed 64-bit number. An unsigned 64-bit field has to go through
        // Signed instead.
        json.Number("HiddenSectors", std::int64_t{p.HiddenSectors});
        json.Number("Number", std::int64_t{p.Number});
        json.Number("Typ", std::int64_t{p.Typ});
        json.Bool("BootIndicator", p.BootIndicator);
        json.Bool("Recognized", p.Recognized);
        json.Bool("Rewrite", p.Rewrite);
        json.String("Style", kStyles[static_cast<int>(p.Style)]);
        json.String("GPTType", p.GPTType);
        json.String("Name", p.Name);
        json.EndObject();
    }
    json.EndArray();
}

// Values and thresholds are kept apart in the record and are decoded together, so that each entry
// can be compared with its own limit. If nothing is decoded, the array is still written, but
// empty.
void WriteAttributes(core::JsonWriter& json, const TDeviceInfo& r) {
    const auto attributes = DecodeSmartAttributes(r.SMART, r.SMARTThresholds);
    json.BeginArray("SMARTAttributes");
    for (const SmartAttribute& a : attributes) {
        // "0x", four digits and the closing null take seven of the eight bytes. Flags of 50 become
        // "0x0032".
        char flags[8];
        std::snprintf(flags, sizeof flags, "0x%04X", a.Flags);
        json.BeginObject();
        json.Number("Id", std::int64_t{a.Id});
        json.String("Name", SmartAttributeName(a.Id));
        json.String("Flags", flags);
        json.Number("Current", std::int64_t{a.Current});
        json.Number("Worst", std::int64_t{a.Worst});
        json.Number("Threshold", std::int64_t{a.Threshold});
        json.Number("Raw", Signed(a.RawValue()));
        json.Bool("FailingNow", a.FailingNow());
        json.Bool("FailedInPast", a.FailedInPast());
        // Host reads and writes in bytes, in the unit the drive's maker counts them.
        if (const std::uint64_t unit = HostCounterUnit(r.Model, a.Id); unit != 0) {
            // A unit of 0 means there is no byte count for this attribute, and the key is then
            // left out instead of being written as 0. With a unit of 512, a raw value of 1000
            // gives 512000.
            json.Number("Bytes", Signed(a.RawValue() * unit));
        }
        json.EndObject();
    }
    json.EndArray();
}

// Temperatures stay in kelvin and are not converted here, so a reader has to subtract 273 to get
// about degrees Celsius: 313 is roughly 40.
void WriteNvmeHealth(core::JsonWriter& json, const NvmeHealth& h) {
    json.BeginObject("NvmeHealth");
    json.Number("CriticalWarning", std::int64_t{h.CriticalWarning});
    json.Number("CompositeTemperatureKelvin", std::int64_t{h.CompositeKelvin});
    json.Number("AvailableSpare", std::int64_t{h.AvailableSpare});
    json.Number("AvailableSpareThreshold", std::int64_t{h.SpareThreshold});
    json.Number("PercentageUsed", std::int64_t{h.PercentageUsed});
    json.Number("DataUnitsRead", Signed(h.DataUnitsRead));
    json.Number("DataUnitsWritten", Signed(h.DataUnitsWritten));
    json.Number("HostReadCommands", Signed(h.HostReadCommands));
    json.Number("HostWriteCommands", Signed(h.HostWriteCommands));
    json.Number("ControllerBusyMinutes", Signed(h.BusyMinutes));
    json.Number("PowerCycles", Signed(h.PowerCycles));
    json.Number("PowerOnHours", Signed(h.PowerOnHours));
    json.Number("UnsafeShutdowns", Signed(h.UnsafeShutdowns));
    json.Number("MediaErrors", Signed(h.MediaErrors));
    json.Number("ErrorLogEntries", Signed(h.ErrorLogEntries));
    json.Number("WarningTemperatureMinutes", std::int64_t{h.WarningTempMinutes});
    json.Number("CriticalTemperatureMinutes", std::int64_t{h.CriticalTempMinutes});
    json.BeginArray("TemperatureSensorsKelvin");
    for (std::uint16_t k : h.SensorKelvin) {
        // Array elements have no key, hence the empty one. An entry carries no sensor number, so
        // its position in the array is all that tells the sensors apart.
        json.Number({}, std::int64_t{k});
    }
    json.EndArray();
    json.Bool("CountersSaturated", h.Saturated);
    json.EndObject();
}

void WriteRecord(core::JsonWriter& json, const TDeviceInfo& r) {
    json.BeginObject();
    json.String("Kind", kKinds[static_cast<int>(r.Kind)]);
    json.Number("Device", std::int64_t{r.Device});
    json.Number("Number", std::int64_t{r.Number});
    // A Drive of 0 means the record has no letter. It must become an empty string here, because
    // std::string(1, 0) would hold one null character.
    json.String("Drive", r.Drive ? std::string(1, r.Drive) : std::string());
    json.Number("PhysicalIndex", std::int64_t{r.PhysicalIndex});
    json.Number("LayoutIndex", std::int64_t{r.LayoutIndex});
    json.String("SerialNumber", r.SerialNumber);
    json.String("Model", r.Model);
    json.String("Description", r.Description);
    json.String("Revision", r.Revision);
    json.String("WorldWideName", r.WorldWideName);
    json.String("VolumeLabel", r.VolumeLabel);
    json.String("VolumeID", r.VolumeID);
    json.String("LogicalSerial", r.LogicalSerial);
    json.String("DosDevice", r.DosDevice);
    json.Number("HaId", std::int64_t{r.HaId});
    json.Number("Target", std::int64_t{r.Target});
    json.Number("Lun", std::int64_t{r.Lun});
    json.Number("PathId", std::int64_t{r.PathId});
    json.Number("DeviceType", std::int64_t{r.DeviceType});
    json.Number("MediaType", std::int64_t{r.MediaType});
    json.Number("BusType", std::int64_t{r.BusType});
    json.String("BusTypeText", TOrdex_Storage::GetBusTypeStr(r.BusType, false));
    json.Bool("Removable", r.Removable);
    json.Bool("RAM", r.RAM);
    json.Number("Size", Signed(r.Size));
    json.Number("LogicalSize", Signed(r.LogicalSize));
    json.Bool("SMARTSupport", r.SMARTSupport);
    json.Bool("SMARTActive", r.SMARTActive);
    json.Number("CtlBufSize", std::int64_t{r.CtlBufSize});
    json.Number("ECCCode", std::int64_t{r.ECCCode});
    WriteLayout(json, r.Layout);
    // The geometry has its own object because its MediaType key would otherwise repeat the
    // MediaType already written for the record.
    json.BeginObject("Geometry");
    json.Number("Cylinders", r.Geometry.Cylinders);
    json.Number("MediaType", std::int64_t{r.Geometry.MediaType});
    json.Number("TracksPerCylinder", std::int64_t{r.Geometry.TracksPerCylinder});
    json.Number("SectorsPerTrack", std::int64_t{r.Geometry.SectorsPerTrack});
    json.Number("BytesPerSector", std::int64_t{r.Geometry.BytesPerSector});
    json.EndObject();
    json.Number("LengthInBytes", r.LengthInBytes);
    json.String("FileSystem", r.FileSystem);
    json.Number("ClusterSize", std::int64_t{r.ClusterSize});
    json.Number("Temperature", std::int64_t{r.Temperature});
    json.Number("NominalMediaRotationRate", std::int64_t{r.NominalMediaRotationRate});
    json.Number("PowerOnHours", std::int64_t{r.PowerOnHours});
    json.Number("UsedPercentage", std::int64_t{r.UsedPercentage});
    json.Number("TotalLBARead", Signed(r.TotalLBARead));
    json.Number("TotalLBAWritten", Signed(r.TotalLBAWritten));
    json.Bool("SSD", r.SSD);
    // Each flag is paired with its JSON key, and the loop writes them straight into the record's
    // object. A new flag needs only another pair.
    const std::pair<const char*, bool> optical[] = {
        {"Read_CDR", r.Read_CDR},       {"Read_CDRW", r.Read_CDRW},     {"Write_CDR", r.Write_CDR},
        {"Write_CDRW", r.Write_CDRW},   {"Read_DVDROM", r.Read_DVDROM}, {"Read_DVDR", r.Read_DVDR},
        {"Read_DVDRAM", r.Read_DVDRAM}, {"Write_DVDR", r.Write_DVDR},   {"Write_DVDRAM", r.Write_DVDRAM}};
    for (const auto& [key, value] : optical) {
        json.Bool(key, value);
    }
    json.BeginArray("DiskExtents");
    for (const TDiskExtent& e : r.DiskExtents) {
        json.BeginObject();
        json.Number("DiskNumber", std::int64_t{e.DiskNumber});
        json.Number("StartingOffset", e.StartingOffset);
        json.Number("ExtentLength", e.ExtentLength);
        json.EndObject();
    }
    json.EndArray();
    json.Bool("HasNoSeekPenalty", r.HasNoSeekPenalty);
    // The decode result decides which key appears: NvmeHealth when the log could be decoded,
    // otherwise SMARTAttributes, and not both. A record with no health data at all also takes the
    // second branch.
    if (const auto h = DecodeNvmeHealth(r.NvmeHealthLog)) {
        WriteNvmeHealth(json, *h);
    } else {
        WriteAttributes(json, r);
    }
    // The assessment works on the record itself and not on the JSON above, and it is written for
    // logical drives too.
    const HealthAssessment health = AssessHealth(r);
    json.BeginObject("Health");
    json.String("Verdict", HealthVerdictText(health.Verdict));
    json.Strings("Reasons", health.Reasons);
    json.EndObject();
    // Logical drives get no HealthFigures object. PowerOnHours and Temperature also exist at
    // record level, so the nesting keeps the two sets apart.
    if (r.Kind != TDeviceInfoKind::dikLogicalDrive) {
        // What the disk-health library reports for the drive.
        const DriveHealthFigures f = HealthFiguresOf(r);
        json.BeginObject("HealthFigures");
        json.Number("PowerOnHours", std::int64_t{f.PowerOnHours});
        json.Number("Temperature", std::int64_t{f.Temperature});
        json.Number("ReadGB", std::int64_t{f.ReadGB});
        json.Number("WrittenGB", std::int64_t{f.WrittenGB});
        json.Number("RemainingLife", std::int64_t{f.RemainingLife});
        json.EndObject();
    }
    json.EndObject();
}

}  // namespace

// Adds its keys to an object the caller has already begun. The loops run to the same counts that
// are written first, so each count equals the length of its array.
void WriteStorage(core::JsonWriter& json, const TOrdex_Storage& storage) {
    json.Number("PhysicalCount", std::int64_t{storage.PhysicalCount()});
    json.Number("LogicalCount", std::int64_t{storage.LogicalCount()});
    json.BeginArray("Physical");
    for (int i = 0; i < storage.PhysicalCount(); ++i) {
        WriteRecord(json, storage.GetPhysInfo(i));
    }
    json.EndArray();
    json.BeginArray("Logical");
    for (int i = 0; i < storage.LogicalCount(); ++i) {
        WriteRecord(json, storage.GetLogInfo(i));
    }
    json.EndArray();
    json.BeginArray("VolumeTable");
    for (const TVolumeTableEntry& v : storage.VolumeTable()) {
        json.BeginObject();
        json.String("MountPath", v.MountPath);
        json.String("DeviceName", v.DeviceName);
        json.String("VolumeName", v.VolumeName);
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace qinfo
