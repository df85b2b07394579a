// The report document from a model: escaping, skeleton, sections, charts and footer.
#include "report/html_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "report/report_charts.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Base model for the document tests: it has texts and one system block, but no drives, adapters or
// chart data. A test adds just the part it checks, so whatever else appears in the HTML comes from
// that change.
report::TReportModel SmallModel() {
    report::TReportModel m;
    m.Language = "EN";
    m.DocumentTitle = "Quillon system report";
    m.SystemTitle = "System";
    m.DrivesTitle = "Drives";
    m.CPUTitle = "Processor";
    m.RAMTitle = "Memory";
    m.GPUTitle = "Graphics";
    // Two groups of one row each, the least that makes the break between groups appear.
    m.SystemBlocks = {
        {"Operating system", {"", "", {{{"Name", "Windows 11 Pro"}}, {{"Product key", "XXXX"}}}}}};
    m.CreatedOn = "Created on";
    m.DatePattern = "yyyy-mm-dd";
    m.DateTimeJoin = "at";
    m.TimePattern = "hh:nn:ss";
    m.Version = "Version 1.2.3";
    m.GermanSite = "https://www.example.de/";
    m.InternationalSite = "https://www.example.com/start";
    // Day, month and minute have one digit, so missing zero padding would show in the footer.
    m.Now = *core::EncodeDateTime({2025, 3, 7, 14, 5, 9, 0});
    m.TemperatureLabel = "Temperature";
    m.GPUUsageCaption = "Total load";
    return m;
}

// Counts occurrences by searching again one character after the last hit, so overlapping hits
// count too: "aa" is found twice in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST(ReportEscaping, ReplacesInOrderSoEntitiesInCaptionsStayVisible) {
    // The ampersand has to be replaced before the other characters. If "<" were handled first, "a
    // < b" would become "a &lt; b" and then "a &amp;lt; b". The input "&lt;" must turn into
    // "&amp;lt;" so that the reader sees the entity as typed. A CR LF pair becomes a line break
    // tag, while a lone LF is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"a < b", "a &lt; b"},
        {"R&D", "R&amp;D"},
        {"&lt;", "&amp;lt;"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"it's", "it&#39;s"},
        {"x > y", "x &gt; y"},
        {"line 1\r\nline 2", "line 1<br>line 2"},
        {"lone\nfeed", "lone\nfeed"},
        {"<b>&'\"</b>", "&lt;b&gt;&amp;&#39;&quot;&lt;/b&gt;"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(report::EscapeHtml(in), out) << in;
    }
}

TEST(ReportEscaping, CaptionsAreEscapedButTheTitleAndFooterAreNot) {
    report::TReportModel m = SmallModel();
    m.DocumentTitle = "A & B";
    // Replaces the first row of the first group, which puts special characters into both the label
    // and the value.
    m.SystemBlocks[0].Block.Groups[0][0] = {"Na<me", "Muster \"Test\" GmbH\r\nZweite Zeile"};
    const std::string html = report::GenerateHtmlReport(m);
    // DocumentTitle goes into the title element as it stands, so its ampersand is not turned into
    // an entity.
    EXPECT_THAT(html, HasSubstr("<title>A & B</title>"));
    EXPECT_THAT(html, HasSubstr("<div class=\"info-label\">Na&lt;me</div>"));
    EXPECT_THAT(html,
                HasSubstr("<div class=\"info-value\">Muster &quot;Test&quot; GmbH<br>Zweite Zeile</div>"));
}

TEST(ReportDocument, SkeletonLinesEndInCrLfAndAreIndentedByNesting) {
    const std::string html = report::GenerateHtmlReport(SmallModel());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the document begins with this text.
    EXPECT_EQ(
        html.rfind("<!DOCTYPE html>\r\n<html lang=\"en\">\r\n<head>\r\n    <meta charset=\"UTF-8\">\r\n", 0),
        0u);
    EXPECT_THAT(
        html,
        HasSubstr("\r\n<body>\r\n    <div class=\"container\">\r\n        <nav class=\"navigation\">\r\n"
                  "            <div class=\"nav-links\">\r\n"
                  "                <a href=\"#system\" class=\"nav-link\">System</a>\r\n"));
    // The expected ending is exactly 30 characters long: 12 for the div line and 9 each for the
    // body and html lines, with CR LF counted as two. A change to this text needs a new number
    // here.
    EXPECT_EQ(html.substr(html.size() - 30), "    </div>\r\n</body>\r\n</html>\r\n");
    // Every CR LF contains one LF, so equal counts prove that no LF stands without its CR.
    EXPECT_EQ(Count(html, "\n"), Count(html, "\r\n"));
    // No script and nothing loaded from elsewhere: the footer link is the one address.
    EXPECT_THAT(html, Not(HasSubstr("<script")));
    EXPECT_THAT(html, Not(HasSubstr("src=")));
    EXPECT_EQ(Count(html, "http"), 1u);
}

