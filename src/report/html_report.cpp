/*
 * Builds the whole HTML report as text from a filled TReportModel. GenerateHtmlReport writes the
 * head and style sheet and then calls one writer per section; they share a single THtmlLines and
 * only append, so the order of calls is the order on the page. Small helpers write headers, rows,
 * blocks and usage bars, and row labels and values are escaped there as they are inserted. Charts
 * and lists are added only when their data passes a qualifying test.
 */
#include "report/html_report.h"

#include <cmath>
#include <cstdio>

#include "core/numbers.h"
#include "core/text.h"
#include "report/html_lines.h"
#include "report/report_charts.h"
#include "report/report_style.h"

namespace report {
namespace {

constexpr int kBody = 2;  // level of the lines inside the container

// The search goes on behind the inserted text. Starting again at the same place would never end
// for "&" and "&amp;", since the replacement contains the searched text. The searched text must
// not be empty.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// Pads with zeros on the left and never shortens: 7 at width 2 gives "07", 2024 at width 2 stays
// "2024". It expects values from 0 up, because zeros would land in front of a minus sign.
std::string Pad(long long value, int width) {
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return digits;
}

void Breaks(THtmlLines& out, int count) {
    for (int i = 0; i < count; ++i) {
        out.Line(kBody, "<br>");
    }
}

// The main title depends on the id and not on h1: without an id no h1 element is written. Later
// parts of a section use this by passing two empty strings and only a sub-heading.
void WriteHeader(THtmlLines& out, std::string_view h1, std::string_view id, std::string_view h2) {
    out.Line(kBody, "<div class=\"header\">");
    if (!id.empty()) {
        out.Line(kBody + 1,
                 "<h1 class=\"main-title\" id=\"" + std::string(id) + "\">" + EscapeHtml(h1) + "</h1>");
    }
    if (!h2.empty()) {
        out.Line(kBody + 1, "<h2 class=\"sub-title\">" + EscapeHtml(h2) + "</h2>");
    }
    out.Line(kBody, "</div>");
}

void WriteRows(THtmlLines& out, int level, const std::vector<TInfoRow>& rows) {
    for (const TInfoRow& row : rows) {
        out.Line(level, "<div class=\"info-row\">");
        out.Line(level + 1, "<div class=\"info-label\">" + EscapeHtml(row.Label) + "</div>");
        out.Line(level + 1, "<div class=\"info-value\">" + EscapeHtml(row.Value) + "</div>");
        out.Line(level, "</div>");
    }
}

// Leaves the outer div open; WriteBlock adds the closing tag.
void OpenBlock(THtmlLines& out, const TInfoBlock& block) {
    out.Line(kBody, "<div class=\"info-section\">");
    if (!block.SubTitle.empty()) {
        out.Line(kBody + 1, "<div class=\"sub-title\">" + EscapeHtml(block.SubTitle) + "</div>");
    }
    if (!block.SectionTitle.empty()) {
        out.Line(kBody + 1, "<div class=\"section-title\">" + EscapeHtml(block.SectionTitle) + "</div>");
    }
    // The gap goes in front of each group but the first, so three groups get two gaps and nothing
    // trails after the last.
    for (std::size_t g = 0; g < block.Groups.size(); ++g) {
        if (g > 0) {
            out.Line(kBody + 1, "<br>");
            out.Line(kBody + 1, "<br>");
        }
        WriteRows(out, kBody + 1, block.Groups[g]);
    }
}

void WriteBlock(THtmlLines& out, const TInfoBlock& block) {
    OpenBlock(out, block);
    out.Line(kBody, "</div>");
}

// The unit is 2^30 bytes, although it is labelled GB: 500107862016 bytes are 465.76 units and show
// as "466 GB".
std::string WholeGB(double bytes) {
    return std::to_string(core::RoundHalfEven(bytes / 1073741824.0)) + " GB";
}

// Works on whole tenths, so the decimal sign is a point in every locale, as the CSS width needs.
// 45.67 becomes 457 tenths, then 45 and 7, and gives "45.7".
std::string OneDecimal(double value) {
    const long long tenths = core::RoundHalfEven(value * 10);
    const long long whole = tenths / 10;
    const long long fraction = tenths % 10 < 0 ? -(tenths % 10) : tenths % 10;
    // Integer division drops the sign when the whole part is 0, so it is put back here: -0.3 is -3
    // tenths, whole 0, fraction 3. For -12.3 the whole part -12 carries the sign itself.
    return (tenths < 0 && whole == 0 ? "-" : "") + std::to_string(whole) + "." + std::to_string(fraction);
}

// The value is inserted as it stands, so it must already be valid HTML; the callers here pass the
// output of WholeGB. An empty indicator leaves out the coloured mark, as for the total.
void WriteLabelItem(THtmlLines& out, int level, std::string_view indicator, std::string_view name,
                    const std::string& value) {
    out.Line(level, "<div class=\"capacity-label-item\">");
    if (!indicator.empty()) {
        out.Line(level + 1, "<div class=\"capacity-indicator " + std::string(indicator) + "\"></div>");
    }
    out.Line(level + 1, "<div class=\"capacity-label-name\">" + EscapeHtml(name) + "</div>");
    out.Line(level + 1, "<div class=\"capacity-label-value\">" + value + "</div>");
    out.Line(level, "</div>");
}

void WriteUsage(THtmlLines& out, int level, const TDriveUsage& usage) {
    // Both figures become floating point before they are subtracted, so free space above the size
    // gives a negative number and cannot wrap around.
    const double size = static_cast<double>(usage.SizeBytes);
    const double free = static_cast<double>(usage.FreeBytes);
    const double total = size / 1073741824.0;
    const double used = (size - free) / 1073741824.0;
    // A size of 0 would mean dividing by zero, so the bar is then empty. With 100 GB in total and
    // 25 GB free, used is 75 and the width becomes "75.0%".
    const double percent = total == 0 ? 0 : used / total * 100;
    out.Line(level, "<div class=\"usage-container\">");
    out.Line(level + 1, "<div class=\"usage-title\">" + EscapeHtml(usage.Title) + "</div>");
    out.Line(level + 1, "<div class=\"capacity-bar\">");
    out.Line(level + 2,
             "<div class=\"capacity-bar-fill\" style=\"width: " + OneDecimal(percent) + "%\"></div>");
    out.Line(level + 1, "</div>");
    out.Line(level + 1, "<div class=\"capacity-labels\">");
    // The three figures are rounded separately, so used and free need not add up to the total: 5.4
    // and 5.4 show as 5 and 5, their sum 10.8 as 11.
    WriteLabelItem(out, level + 2, "", usage.TotalLegend, WholeGB(size));
    WriteLabelItem(out, level + 2, "used", usage.UsedLegend, WholeGB(size - free));
    WriteLabelItem(out, level + 2, "free", usage.FreeLegend, WholeGB(free));
    out.Line(level + 1, "</div>");
    out.Line(level, "</div>");
}

// A details element without the open attribute starts folded, so at first only the summary is
// seen. The reasons list and the table head are left out when empty, while the table and its body
// are always written.
void WriteHealth(THtmlLines& out, int level, const TDriveHealthDetails& health) {
    out.Line(level, "<details class=\"health-details\">");
    out.Line(level + 1, "<summary>" + EscapeHtml(health.Summary) + "</summary>");
    if (!health.Reasons.empty()) {
        out.Line(level + 1, "<ul class=\"health-reasons\">");
        for (const std::string& reason : health.Reasons) {
            out.Line(level + 2, "<li>" + EscapeHtml(reason) + "</li>");
        }
        out.Line(level + 1, "</ul>");
    }
    out.Line(level + 1, "<table class=\"health-table\">");
    if (!health.Columns.empty()) {
        out.Line(level + 2, "<thead>");
        out.Line(level + 3, "<tr>");
        for (const std::string& column : health.Columns) {
            out.Line(level + 4, "<th>" + EscapeHtml(column) + "</th>");
        }
        out.Line(level + 3, "</tr>");
        out.Line(level + 2, "</thead>");
    }
    out.Line(level + 2, "<tbody>");
    // Each row gets as many cells as it holds, with no check against Columns, so the lengths must
    // agree for the table to line up.
    for (const std::vector<std::string>& cells : health.Cells) {
        out.Line(level + 3, "<tr>");
        for (const std::string& cell : cells) {
            out.Line(level + 4, "<td>" + EscapeHtml(cell) + "</td>");
        }
        out.Line(level + 3, "</tr>");
    }
    out.Line(level + 2, "</tbody>");
    out.Line(level + 1, "</table>");
    out.Line(level, "</details>");
}

void WriteNavigation(THtmlLines& out, const TReportModel& m) {
    out.Line(kBody, "<nav class=\"navigation\">");
    out.Line(kBody + 1, "<div class=\"nav-links\">");
    // These targets must match the ids that the section writers pass to WriteHeader; renaming one
    // side alone breaks the link.
    const std::pair<const char*, const std::string*> links[] = {
        {"#system", &m.SystemTitle}, {"#drives", &m.DrivesTitle}, {"#cpu", &m.CPUTitle},
        {"#ram", &m.RAMTitle},       {"#gpu", &m.GPUTitle},
    };
    for (const auto& [target, text] : links) {
        out.Line(kBody + 2,
                 "<a href=\"" + std::string(target) + "\" class=\"nav-link\">" + EscapeHtml(*text) + "</a>");
    }
    out.Line(kBody + 1, "</div>");
    out.Line(kBody, "</nav>");
    Breaks(out, 1);
}

// The section title and the "system" anchor are written with the first block, so the navigation
// link has a target only if there is at least one block.
void WriteSystem(THtmlLines& out, const TReportModel& m) {
    for (std::size_t i = 0; i < m.SystemBlocks.size(); ++i) {
        const THeadedBlock& block = m.SystemBlocks[i];
        if (i == 0) {
            WriteHeader(out, m.SystemTitle, "system", block.Heading);
        } else {
            WriteHeader(out, "", "", block.Heading);
        }
        WriteBlock(out, block.Block);
        Breaks(out, i + 1 == m.SystemBlocks.size() ? 3 : 1);
    }
}

// Writes its own section div instead of calling WriteBlock, which would close it before the usage
// bar and the health details are inside.
void WriteDrives(THtmlLines& out, const TReportModel& m) {
    WriteHeader(out, m.DrivesTitle, "drives", "");
    for (const TReportDrive& drive : m.Drives) {
        out.Line(kBody, "<div class=\"info-section\">");
        out.Line(kBody + 1, "<div class=\"section-title\">" + EscapeHtml(drive.Model) + "</div>");
        WriteRows(out, kBody + 1, drive.Rows);
        WriteUsage(out, kBody + 1, drive.Usage);
        if (drive.Health) {
            WriteHealth(out, kBody + 1, *drive.Health);
        }
        out.Line(kBody, "</div>");
        Breaks(out, 1);
    }
}

void WriteCPU(THtmlLines& out, const TReportModel& m) {
    Breaks(out, 2);
    WriteHeader(out, m.CPUTitle, "cpu", "");
    WriteBlock(out, m.CPUInfo);
    Breaks(out, 1);
    // Each chart brings its own trailing break inside the condition, so one that is left out
    // leaves no gap. The same holds for the parts below.
    if (AreaSeriesQualifies(m.CPULoad.Points)) {
        WriteAreaChart(out, kBody, EscapeHtml(m.CPULoad.Title), m.CPULoad.Points,
                       {"cpuGradient", "#00ff88", "%"});
        Breaks(out, 1);
    }
    if (AreaSeriesQualifies(m.CPUTemperature.Points)) {
        WriteAreaChart(out, kBody, EscapeHtml(m.CPUTemperature.Title), m.CPUTemperature.Points,
                       {"tempGradient", "#ff6b6b", "°C"});
        Breaks(out, 1);
    }
    if (ProcessorListQualifies(m.CPUProcs)) {
        WriteBarList(out, kBody, EscapeHtml(m.CPUProcs.Title), m.CPUProcs, TBarKind::bkLoad);
        Breaks(out, 1);
    }
    if (ProcessorListQualifies(m.CPUCoreTemperatures)) {
        WriteBarList(out, kBody, EscapeHtml(m.CPUCoreTemperatures.Title), m.CPUCoreTemperatures,
                     TBarKind::bkTemperature);
        Breaks(out, 1);
    }
}

void WriteRAM(THtmlLines& out, const TReportModel& m) {
    Breaks(out, 2);
    WriteHeader(out, m.RAMTitle, "ram", m.RAMPhysical.Heading);
    WriteBlock(out, m.RAMPhysical.Block);
    Breaks(out, 1);
    WriteHeader(out, "", "", m.RAMVirtual.Heading);
    WriteBlock(out, m.RAMVirtual.Block);
    // The heading belongs to the chart and is skipped with it. The chart's own title stays empty
    // because the header already names it.
    if (AreaSeriesQualifies(m.RAMLoad.Points)) {
        Breaks(out, 1);
        WriteHeader(out, "", "", m.RAMUsageHeading);
        WriteAreaChart(out, kBody, "", m.RAMLoad.Points, {"ramGradient", "#00d4ff", "%"});
    }
}

void WriteGPU(THtmlLines& out, const TReportModel& m) {
    Breaks(out, 3);
    WriteHeader(out, m.GPUTitle, "gpu", "");
    // Adapter names appear as sub-titles only when there are several to tell apart; a single
    // adapter gets just its rows.
    const bool numbered = m.Adapters.size() > 1;
    for (std::size_t i = 0; i < m.Adapters.size(); ++i) {
        TInfoBlock block;
        if (numbered) {
            block.SubTitle = "GPU " + std::to_string(i + 1) + ": " + m.Adapters[i].Name;
        }
        block.Groups.push_back(m.Adapters[i].Rows);
        WriteBlock(out, block);
        Breaks(out, 1);
    }
    // SelectedAdapter counts from 1, like the "GPU 1", "GPU 2" sub-titles above, and anything
    // lower ends the section without charts. The number is only printed, not used as an index.
    if (m.SelectedAdapter < 1) {
        return;
    }
    const std::string prefix = "GPU " + std::to_string(m.SelectedAdapter) + " - ";
    if (AreaSeriesQualifies(m.GPULoad)) {
        WriteAreaChart(out, kBody, EscapeHtml(prefix + m.GPUUsageCaption), m.GPULoad,
                       {"gpuGradient", "#9b59b6", "%"});
        Breaks(out, 1);
    }
    if (GpuTemperatureListQualifies(m.GPUTemperatures)) {
        WriteBarList(out, kBody, EscapeHtml(prefix) + m.TemperatureLabel, m.GPUTemperatures,
                     TBarKind::bkTemperature);
    }
}

void WriteFooter(THtmlLines& out, const TReportModel& m) {
    // The joining word is quoted so that its letters are not read as pattern codes: in dd.mm.yyyy
    // "um" hh:nn the m of "um" would otherwise print a number. The result looks like 05.03.2024 um
    // 14:07. The word itself must not contain a double quote.
    const std::string pattern = m.DatePattern + " \"" + m.DateTimeJoin + "\" " + m.TimePattern;
    const std::string& site = IsGermanLanguage(m.Language) ? m.GermanSite : m.InternationalSite;
    out.Line(kBody, "<div class=\"footer\">");
    out.Line(kBody + 1, m.CreatedOn + " " + FormatDateTimePattern(pattern, m.Now) + " (Quillon " + m.Version +
                            ", <a href=\"" + site + "\">" + HostOfAddress(site) + "</a>)");
    out.Line(kBody, "</div>");
}

}  // namespace

// The ampersand has to go first, or the entities made by the later steps would be escaped again
// and "<" would end as "&amp;lt;". For the same reason a text must not be passed through twice.
std::string EscapeHtml(std::string_view text) {
    std::string s(text);
    ReplaceAll(s, "&", "&amp;");
    ReplaceAll(s, "<", "&lt;");
    ReplaceAll(s, ">", "&gt;");
    ReplaceAll(s, "\"", "&quot;");
    ReplaceAll(s, "'", "&#39;");
    // Comes after the angle brackets, which would otherwise turn this tag into visible text. Only
    // CR LF pairs become breaks; a lone CR or LF stays.
    ReplaceAll(s, "\r\n", "<br>");
    return s;
}

// Walks the pattern in runs of one repeated character and replaces each known letter with a part
// of the date or time. Only numbers are produced, so "ddd" prints the day number just as "dd"
// does.
std::string FormatDateTimePattern(std::string_view pattern, core::DateTime value) {
    const core::DateTimeParts t = core::DecodeDateTime(value);
    std::string out;
    // Tells minutes from months, since both may be written as m. An hour sets it and the next m
    // clears it, with separators making no difference: in "dd.mm.yyyy hh:mm" the first mm is the
    // month, the second the minutes.
    bool afterHour = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '"' || c == '\'') {
            // Quoted text ends at the next quote of the same kind and is copied without its
            // quotes. If the closing quote is missing, the rest of the pattern is copied and the
            // loop ends.
            const std::size_t end = pattern.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        std::size_t run = 1;
        // Compares the character as written, not its lower-case form, so "Hh" counts as two runs
        // of one and prints the hour twice.
        while (i + run < pattern.size() && (pattern[i + run] == c)) {
            ++run;
        }
        const int width = run >= 2 ? 2 : 1;
        switch (lower) {
            case 'y':
                // Three or more letters give the full year, one or two only its last two digits,
                // always padded: 2005 becomes "2005" or "05".
                out += run >= 3 ? Pad(t.year, 4) : Pad(t.year % 100, 2);
                break;
            case 'm':
                out += afterHour ? Pad(t.minute, width) : Pad(t.month, width);
                afterHour = false;
                break;
            case 'd':
                out += Pad(t.day, width);
                break;
            case 'h':
                out += Pad(t.hour, width);
                afterHour = true;
                break;
            case 'n':
                out += Pad(t.minute, width);
                break;
            case 's':
                out += Pad(t.second, width);
                break;
            default:
                out.append(pattern.substr(i, run));
                break;
        }
        i += run;
    }
    return out;
}

