#pragma once
// The report's charts: area charts as inline SVG and bar lists of per-processor and per-sensor values.
#include <string>
#include <string_view>
#include <vector>

#include "report/html_lines.h"
#include "report/report_model.h"

namespace report {

struct TAreaStyle {
    std::string_view Gradient;  // id of the fill gradient ("cpuGradient")
    std::string_view Line;      // line colour ("#00ff88")
    std::string_view Unit;      // "%" or "°C" on the y labels
};

// Chart container with the title (none when empty), y labels and the SVG of the points.
void WriteAreaChart(THtmlLines& out, int level, std::string_view escapedTitle,
                    const std::vector<double>& points, const TAreaStyle& style);

enum class TBarKind { bkLoad, bkTemperature };

// The list's rows as the report shows them; temperature lists keep only entries above 0.
struct TBarRowFigures {
    std::string Label;
    long long Value = 0;
    long long Maximum = 0;
};
std::vector<TBarRowFigures> BarRows(const TBarList& list, TBarKind kind);

// Processor lists need more than 2 entries of which more than 2 round above 0.
bool ProcessorListQualifies(const TBarList& list);
// The GPU list needs one entry that rounds above 0.
bool GpuTemperatureListQualifies(const TBarList& list);

void WriteBarList(THtmlLines& out, int level, std::string_view escapedTitle, const TBarList& list,
                  TBarKind kind);

}  // namespace report