TEST(ReportDocument, GroupsOfRowsAreSeparatedByTwoBreaks) {
    const std::string html = report::GenerateHtmlReport(SmallModel());
    // The first group's row closes, two breaks follow at the same indentation, and then the second
    // group's row opens.
    EXPECT_THAT(
        html,
        HasSubstr("Windows 11 Pro</div>\r\n            </div>\r\n            <br>\r\n            <br>\r\n"
                  "            <div class=\"info-row\">\r\n"));
}

TEST(ReportDocument, GermanLabelGivesLangDeAndTheGermanSite) {
    // The label is compared without regard to case. A language other than German, and an empty
    // label too, falls back to English and the international site.
    const std::pair<const char*, bool> cases[] = {
        {"DE", true}, {"de", true}, {"EN", false}, {"FR", false}, {"", false}};
    for (const auto& [language, german] : cases) {
        report::TReportModel m = SmallModel();
        m.Language = language;
        const std::string html = report::GenerateHtmlReport(m);
        EXPECT_THAT(html, HasSubstr(german ? "<html lang=\"de\">" : "<html lang=\"en\">")) << language;
        EXPECT_THAT(html,
                    HasSubstr(german ? "<a href=\"https://www.example.de/\">www.example.de</a>)"
                                     : "<a href=\"https://www.example.com/start\">www.example.com</a>)"))
            << language;
    }
}

TEST(ReportDocument, FooterUsesTheMessagePatternWithTheJoinWordQuoted) {
    report::TReportModel m = SmallModel();
    m.DatePattern = "dd.mm.yyyy";
    m.DateTimeJoin = "um hh";  // quoted: copied as it is, not a pattern
    const std::string html = report::GenerateHtmlReport(m);
    // Without the quoting, the "hh" in the join word would be read as the hour and replaced by 14.
    EXPECT_THAT(
        html, HasSubstr("        <div class=\"footer\">\r\n            Created on 07.03.2025 um hh 14:05:09 "
                        "(Quillon Version 1.2.3, <a href="));
}

TEST(ReportDateTimePattern, Tokens) {
    // Month 3, hour 4, minute 5 and second 9 all differ, so a token that picks the wrong field
    // gives a visibly wrong text.
    const core::DateTime t = *core::EncodeDateTime({2025, 3, 7, 4, 5, 9, 0});
    // Doubled letters pad to two digits and single ones do not. "mm" is the month 03 in the first
    // pattern, but after an hour it gives the minute 05, while "n" and "nn" give minutes without
    // needing that context. Text in single or double quotes is copied without the quotes.
    const std::pair<const char*, const char*> cases[] = {
        {"yyyy-mm-dd hh-nn-ss", "2025-03-07 04-05-09"},
        {"d.m.yy h:n:s", "7.3.25 4:5:9"},
        {"hh:mm", "04:05"},  // minutes after an hour
        {"'at' \"x\"", "at x"},
    };
    for (const auto& [pattern, text] : cases) {
        EXPECT_EQ(report::FormatDateTimePattern(pattern, t), text) << pattern;
    }
}

