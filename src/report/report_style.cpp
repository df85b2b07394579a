/*
 * Holds the page's CSS as three tables of rules and prints them as text. WriteStyleSheet walks the
 * tables in a fixed order, screen rules first, then narrow screens, then print, and WriteRule
 * turns each entry into a block. The order carries meaning: a media query adds no weight to a
 * selector, so an override with the same selector wins only by coming later. The class names are
 * the link to the HTML, so renaming one here means renaming it where the markup is written.
 */
#include "report/report_style.h"

#include <initializer_list>
#include <string>

namespace report {
namespace {

// One CSS rule as plain pointers to string literals. Nothing is checked or completed on the way
// out, so an entry must already be valid CSS.
struct TRule {
    // Copied as it stands and may be a comma-separated list, in which each selector keeps its own
    // weight.
    const char* selector;
    // An initializer_list does not own its elements. It works here because the tables are
    // constants at namespace scope, whose backing arrays live as long as they do; a copied TRule
    // still points into the same array. Each entry brings its own semicolon, as WriteRule adds
    // none.
    std::initializer_list<const char*> properties;
};

// Screen rules: a dark page with green accents, matching the program's window.
const TRule kRules[] = {
    {"*", {"margin: 0;", "padding: 0;", "box-sizing: border-box;"}},
    {"html", {"scroll-behavior: smooth;"}},
    {"body",
     {"font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;",
      "background: linear-gradient(135deg, #1a1f2e 0%, #2b3544 100%);", "color: #ffffff;",
      "padding: 40px 20px;", "min-height: 100vh;", "line-height: 1.5;"}},
    {".container", {"max-width: 900px;", "margin: 0 auto;"}},
    {".navigation",
     {"position: sticky;", "top: 0;", "z-index: 1000;", "background: rgba(30, 37, 48, 0.95);",
      "backdrop-filter: blur(10px);", "-webkit-backdrop-filter: blur(10px);", "border-radius: 16px;",
      "padding: 20px 30px;", "margin-bottom: 40px;", "box-shadow: 0 8px 32px rgba(0, 0, 0, 0.4);",
      "border: 1px solid #2d3748;"}},
    {".nav-links", {"display: flex;", "justify-content: center;", "flex-wrap: wrap;", "gap: 15px;"}},
    {".nav-link",
     {"padding: 12px 24px;", "background: #2b3544;", "color: #e2e8f0;", "font-weight: 600;",
      "font-size: 15px;", "border-radius: 8px;", "text-decoration: none;", "transition: all 0.2s ease;"}},
    {".nav-link:hover",
     {"background: #00ff88;", "color: #1e2530;", "text-decoration: none;", "transform: translateY(-2px);",
      "box-shadow: 0 4px 16px rgba(0, 255, 136, 0.4);"}},
    {"a", {"color: #00ff88;", "text-decoration: none;"}},
    {"a:hover", {"color: #00cc6a;", "text-decoration: underline;"}},
    {"a:visited", {"color: #ffffff;"}},
    {"a:visited:hover", {"color: #e2e8f0;", "text-decoration: underline;"}},
    {".header",
     {"text-align: center;", "margin-bottom: 40px;", "padding-bottom: 30px;",
      "border-bottom: 2px solid #3a4556;"}},
    {".main-title",
     {"font-size: 42px;", "font-weight: 700;", "color: #00ff88;", "margin-bottom: 40px;",
      "text-shadow: 0 0 20px rgba(0, 255, 136, 0.3);", "scroll-margin-top: 140px;"}},
    {".sub-title", {"font-size: 24px;", "font-weight: 500;", "color: #8a94a6;", "margin-top: 20px;"}},
    {".section-title",
     {"font-size: 20px;", "font-weight: 600;", "color: #00ff88;", "margin-bottom: 15px;",
      "padding-bottom: 10px;", "border-bottom: 2px solid #3a4556;"}},
    {".chart-title",
     {"font-size: 20px;", "font-weight: 600;", "color: #00ff88;", "margin-bottom: 25px;",
      "padding-bottom: 10px;", "border-bottom: 2px solid #3a4556;"}},
    {".info-section, .chart-container",
     {"background: #1e2530;", "border-radius: 16px;", "padding: 30px;", "margin: 20px 0;",
      "box-shadow: 0 4px 20px rgba(0, 0, 0, 0.3);", "border: 1px solid #2d3748;"}},
    {".info-row", {"display: flex;", "padding: 12px 0;", "border-bottom: 1px solid #2d3748;"}},
    {".info-row:last-child", {"border-bottom: none;"}},
    {".info-row:hover", {"background: rgba(0, 255, 136, 0.05);"}},
    {".info-label",
     {"flex: 0 0 250px;", "width: 250px;", "font-weight: 600;", "color: #00ff88;", "font-size: 15px;",
      "padding-right: 15px;"}},
    {".info-value", {"flex: 1;", "color: #e2e8f0;", "font-size: 15px;", "overflow-wrap: anywhere;"}},
    {".usage-container", {"margin-top: 30px;", "padding-top: 25px;", "border-top: 1px solid #3a4556;"}},
    {".usage-title", {"font-size: 16px;", "font-weight: 600;", "color: #00ff88;", "margin-bottom: 15px;"}},
    {".capacity-bar",
     {"width: 100%;", "height: 32px;", "background: #3a4556;", "border-radius: 8px;", "overflow: hidden;",
      "box-shadow: inset 0 2px 4px rgba(0, 0, 0, 0.3);"}},
    {".capacity-bar-fill",
     {"height: 100%;", "background: linear-gradient(90deg, #00ff88 0%, #00cc6a 100%);",
      "border-radius: 8px;"}},
    {".capacity-labels",
     {"display: flex;", "justify-content: space-around;", "flex-wrap: wrap;", "gap: 20px;",
      "margin-top: 15px;"}},
    {".capacity-label-item", {"display: flex;", "align-items: center;", "gap: 8px;"}},
    {".capacity-label-name", {"font-size: 13px;", "color: #8a94a6;"}},
    {".capacity-label-value", {"font-size: 18px;", "font-weight: 600;", "color: #e2e8f0;"}},
    {".capacity-indicator", {"width: 12px;", "height: 12px;", "border-radius: 3px;"}},
    {".capacity-indicator.used", {"background: #00ff88;"}},
    {".capacity-indicator.free", {"background: #3a4556;"}},
    {".chart-svg-container",
     {"height: 220px;", "position: relative;", "background: #0d1117;", "border-radius: 8px;",
      "padding: 10px 10px 10px 50px;"}},
    {".chart-y-axis",
     {"position: absolute;", "left: 5px;", "top: 10px;", "height: 200px;", "display: flex;",
      "flex-direction: column;", "justify-content: space-between;", "font-size: 11px;", "color: #6b7280;"}},
    {".chart-x-label",
     {"position: absolute;", "bottom: 0;", "left: 50%;", "transform: translateX(-50%);", "font-size: 11px;",
      "color: #6b7280;"}},
    {".cpu-bar-row", {"display: flex;", "align-items: center;", "gap: 10px;", "margin-bottom: 8px;"}},
    {".cpu-bar-label", {"width: 50px;", "text-align: right;", "font-size: 13px;", "color: #8a94a6;"}},
    {".cpu-bar-container",
     {"flex: 1;", "height: 18px;", "background: #3a4556;", "border-radius: 4px;", "position: relative;",
      "overflow: hidden;"}},
    {".cpu-bar-value", {"width: 60px;", "font-size: 13px;", "font-weight: 600;", "color: #e2e8f0;"}},
    {".cpu-bar-fill",
     {"height: 100%;", "background: linear-gradient(90deg, #00ff88 0%, #00cc6a 100%);",
      "border-radius: 4px;"}},
    {".cpu-bar-fill.temperature", {"background: linear-gradient(90deg, #ff6b6b 0%, #ff4757 100%);"}},
    {".health-details", {"margin-top: 25px;", "padding-top: 20px;", "border-top: 1px solid #3a4556;"}},
    {".health-details summary",
     {"cursor: pointer;", "font-weight: 600;", "color: #00ff88;", "font-size: 15px;"}},
    {".health-reasons", {"margin: 12px 0 0 20px;", "color: #e2e8f0;", "font-size: 14px;"}},
    {".health-table",
     {"width: 100%;", "border-collapse: collapse;", "margin-top: 15px;", "font-size: 13px;",
      "color: #e2e8f0;"}},
    {".health-table th, .health-table td",
     {"text-align: left;", "padding: 6px 8px;", "border-bottom: 1px solid #2d3748;"}},
    {".health-table th", {"color: #8a94a6;", "font-weight: 600;"}},
    {".footer",
     {"text-align: center;", "margin-top: 50px;", "padding-top: 30px;", "border-top: 1px solid #3a4556;",
      "color: #6b7280;", "font-size: 13px;"}},
};

// Narrow screens (phones): labels above their values, less padding.
const TRule kNarrowRules[] = {
    {"body", {"padding: 20px 10px;"}},
    {".navigation", {"padding: 15px;"}},
    {".info-section, .chart-container", {"padding: 20px 15px;"}},
    {".info-row", {"flex-direction: column;"}},
    {".info-label", {"flex: none;", "width: auto;", "padding-right: 0;"}},
    {".main-title", {"font-size: 32px;"}},
};

// Print: black on white, flat blocks; the navigation is of no use on paper.
const TRule kPrintRules[] = {
    {"body", {"background: #ffffff;", "color: #000000;", "padding: 0;"}},
    {".navigation", {"display: none;"}},
    {".info-section, .chart-container",
     {"box-shadow: none;", "border: 1px solid #cccccc;", "background: #ffffff;", "break-inside: avoid;"}},
    {".main-title, .section-title, .chart-title, .usage-title, .info-label, .health-details summary",
     {"color: #000000;", "text-shadow: none;"}},
    {".info-value, .sub-title, .capacity-label-name, .capacity-label-value, .cpu-bar-label, .cpu-bar-value, "
     ".health-table, .health-table th, .health-reasons, .footer, a, a:visited",
     {"color: #000000;"}},
    {".chart-svg-container", {"background: #ffffff;", "border: 1px solid #cccccc;"}},
    {"*", {"-webkit-print-color-adjust: exact;", "print-color-adjust: exact;"}},
};

// The text of a style element is raw in HTML, so quotes such as those around 'Segoe UI' go out
// without entities. At level 2 the selector and the closing brace sit at level 2 and the
// properties at level 3. An empty property list would still give a valid, empty rule.
void WriteRule(THtmlLines& out, int level, const TRule& rule) {
    out.Line(level, std::string(rule.selector) + " {");
    for (const char* property : rule.properties) {
        out.Line(level + 1, property);
    }
    out.Line(level, "}");
}

}  // namespace

void WriteStyleSheet(THtmlLines& out, int level) {
    // Some sizes here belong together. The chart container is 220px high with 10px padding, and
    // border-box sizing leaves exactly the 200px of the SVG; the y axis starts at 10px with the
    // same 200px, so its labels line up with the curve. The bar container needs its relative
    // position, as the bars inside are placed absolutely. Order counts within the table too:
    // a:visited follows a:hover with equal weight and beats it, so visited links have their own
    // hover rule.
    for (const TRule& rule : kRules) {
        WriteRule(out, level, rule);
    }
    // Applies up to and including 600px. The fixed 250px label column is released here, since rows
    // now stack vertically, and the main title drops from 42px to 32px. The brace opened here is
    // closed by its own line after the loop; without it the print block would end up nested inside
    // this one.
    out.Line(level, "@media (max-width: 600px) {");
    for (const TRule& rule : kNarrowRules) {
        WriteRule(out, level + 1, rule);
    }
    out.Line(level, "}");
    // Comes last because a narrow sheet of paper can match both queries. The body padding of 0
    // then beats the narrow 20px 10px, while the 32px title size stays, as no print rule sets one.
    out.Line(level, "@media print {");
    // Selectors must weigh as much as the screen rules they replace. That is why a:visited is
    // listed beside a: the plain a is weaker than the screen rule for a:visited, and visited links
    // would print white on white. The colour adjustment on every element asks the browser to keep
    // backgrounds, without which the bars could vanish on paper.
    for (const TRule& rule : kPrintRules) {
        WriteRule(out, level + 1, rule);
    }
    out.Line(level, "}");
}

}  // namespace report
