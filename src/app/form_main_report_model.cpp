// The report's model, read from the window: captions of the pages (refreshed first), the live chart
// series and the storage collectors.
#include <cmath>

#include "app/form_main.h"
#include "core/log.h"
#include "core/numbers.h"
#include "core/text.h"
#include "i18n/lang_res.h"
#include "report/report_drives.h"

namespace app {
namespace {

// Gathers what the report prints into one TReportModel from three kinds of source: captions
// already on labels, series held by charts, and collectors read again here. BuildReportModel works
// from top to bottom, and the CPU, RAM and GPU parts call their page's fill method before they
// read its results. The helpers accept null controls and then give empty data or the built-in text
// handed to them. Captions go through ReportCaption, which prefers the window's own wording over
// the language file and the German defaults.
constexpr char kBuiltInSite[] = "https://www.brevant.com/";
constexpr char kBuiltInGermanSite[] = "https://www.brevant.de/";
constexpr char kMaskedProductKey[] = "XXXX-XXXX-XXXX-XXXX-XXXX";

std::string CaptionOf(const ui::TControl* control) {
    return control != nullptr ? control->Caption() : std::string();
}

// Chart headings are borrowed from combo box entries, so index is the position of the entry. A
// null box or a list that is too short gives builtIn; an entry that exists but is empty is
// returned as it is.
std::string ItemOf(const ui::TComboBox* box, std::size_t index, const char* builtIn) {
    if (box != nullptr && index < box->Items().size()) {
        return box->Items()[index];
    }
    return builtIn;
}

// secondIsMaximum is only carried along to tell the report how to read row.extra. A null chart
// gives a list with its title and flag but no entries.
report::TBarList BarList(const ui::TBarChart* chart, std::string title, bool secondIsMaximum) {
    report::TBarList list;
    list.Title = std::move(title);
    list.SecondIsMaximum = secondIsMaximum;
    if (chart != nullptr) {
        for (const ui::TBarRow& row : chart->Rows()) {
            list.Entries.push_back({row.label, row.value, row.extra});
        }
    }
    return list;
}

// Unlike ItemOf, an empty description also falls back to builtIn, so the legend is blank only if
// builtIn is.
std::string LegendOf(const ui::TCapacityBar* bar, bool total, const char* builtIn) {
    const std::string text =
        bar == nullptr ? std::string() : (total ? bar->TotalDescription() : bar->FreeDescription());
    return text.empty() ? std::string(builtIn) : text;
}

// Returned by value, so points added to the chart later do not change a series already in the
// model.
std::vector<double> PointsOf(const ui::TAreaChart* chart) {
    return chart != nullptr ? chart->Points() : std::vector<double>{};
}

}  // namespace

// Looks the caption up in three steps, using name first as a component name and then as a key in
// the "Report" section of the language file, and ending with builtIn. A control that is found
// decides the result even if its caption is empty. A component that is not a TControl fails the
// cast and falls through to the language file.
std::string TFormMain::ReportCaption(std::string_view name, std::string_view builtIn) const {
    if (const auto* control = dynamic_cast<const ui::TControl*>(FindComponent(name))) {
        return control->Caption();
    }
    // The platform's reader takes precedence over the form's own; with neither, or without a
    // language resource, only builtIn is left.
    const platform::IIniReader* reader = platform_.ini != nullptr ? platform_.ini : ownIni_.get();
    if (reader != nullptr && smlFormLangResMain != nullptr) {
        // The empty default makes a missing key and an empty value look alike, so both fall
        // through to builtIn.
        const std::string text = reader->ReadString(smlFormLangResMain->LangFilePath(), "Report", name, "");
        if (!text.empty()) {
            return i18n::StripAngleBrackets(text);
        }
    }
    return std::string(builtIn);
}

// A registry value below kProgramKey for the current user overrides the built-in address; an empty
// value counts as missing.
std::string TFormMain::ReportWebSite(bool german) const {
    if (platform_.registry != nullptr) {
        const std::optional<std::string> value =
            platform::ReadString(*platform_.registry, platform::RegRoot::CurrentUser, kProgramKey,
                                 german ? "WebSiteDE" : "WebSite");
        if (value && !value->empty()) {
            return *value;
        }
    }
    return german ? kBuiltInGermanSite : kBuiltInSite;
}

// The TRIM state is system-wide: the same query as the Drives page.
bool TFormMain::ReportDriveTrimActive(const inventory::TDeviceInfo& /*drive*/) {
    return IsTrimEnabled();
}

// Serves as the fallback that BuildReportModel hands to CompleteFigures. No module loader and a
// query without success both give nullopt, so the caller sees one kind of "no figures"; only the
// failed query is logged.
std::optional<sensors::DiskHealth> TFormMain::QueryReportDiskHealth(std::int32_t driveNumber) {
    if (platform_.modules == nullptr) {
        return std::nullopt;
    }
    // The wrapper is local, so it lasts for this one query, and the figures are copied out before
    // it is destroyed.
    sensors::DiskInfoWrapper library(*platform_.modules);
    const sensors::DiskHealthResult result = library.QueryDiskHealth(driveNumber);
    if (!result.Success) {
        core::log::Info("report",
                        "disk-health library gave no figures for drive " + std::to_string(driveNumber));
        return std::nullopt;
    }
    return result.Values;
}

// Must run on the window's thread, because it refills pages and handles window messages on the
// way. Building a report therefore also updates the visible CPU and RAM labels, while the System
// labels are taken without a refresh.
report::TReportModel TFormMain::BuildReportModel(core::DateTime now) {
    report::TReportModel m;
    // The title is found through the value label's name plus "Title": LabelCPUInfoName looks up
    // "LabelCPUInfoNameTitle". Renaming a label therefore breaks its title, which then stays blank
    // because the built-in text is empty.
    auto row = [this](const ui::TControl* value) {
        const std::string name = value != nullptr ? value->Name() : std::string();
        return report::TInfoRow{ReportCaption(name + "Title", ""), CaptionOf(value)};
    };
    m.Language = CaptionOf(LabelLanguage);
    m.DocumentTitle = Message(TMessage::ReportTitle);
    m.SystemTitle = ReportCaption("LabelSystem", "System");
    m.DrivesTitle = ReportCaption("LabelDrives", "Festplatten");
    m.CPUTitle = ReportCaption("LabelCPU", "Prozessor");
    m.RAMTitle = ReportCaption("LabelRAM", "Arbeitsspeicher");
    m.GPUTitle = ReportCaption("LabelGPU", "Grafikprozessor");

    // System page as it was last filled.
    report::TInfoRow key = row(LabelSystemOSKey);
    // Only the title is kept from the label; the value is overwritten so that the product key
    // shown on the System page does not reach the report.
    key.Value = kMaskedProductKey;
    // Each inner brace list is one group of rows, here of six, four, two and one row, and the
    // order written here is the order in the model.
    m.SystemBlocks.push_back(
        {ReportCaption("LabelSystemHeadingOS", "Betriebssystem"),
         {"",
          "",
          {{row(LabelSystemOSName), row(LabelSystemOSVersion), row(LabelSystemOSUpdates),
            row(LabelSystemOSReleaseID), row(LabelSystemOSInstalled), row(LabelSystemOSInstallType)},
           {row(LabelSystemOSID), key, row(LabelSystemOSUser), row(LabelSystemOSOrganization)},
           {row(LabelSystemOSLastUpdateInstall), row(LabelSystemOSLastUpdateCheck)},
           {row(LabelSystemOSBooted)}}}});
    m.SystemBlocks.push_back(
        {ReportCaption("LabelSystemHeadingMachine", "Computer"),
         {"",
          "",
          {{row(LabelSystemMachineName), row(LabelSystemMachineType), row(LabelSystemMachineModell)}}}});
    m.SystemBlocks.push_back({ReportCaption("LabelSystemHeadingMainboard", "Mainboard"),
                              {"",
                               "",
                               {{row(LabelSystemMainboardName), row(LabelSystemMainboardBIOS),
                                 row(LabelSystemMainboardSecureBoot), row(LabelSystemMainboardSMBIOS)}}}});
    m.SystemBlocks.push_back({ReportCaption("LabelSystemHeadingGraphics", "Grafikkarte(n)"),
                              {"", "", {{row(LabelSystemGraphicsModell)}}}});

    // Drives, computed afresh from the collectors.
    report::TDriveCaptions dc;
    dc.Model = ReportCaption("LabelDrivesInfoModelTitle", "Modell");
    dc.Device = ReportCaption("LabelDrivesInfoDeviceTitle", "Gerätetyp");
    dc.Bus = ReportCaption("LabelDrivesInfoBusTitle", "Bus-Typ");
    dc.Serial = ReportCaption("LabelDrivesInfoSerialTitle", "Seriennummer");
    dc.Revision = ReportCaption("LabelDrivesInfoRevisionTitle", "Revision");
    dc.Smart = ReportCaption("LabelDrivesInfoSmartTitle", "S.M.A.R.T.");
    dc.Trim = ReportCaption("LabelDrivesInfoTrimTitle", "TRIM");
    dc.Volumes = ReportCaption("LabelDrivesInfoCapacityTitle", "Volume(s)");
    dc.Hours = ReportCaption("LabelDrivesStateHoursTitle", "Betriebsstunden");
    dc.Lifetime = ReportCaption("LabelDrivesStateLifetimeTitle", "Restlebensdauer");
    dc.State = ReportCaption("LabelDrivesState", "Zustand");
    dc.Read = ReportCaption("LabelDrivesInfoReadTitle", "Gelesene Daten");
    dc.Written = ReportCaption("LabelDrivesInfoWriteTitle", "Geschriebene Daten");
    // The Drives page's own heading, legend and verdict words, so page and report agree.
    dc.UsageTitle = ReportCaption("LabelDrivesHeadingUsage", "Speicherauslastung");
    dc.TotalLegend = LegendOf(AdvSmoothCapacityBarDrivesUsage, true, "Gesamt");
    dc.FreeLegend = LegendOf(AdvSmoothCapacityBarDrivesUsage, false, "Frei");
    dc.HealthTitle = ReportCaption("HealthTitle", "Laufwerksgesundheit");
    dc.VerdictUnknown = DrivesMessage(kMsgHealthUnknown);
    dc.VerdictGood = DrivesMessage(kMsgHealthGood);
    dc.VerdictCaution = DrivesMessage(kMsgHealthCaution);
    dc.VerdictBad = DrivesMessage(kMsgHealthBad);
    dc.ColumnId = "ID";
    dc.ColumnName = ReportCaption("HealthColumnAttribute", "Attribut");
    dc.ColumnCurrent = ReportCaption("HealthColumnCurrent", "Aktuell");
    dc.ColumnWorst = ReportCaption("HealthColumnWorst", "Schlechtester");
    dc.ColumnThreshold = ReportCaption("HealthColumnThreshold", "Schwelle");
    dc.ColumnRaw = ReportCaption("HealthColumnRaw", "Rohwert");
    // One scan before the loop supplies both lists; the positions compared below refer to its
    // result.
    Ordex_Storage->RefreshData(inventory::kAllScanObjects);
    for (int i = 0; i < Ordex_Storage->PhysicalCount(); ++i) {
        const inventory::TDeviceInfo drive = Ordex_Storage->GetPhysInfo(i);
        // A skipped drive still uses up its position, so i can run ahead of the size of m.Drives.
        // Volumes are matched by this position and not by drive.Number, which may differ from it.
        if (!drives::IsListedDrive(drive)) {
            continue;
        }
        report::TDriveVolumes volumes;
        for (int l = 0; l < Ordex_Storage->LogicalCount(); ++l) {
            const inventory::TDeviceInfo logical = Ordex_Storage->GetLogInfo(l);
            // A volume without a drive letter is left out of both the letters and the free space,
            // since SelectDrive below needs a letter.
            if (logical.PhysicalIndex != i || logical.Drive == 0) {
                continue;
            }
            // Volumes C and D give "C, D". The letter is turned into a one-character string first,
            // because adding a char to a literal would only move the pointer.
            volumes.Letters += (volumes.Letters.empty() ? "" : ", ") + std::string(1, logical.Drive);
            // Ordex_Disk answers for the selected drive, so the selection has to come before
            // FreeSpace. It stays on the last volume visited when the loop ends.
            Ordex_Disk->SelectDrive(logical.Drive);
            // Negative results count as 0. Without the clamp, -1 would turn into
            // 18446744073709551615 in the unsigned cast and spoil the sum.
            volumes.FreeBytes +=
                static_cast<std::uint64_t>(std::max<std::int64_t>(Ordex_Disk->FreeSpace(), 0));
        }
        // The figures recorded with the drive come first; the disk-health library is asked only if
        // CompleteFigures calls the function it is given, and then by drive.Number, not by i.
        const report::TDriveFigures figures =
            report::CompleteFigures(report::RecordFigures(drive), static_cast<std::int32_t>(drive.Number),
                                    [this](std::int32_t number) { return QueryReportDiskHealth(number); });
        m.Drives.push_back(
            report::BuildReportDrive(drive, inventory::TOrdex_Storage::GetBusTypeStr(drive.BusType, false),
                                     ReportDriveTrimActive(drive), volumes, figures, dc, LangStrings));
        // Querying a drive can take time, so waiting window messages are handled after each listed
        // drive. Other handlers of the form can therefore run in the middle of the report.
        ProcessMessages();
    }

    // CPU page, refreshed.
    FillCPUPage();
    // These seven labels are the ones FillCPUPage has just written, so reading them earlier would
    // report old values.
    m.CPUInfo.Groups = {{row(LabelCPUInfoName), row(LabelCPUInfoVendor), row(LabelCPUInfoFrequency),
                         row(LabelCPUInfoCache), row(LabelCPUInfoCores), row(LabelCPUInfoThreads),
                         row(LabelCPUInfoFeatures)}};
    // Entry 0 of the main box names the load and entry 1 the temperature, and the side box follows
    // the same order. Reordering the entries would put the headings on the wrong charts.
    m.CPULoad = {ItemOf(ElComboBoxCPUMain, 0, "Gesamtauslastung"), PointsOf(ChartCPU)};
    m.CPUTemperature = {ItemOf(ElComboBoxCPUMain, 1, "Temperatur"), PointsOf(ChartCPUTemperature)};
    m.CPUProcs =
        BarList(ChartCPUProcs, ItemOf(ElComboBoxCPUSide, 0, "Auslastung logischer Prozessoren"), false);
    m.CPUCoreTemperatures =
        BarList(ChartCPUProcsTemperature, ItemOf(ElComboBoxCPUSide, 1, "Kerntemperaturen"), false);

    // RAM page, refreshed.
    FillRAMPage();
    // The module and page file labels may still hold earlier text here, because FillRAMPage leaves
    // them alone when there are no memory devices or no page file setting.
    m.RAMPhysical = {
        ReportCaption("LabelRAMHeadingPhysical", "Physischer Speicher"),
        {"", "", {{row(LabelRAMPhysicalCapacity), row(LabelRAMPhysicalType), row(LabelRAMPhysicalModules)}}}};
    m.RAMVirtual = {ReportCaption("LabelRAMHeadingVirtual", "Virtueller Speicher"),
                    {"", "", {{row(LabelRAMVirtualCapacity), row(LabelRAMVirtualPagefiles)}}}};
    m.RAMUsageHeading = ReportCaption("LabelRAMUsage", "Gesamtauslastung");
    m.RAMLoad = {"", PointsOf(ChartRAM)};

    // GPU page, prepared as when it is shown.
    FillGPUList();
    // The list filled by FillGPUList is read instead of the page's labels, so every adapter in it
    // gets its own section, not just the selected one.
    for (const TGPUPageAdapter& a : GPUAdapters) {
        report::TReportAdapter adapter;
        adapter.Name = a.Name;
        // A negative memory size is raised to 0 before the unsigned cast, which would otherwise
        // turn it into an enormous VRAM figure.
        adapter.Rows = {
            {ReportCaption("LabelGPUInfoModelTitle", "Modell"), a.Name},
            {ReportCaption("LabelGPUInfoVendorTitle", "Hersteller"), a.Manufacturer},
            {ReportCaption("LabelGPUInfoVRAMTitle", "VRAM"),
             core::FormatByteSize(static_cast<std::uint64_t>(std::max<std::int64_t>(a.Memory, 0)))},
            {ReportCaption("LabelGPUInfoLocationTitle", "PCI-Position"), a.Location},
            {ReportCaption("LabelGPUInfoVBIOSTitle", "VBIOS"), a.BIOS},
            {ReportCaption("LabelGPUInfoDriverTitle", "Treiber-Version"), a.DriverVersion},
            {ReportCaption("LabelGPUInfoServiceTitle", "Dienstname"), a.Service},
            {ReportCaption("LabelGPUInfoWDDMTitle", "WDDM-Version"), a.WDDMVersion},
        };
        // Empty names are dropped before joining so that no stray commas appear: "3D", "" and
        // "Copy" give "3D, Copy". If nothing is left, the row is omitted altogether.
        std::vector<std::string> nodes;
        for (const std::string& node : a.Nodes) {
            if (!node.empty()) {
                nodes.push_back(node);
            }
        }
        if (!nodes.empty()) {
            adapter.Rows.push_back(
                {ReportCaption("LabelGPUInfoFunctionsTitle", "GPU-Funktionen"), core::Join(nodes, ", ")});
        }
        m.Adapters.push_back(std::move(adapter));
    }
    // Stored counting from one, so that 0 can mean no selection: the first entry, index 0, becomes
    // 1, while a missing box or a negative index gives 0.
    m.SelectedAdapter = ElComboBoxGPUSelected != nullptr && ElComboBoxGPUSelected->ItemIndex() >= 0
                            ? ElComboBoxGPUSelected->ItemIndex() + 1
                            : 0;
    m.GPUUsageCaption = ReportCaption("LabelGPUUsage", "Gesamtauslastung");
    m.TemperatureLabel = Message(TMessage::TemperatureLabel);
    m.GPULoad = PointsOf(ChartGPU);
    // The only bar list whose second value is marked as a maximum; the CPU lists pass false.
    m.GPUTemperatures = BarList(ChartGPUTemperature, "", true);

    m.CreatedOn = Message(TMessage::ReportCreatedOn);
    m.DatePattern = Message(TMessage::ReportDateFormat);
    m.DateTimeJoin = Message(TMessage::ReportDateTimeJoin);
    m.TimePattern = Message(TMessage::ReportTimeFormat);
    m.Version = CaptionOf(LabelVersion);
    m.GermanSite = ReportWebSite(true);
    m.InternationalSite = ReportWebSite(false);
    // The caller's time stamp is used instead of a new clock reading, so the date in the report
    // matches the one given to ReportFileName.
    m.Now = now;
    return m;
}

}  // namespace app