TEST(ReportCharts, AreaChartPointsAndQualification) {
    report::TReportModel m = SmallModel();
    // Five samples are spread over a width of 600, so they stand 150 apart. The height is 200
    // minus twice the load: 25 gives 200 - 50 = 150. The last sample, 150, is held at 100 and
    // lands on 0 instead of above the chart.
    m.CPULoad = {"Total load", {0, 50, 100, 25, 150}};
    const std::string html = report::GenerateHtmlReport(m);
    EXPECT_THAT(html, HasSubstr("<div class=\"chart-title\">Total load</div>"));
    // The filled path starts and ends on the base line at y = 200, which closes the area below the
    // curve. The outline further down uses the same points without those two corners.
    EXPECT_THAT(html, HasSubstr("<path fill=\"url(#cpuGradient)\" stroke=\"none\" "
                                "d=\"M 0,200 L 0,200 L 150,100 L 300,0 L 450,150 L 600,0 L 600,200 Z\"/>"));
    EXPECT_THAT(html, HasSubstr("<polyline fill=\"none\" stroke=\"#00ff88\" stroke-width=\"2\" "
                                "points=\"0,200 150,100 300,0 450,150 600,0 \"/>"));
    EXPECT_THAT(html, HasSubstr("<stop offset=\"0%\" style=\"stop-color:#00ff88;stop-opacity:0.6\"/>"));

    const double nan = std::nan("");
    EXPECT_TRUE(report::AreaSeriesQualifies({1, 2, 3}));
    // Two samples are too few; three usable ones are enough.
    EXPECT_FALSE(report::AreaSeriesQualifies({1, 2}));
    EXPECT_FALSE(report::AreaSeriesQualifies({0.01, 0.01, 0.01, 0.01}));  // fresh start fillers
    // NaN and 0 do not count as samples, which leaves only the two fives.
    EXPECT_FALSE(report::AreaSeriesQualifies({5, nan, 5, 0}));
    // A negative sample counts, and so does 0.02, which lies just above the 0.01 filler.
    EXPECT_TRUE(report::AreaSeriesQualifies({-5, 0.02, 7}));
}

TEST(ReportCharts, FreshStartWithoutCpuSamplesShowsNoCpuCharts) {
    report::TReportModel m = SmallModel();
    // Long enough to qualify by length, but every sample is the 0.01 filler, so neither the load
    // nor the temperature chart is drawn. The processor list is left out as well, since its
    // entries are 0.01 or 0.
    m.CPULoad = {"Total load", std::vector<double>(120, 0.01)};
    m.CPUTemperature = {"Temperature", std::vector<double>(120, 0.01)};
    m.CPUProcs = {
        "Load of logical processors", {{"0", 0.01, 0}, {"1", 0.01, 0}, {"2", 0, 0}, {"3", 0, 0}}, false};
    const std::string html = report::GenerateHtmlReport(m);
    EXPECT_THAT(html, Not(HasSubstr("<div class=\"chart-container\">")));
}

TEST(ReportCharts, ProcessorListNeedsMoreThanTwoEntriesAboveZero) {
    report::TBarList two{"Load", {{"0", 40, 10}, {"1", 60, 5}}, false};
    EXPECT_FALSE(report::ProcessorListQualifies(two));
    // A third entry of 0.4 is still not enough, whereas the 2 in the next list is.
    report::TBarList threeWithZero{"Load", {{"0", 40, 10}, {"1", 60, 5}, {"2", 0.4, 0}}, false};
    EXPECT_FALSE(report::ProcessorListQualifies(threeWithZero));
    report::TBarList three{"Load", {{"0", 40, 10}, {"1", 60, 5}, {"2", 2, 0}}, false};
    EXPECT_TRUE(report::ProcessorListQualifies(three));

    // The same two-entry list put into a whole document must leave no bar row behind, so the
    // generator applies the rule too.
    report::TReportModel m = SmallModel();
    m.CPUProcs = two;
    EXPECT_THAT(report::GenerateHtmlReport(m), Not(HasSubstr("<div class=\"cpu-bar-row\">")));
}