bool IsGermanLanguage(std::string_view language) {
    return core::SameText(language, "de");
}

// The scheme must be removed first, because its colon would otherwise end the host. What remains
// is cut at the first port, path, query or fragment sign, so "host:80/a" gives "host"; with none
// of them it is kept whole.
std::string HostOfAddress(std::string_view address) {
    std::string_view rest = address;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) {
        rest.remove_prefix(scheme + 3);
    }
    return std::string(rest.substr(0, rest.find_first_of("/:?#")));
}

// A chart needs at least three real readings. NaN entries and values within 0.01 of zero do not
// count: 0, 0, 12, 15 has two and fails, while 5, NaN, 7, 6 has three and passes.
bool AreaSeriesQualifies(const std::vector<double>& points) {
    int numbers = 0;
    for (double v : points) {
        if (!std::isnan(v) && std::fabs(v) > 0.01) {
            ++numbers;
        }
    }
    return points.size() > 2 && numbers > 2;
}

std::string GenerateHtmlReport(const TReportModel& m) {
    THtmlLines out;
    out.Line(0, "<!DOCTYPE html>");
    out.Line(0, IsGermanLanguage(m.Language) ? "<html lang=\"de\">" : "<html lang=\"en\">");
    out.Line(0, "<head>");
    // The model's strings are copied byte for byte, so they have to be UTF-8. The declaration
    // stands before the long style sheet because browsers look for it only near the start.
    out.Line(1, "<meta charset=\"UTF-8\">");
    out.Line(1, "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">");
    out.Line(1, "<title>" + m.DocumentTitle + "</title>");
    out.Line(1, "<style>");
    WriteStyleSheet(out, 2);
    out.Line(1, "</style>");
    out.Line(0, "</head>");
    out.Line(0, "<body>");
    // The container sits at level 1 so that the section writers, which start at kBody, are
    // indented one step inside it; its closing tag follows the footer.
    out.Line(1, "<div class=\"container\">");
    WriteNavigation(out, m);
    WriteSystem(out, m);
    WriteDrives(out, m);
    WriteCPU(out, m);
    WriteRAM(out, m);
    WriteGPU(out, m);
    WriteFooter(out, m);
    out.Line(1, "</div>");
    out.Line(0, "</body>");
    out.Line(0, "</html>");
    return out.Text();
}

}  // namespace report
