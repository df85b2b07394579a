/*
 * Turns measured series into HTML lines, with the geometry worked out beforehand in whole numbers.
 * A history goes through WriteAreaChart, which scales its points into a 600 by 200 SVG. A bar list
 * goes through BarRows, which rounds, filters and adds maxima, and WriteBarList prints the
 * resulting rows. The Qualifies functions are not consulted by the writers, so that choice is left
 * to the caller. NaN counts as 0 and titles must arrive already escaped.
 */
#include "report/report_charts.h"

#include <algorithm>
#include <cmath>

#include "core/numbers.h"
#include "report/html_report.h"

namespace report {
namespace {

constexpr int kChartWidth = 600;
constexpr int kChartHeight = 200;

double ValueOrZero(double v) {
    return std::isnan(v) ? 0.0 : v;
}

long long Rounded(double v) {
    return std::isnan(v) ? 0 : core::RoundHalfEven(v);
}

std::string Num(long long v) {
    return std::to_string(v);
}

long long Width(long long v) {
    return std::clamp(v, 0LL, 100LL);
}

}  // namespace

void WriteAreaChart(THtmlLines& out, int level, std::string_view escapedTitle,
                    const std::vector<double>& points, const TAreaStyle& style) {
    const std::size_t n = points.size();
    // The fill path starts and ends on the base line at y 200, which closes the area under the
    // curve. The polyline gets the points alone, or its stroke would run along the edges too.
    std::string path = "M 0," + Num(kChartHeight) + " ";
    std::string line;
    for (std::size_t i = 0; i < n; ++i) {
        // Casting before the division keeps the fraction, so three points land on x 0, 300 and
        // 600. A lone point would divide by 0 and gets x 0 instead.
        const long long x =
            n > 1 ? core::RoundHalfEven(static_cast<double>(i) / static_cast<double>(n - 1) * kChartWidth)
                  : 0;
        // SVG y grows downwards and 100 units fill a height of 200, so 75 lands on y 50 and NaN on
        // y 200. A value of 110 gives -20 and is held at 0.
        const long long y = std::clamp<long long>(
            core::RoundHalfEven(kChartHeight - 2 * ValueOrZero(points[i])), 0, kChartHeight);
        const std::string point = Num(x) + "," + Num(y) + " ";
        path += "L " + point;
        line += point;
    }
    path += "L " + Num(kChartWidth) + "," + Num(kChartHeight) + " Z";

    const std::string unit(style.Unit);
    const std::string gradient(style.Gradient);
    const std::string colour(style.Line);
    out.Line(level, "<div class=\"chart-container\">");
    if (!escapedTitle.empty()) {
        out.Line(level + 1, "<div class=\"chart-title\">" + std::string(escapedTitle) + "</div>");
    }
    out.Line(level + 1, "<div class=\"chart-svg-container\">");
    out.Line(level + 2, "<div class=\"chart-y-axis\">");
    for (const char* label : {"100", "75", "50", "25", "0"}) {
        out.Line(level + 3, "<div>" + std::string(label) + unit + "</div>");
    }
    out.Line(level + 2, "</div>");
    // The viewBox repeats kChartWidth and kChartHeight as text, so all of them change together.
    // Without an aspect ratio the drawing stretches to the container's width.
    out.Line(level + 2,
             "<svg width=\"100%\" height=\"200\" viewBox=\"0 0 600 200\" preserveAspectRatio=\"none\" "
             "style=\"display: block;\">");
    out.Line(level + 3, "<path fill=\"url(#" + gradient + ")\" stroke=\"none\" d=\"" + path + "\"/>");
    out.Line(level + 3, "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\" points=\"" +
                            line + "\"/>");
    out.Line(level + 3, "<defs>");
    out.Line(level + 4, "<linearGradient id=\"" + gradient + "\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">");
    out.Line(level + 5, "<stop offset=\"0%\" style=\"stop-color:" + colour + ";stop-opacity:0.6\"/>");
    out.Line(level + 5, "<stop offset=\"100%\" style=\"stop-color:" + colour + ";stop-opacity:0.05\"/>");
    out.Line(level + 4, "</linearGradient>");
    out.Line(level + 3, "</defs>");
    out.Line(level + 2, "</svg>");
    out.Line(level + 1, "</div>");
    out.Line(level, "</div>");
}

std::vector<TBarRowFigures> BarRows(const TBarList& list, TBarKind kind) {
    std::vector<TBarRowFigures> rows;
    for (const TBarEntry& e : list.Entries) {
        const long long v = Rounded(e.Value);
        // Rounding comes before this test, so 0.4 degrees is dropped just as NaN is, while load
        // rows at 0 stay.
        if (kind == TBarKind::bkTemperature && v <= 0) {
            continue;
        }
        long long maximum = v;
        if (e.Second) {
            // Both parts are rounded before adding: 30.4 with a distance of 45.4 gives 30 + 45 =
            // 75, not 76. Without a second entry the maximum equals the value, and its bar is
            // covered completely.
            maximum = list.SecondIsMaximum ? Rounded(*e.Second) : v + Rounded(*e.Second);
        }
        rows.push_back({e.Label, v, maximum});
    }
    return rows;
}

bool ProcessorListQualifies(const TBarList& list) {
    const auto above = std::count_if(list.Entries.begin(), list.Entries.end(),
                                     [](const TBarEntry& e) { return Rounded(e.Value) > 0; });
    return list.Entries.size() > 2 && above > 2;
}

bool GpuTemperatureListQualifies(const TBarList& list) {
    return std::any_of(list.Entries.begin(), list.Entries.end(),
                       [](const TBarEntry& e) { return Rounded(e.Value) > 0; });
}

void WriteBarList(THtmlLines& out, int level, std::string_view escapedTitle, const TBarList& list,
                  TBarKind kind) {
    const bool load = kind == TBarKind::bkLoad;
    const std::string fill = load ? "linear-gradient(90deg, #00ff88 0%, #00cc6a 100%)"
                                  : "linear-gradient(90deg, #ff6b6b 0%, #ff4757 100%)";
    out.Line(level, "<div class=\"chart-container\">");
    out.Line(level + 1, "<div class=\"chart-title\">" + std::string(escapedTitle) + "</div>");
    for (const TBarRowFigures& row : BarRows(list, kind)) {
        out.Line(level + 1, "<div class=\"cpu-bar-row\">");
        out.Line(level + 2, "<div class=\"cpu-bar-label\">" + EscapeHtml(row.Label) + "</div>");
        out.Line(level + 2, "<div class=\"cpu-bar-container\">");
        // The maximum's bar has to come first: both bars start at the left edge, and the later one
        // is painted on top.
        out.Line(level + 3, "<div style=\"position: absolute; left: 0; top: 0; height: 100%; width: " +
                                Num(Width(row.Maximum)) +
                                "%; background: #4a5566; border-radius: 4px;\"></div>");
        out.Line(level + 3, "<div style=\"position: absolute; left: 0; top: 0; height: 100%; width: " +
                                Num(Width(row.Value)) + "%; background: " + fill +
                                "; border-radius: 4px;\"></div>");
        out.Line(level + 2, "</div>");
        // A load above 100 is cut in the text as in the bar. A temperature of 105 keeps its number
        // while its bar stops at 100%.
        const std::string value = load ? Num(std::min(row.Value, 100LL)) + "%" : Num(row.Value) + "°C";
        out.Line(level + 2, "<div class=\"cpu-bar-value\">" + value + "</div>");
        out.Line(level + 1, "</div>");
    }
    out.Line(level, "</div>");
}

}  // namespace report