TEST(ReportCharts, BarMaximaWidthsAndValues) {
    // Processor lists: the second series is the distance to the maximum; load text capped at 100.
    const report::TBarList load{"Load", {{"0", 40.4, 9.6}, {"1", 120, 0}, {"2", 7, std::nullopt}}, false};
    const std::vector<report::TBarRowFigures> rows = report::BarRows(load, report::TBarKind::bkLoad);
    ASSERT_EQ(rows.size(), 3u);
    // 40.4 plus the distance 9.6 gives a maximum of 50.
    EXPECT_EQ(rows[0].Maximum, 50);
    // Without a second figure the maximum is the value itself, 7.
    EXPECT_EQ(rows[2].Maximum, 7);
    report::TReportModel m = SmallModel();
    m.CPUProcs = load;
    const std::string html = report::GenerateHtmlReport(m);
    // The background bar is as wide as the maximum of the first processor, 50.
    EXPECT_THAT(html, HasSubstr("width: 50%; background: #4a5566;"));
    // A load of 120 is shown as 100%.
    EXPECT_THAT(html, HasSubstr("<div class=\"cpu-bar-value\">100%</div>"));

    // GPU list: the second series is the maximum itself; temperatures keep only entries above 0 and are
    // not capped in the text.
    const report::TBarList gpu{"", {{"Core", 105, 110}, {"Hotspot", 0.2, 3}}, true};
    const std::vector<report::TBarRowFigures> temps = report::BarRows(gpu, report::TBarKind::bkTemperature);
    // "Hotspot" is dropped because its own value of 0.2 is too low, even though its second figure
    // is 3. Only "Core" remains.
    ASSERT_EQ(temps.size(), 1u);
    // Here 110 is taken as it is; adding it to the value, as for processors, would give 215.
    EXPECT_EQ(temps[0].Maximum, 110);
    m.Adapters = {{"GPU A", {{"Model", "GPU A"}}}};
    // The selection counts from one: 1 picks the only adapter and gives the title "GPU 1".
    m.SelectedAdapter = 1;
    m.GPUTemperatures = gpu;
    const std::string withGpu = report::GenerateHtmlReport(m);
    EXPECT_THAT(withGpu, HasSubstr("<div class=\"chart-title\">GPU 1 - Temperature</div>"));
    EXPECT_THAT(withGpu, HasSubstr("<div class=\"cpu-bar-value\">105°C</div>"));
    EXPECT_THAT(withGpu, Not(HasSubstr("Hotspot")));
}

TEST(ReportGpu, SubTitleOnlyWithMoreThanOneAdapter) {
    report::TReportModel m = SmallModel();
    m.Adapters = {{"Radeon <X>", {{"Model", "Radeon <X>"}}}};
    EXPECT_THAT(report::GenerateHtmlReport(m), Not(HasSubstr("GPU 1:")));
    // The second adapter brings out the subtitles for both, including the first one, which had
    // none while it was alone. The adapter name is escaped in the subtitle.
    m.Adapters.push_back({"Basic Display", {{"Model", "Basic Display"}}});
    const std::string html = report::GenerateHtmlReport(m);
    EXPECT_THAT(html, HasSubstr("<div class=\"sub-title\">GPU 1: Radeon &lt;X&gt;</div>"));
    EXPECT_THAT(html, HasSubstr("<div class=\"sub-title\">GPU 2: Basic Display</div>"));
}

TEST(ReportDrives, UsageBlockFiguresAndPercent) {
    report::TReportModel m = SmallModel();
    report::TReportDrive d;
    d.Model = "Disk";
    // Sizes are in bytes, and shifting by 30 makes them multiples of 1024^3. Used is size minus
    // free: 500 - 125 = 375, and 375 / 500 is 75.0%.
    d.Usage = {"Storage usage", "Total", "Used", "Free", 500ull << 30, 125ull << 30};
    m.Drives = {d};
    const std::string html = report::GenerateHtmlReport(m);
    EXPECT_THAT(html, HasSubstr("<div class=\"capacity-bar-fill\" style=\"width: 75.0%\"></div>"));
    EXPECT_THAT(html, HasSubstr("<div class=\"capacity-indicator used\"></div>\r\n"
                                "                        <div class=\"capacity-label-name\">Used</div>\r\n"
                                "                        <div class=\"capacity-label-value\">375 GB</div>"));
    // A size of zero must not end in a division by zero; the bar shows 0.0% instead.
    m.Drives[0].Usage.SizeBytes = 0;
    m.Drives[0].Usage.FreeBytes = 0;
    EXPECT_THAT(report::GenerateHtmlReport(m), HasSubstr("style=\"width: 0.0%\""));
}

TEST(ReportStyle, PrintRulesMakeBlackOnWhite) {
    const std::string html = report::GenerateHtmlReport(SmallModel());
    const std::size_t print = html.find("@media print {");
    ASSERT_NE(print, std::string::npos);
    // Looking only from the print rule onwards keeps a match in the screen styles before it from
    // satisfying the check.
    EXPECT_THAT(html.substr(print), HasSubstr("background: #ffffff;\r\n                color: #000000;"));
    EXPECT_THAT(html, HasSubstr("        .info-label {\r\n            flex: 0 0 250px;\r\n"));
}

}  // namespace
