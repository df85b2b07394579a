#pragma once
// Everything the HTML system report shows, as plain texts and numbers. The main window fills it from
// its pages, chart series and collectors; the generator turns it into the document.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/datetime.h"

namespace report {

struct TInfoRow {
    std::string Label;
    std::string Value;
    bool operator==(const TInfoRow&) const = default;
};

// Rows of one information block; groups are separated by two line breaks.
struct TInfoBlock {
    std::string SubTitle;      // "sub-title" line at the top; empty for none
    std::string SectionTitle;  // "section-title" line at the top; empty for none
    std::vector<std::vector<TInfoRow>> Groups;
};

// An information block under its own h2 heading.
struct THeadedBlock {
    std::string Heading;
    TInfoBlock Block;
};

// Area-chart history, oldest first, values in percent or degrees; NaN stands for a missing value.
struct TAreaSeries {
    std::string Title;
    std::vector<double> Points;
};

struct TBarEntry {
    std::string Label;
    double Value = 0;
    // The second series' entry: the distance to the maximum (processor lists) or the maximum itself
    // (GPU list); nullopt when the second series has no entry here.
    std::optional<double> Second;
};

struct TBarList {
    std::string Title;
    std::vector<TBarEntry> Entries;
    bool SecondIsMaximum = false;  // GPU list: the second series holds the maximum itself
};

// The used-space bar of a drive.
struct TDriveUsage {
    std::string Title;
    std::string TotalLegend, UsedLegend, FreeLegend;
    std::uint64_t SizeBytes = 0;
    std::uint64_t FreeBytes = 0;
};

// SMART attributes or NVMe health fields of a drive with its verdict, shown collapsed.
struct TDriveHealthDetails {
    std::string Summary;  // text of the <summary> line, including the verdict
    std::vector<std::string> Reasons;
    std::vector<std::string> Columns;             // table heads; empty for a field list
    std::vector<std::vector<std::string>> Cells;  // one row per attribute or field
};

struct TReportDrive {
    std::string Model;
    std::vector<TInfoRow> Rows;
    TDriveUsage Usage;
    std::optional<TDriveHealthDetails> Health;
};

struct TReportAdapter {
    std::string Name;
    std::vector<TInfoRow> Rows;
};

struct TReportModel {
    std::string Language;       // caption of the language label ("DE", "EN", ...)
    std::string DocumentTitle;  // message 68, written as it is

    // Section titles, also the navigation bar's link texts.
    std::string SystemTitle, DrivesTitle, CPUTitle, RAMTitle, GPUTitle;

    // System section: operating system, computer, mainboard, graphics.
    std::vector<THeadedBlock> SystemBlocks;

    std::vector<TReportDrive> Drives;

    TInfoBlock CPUInfo;
    TAreaSeries CPULoad, CPUTemperature;
    TBarList CPUProcs, CPUCoreTemperatures;

    THeadedBlock RAMPhysical, RAMVirtual;
    std::string RAMUsageHeading;
    TAreaSeries RAMLoad;  // no chart title

    std::vector<TReportAdapter> Adapters;
    int SelectedAdapter = 0;  // number from 1 of the adapter the GPU page shows; 0 for none
    std::string GPUUsageCaption;
    std::string TemperatureLabel;  // message 67, written as it is
    std::vector<double> GPULoad;
    TBarList GPUTemperatures;  // title is made from the adapter number and TemperatureLabel

    // Footer: message 63, the pattern parts 64 to 66, the version label, the maker's two sites.
    std::string CreatedOn, DatePattern, DateTimeJoin, TimePattern;
    std::string Version;
    std::string GermanSite, InternationalSite;
    core::DateTime Now = 0;
};

}  // namespace report
