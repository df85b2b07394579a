// The charts of the CPU, RAM and GPU pages with their current-value panels, and the GPU page's
// labels, as the designer placed them (96-DPI pixels relative to the page, German texts).
#include "app/form_main.h"

namespace app {

namespace {

constexpr int kChartLeft = 26;
constexpr int kChartTop = 14;
constexpr int kMainChartWidth = 614;
constexpr int kMainChartHeight = 262;
// The main chart ends at 26 + 614 = 640, which leaves a gap of 20 before the side column. That
// column ends at 660 + 274 = 934, 26 short of the 960 used as page width for the RAM chart, so the
// left and right margins match.
constexpr int kSideChartLeft = 660;
constexpr int kSideChartWidth = 274;
constexpr int kSideChartHeight = 433;
constexpr int kCurrentPanelWidth = 120;
constexpr int kCurrentPanelHeight = 28;
// Top and height belong together: 50 + 226 = 276 is the same bottom edge as 14 + 262 on the CPU
// page, and the information rows start 14 pixels below it.
constexpr int kGPUChartTop = 50;
constexpr int kGPUChartHeight = 226;
constexpr int kGPUInfoTop = 290;
constexpr int kGPUInfoRow = 22;
constexpr int kGPUTitleLeft = 26;
// The value column ends at 216 + 718 = 934, flush with the right edge of the side chart.
constexpr int kGPUValueLeft = 216;
constexpr int kGPUValueWidth = 718;

}  // namespace

// The three pages and the three selectors must exist before this call, because they are used here
// as parents and dereferenced without a check. Within the method each chart comes before its panel
// or heading, which read their position from it.
void TFormMain::CreateChartComponents() {
    auto areaChart = [this](ui::TPanel* page, const char* name, int width, int top, int height,
                            int transparency, std::string_view suffix) {
        auto* chart = Create<ui::TAreaChart>();
        chart->SetName(name);
        chart->SetParent(page);
        chart->SetBounds(kChartLeft, top, width, height);
        chart->SetTransparency(transparency);
        // The formatter stays with the chart after this call returns, so it captures its own
        // string instead of the view. It also captures the form, which must therefore outlive any
        // call of the formatter.
        const std::string unit(suffix);
        chart->SetLabelFormat([this, unit](double v) { return FormatAxisValue(v, unit); });
        return chart;
    };
    // The panel sits in the top right corner of its chart, above it.
    auto currentPanel = [this](ui::TPanel* page, const char* name, const ui::TControl* chart) {
        auto* panel = Create<ui::TPanel>();
        panel->SetName(name);
        panel->SetParent(page);
        // The parent is the page and not the chart, so the chart's offset has to be added. For
        // ChartCPU this gives left 26 + 614 - 120 - 10 = 510 and top 14 + 8 = 22.
        panel->SetBounds(chart->Left() + chart->Width() - kCurrentPanelWidth - 10, chart->Top() + 8,
                         kCurrentPanelWidth, kCurrentPanelHeight);
        panel->SetParentColor(true);
        panel->SetAlignment(ui::TTextAlign::Right);
        panel->SetFont(ui::TFontSpec{"Segoe UI", 19, true, ui::kAccentColor});
        return panel;
    };
    auto barChart = [this](ui::TPanel* page, const char* name, int left, int top, int width, int height,
                           std::string_view suffix) {
        auto* chart = Create<ui::TBarChart>();
        chart->SetName(name);
        chart->SetParent(page);
        chart->SetBounds(left, top, width, height);
        const std::string unit(suffix);
        chart->SetLabelFormat([this, unit](double v) { return FormatAxisValue(v, unit); });
        return chart;
    };

    ChartCPU = areaChart(RzPanelCPU, "ChartCPU", kMainChartWidth, kChartTop, kMainChartHeight, 15, "%");
    // Same bounds as ChartCPU, so only one of the two should be visible at a time. The unit is
    // split into two literals because C is a hex digit and would otherwise be read as part of the
    // \xB0 escape.
    ChartCPUTemperature =
        areaChart(RzPanelCPU, "ChartCPUTemperature", kMainChartWidth, kChartTop, kMainChartHeight, 15,
                  "\xC2\xB0"
                  "C");
    ChartCPUTemperature->SetVisible(false);
    RzPanelCPUUsageCurrent = currentPanel(RzPanelCPU, "RzPanelCPUUsageCurrent", ChartCPU);
    RzPanelCPUTemperatureCurrent =
        currentPanel(RzPanelCPU, "RzPanelCPUTemperatureCurrent", ChartCPUTemperature);
    // Hiding the chart does not hide this panel, since both are children of the page; the two have
    // to be switched together.
    RzPanelCPUTemperatureCurrent->SetVisible(false);
    ChartCPUProcs = barChart(RzPanelCPU, "ChartCPUProcs", kSideChartLeft, kChartTop, kSideChartWidth,
                             kSideChartHeight, "%");
    // The fixed limit keeps 5 units free above a full load of 100 percent.
    ChartCPUProcs->SetAxisMax(105);
    ChartCPUProcsTemperature = barChart(RzPanelCPU, "ChartCPUProcsTemperature", kSideChartLeft, kChartTop,
                                        kSideChartWidth, kSideChartHeight,
                                        "\xC2\xB0"
                                        "C");
    ChartCPUProcsTemperature->SetAxisMax(105);
    ChartCPUProcsTemperature->SetVisible(false);

    // There is no side chart on this page, so the width is 960 - 52 = 908 and the right edge is
    // again 934.
    ChartRAM = areaChart(RzPanelRAM, "ChartRAM", 960 - 2 * kChartLeft, kChartTop, kMainChartHeight, 30, "%");
    RzPanelRAMUsageCurrent = currentPanel(RzPanelRAM, "RzPanelRAMUsageCurrent", ChartRAM);

    ChartGPU = areaChart(RzPanelGPU, "ChartGPU", kMainChartWidth, kGPUChartTop, kGPUChartHeight, 30, "%");
    RzPanelGPUUsageCurrent = currentPanel(RzPanelGPU, "RzPanelGPUUsageCurrent", ChartGPU);
    ChartGPUTemperature = barChart(RzPanelGPU, "ChartGPUTemperature", kSideChartLeft, kGPUChartTop,
                                   kSideChartWidth, kGPUChartHeight,
                                   "\xC2\xB0"
                                   "C");
    ChartGPUTemperature->SetAxisMax(115);
    ChartGPUTemperature->SetMode(ui::TBarMode::Overlay);
    ChartGPUTemperature->SetExtraTransparency(29);
    ChartGPUTemperature->SetLabelWidth(64);
    auto heading = [this](const char* name, const char* caption, const ui::TControl* chart) {
        auto* label = Create<ui::TLabel>();
        label->SetName(name);
        label->SetParent(RzPanelGPU);
        // Page coordinates again: the headings start at (38, 62) and (672, 62). The first ends at
        // 238, well clear of the current-value panel at 510.
        label->SetBounds(chart->Left() + 12, chart->Top() + 12, 200, 20);
        label->SetCaption(caption);
        label->SetParentColor(true);
        label->SetFont(ui::TFontSpec{"Segoe UI", 15, false, ui::kWhite});
        return label;
    };
    LabelGPUChartLoad = heading("LabelGPUChartLoad", "Gesamtauslastung", ChartGPU);
    LabelGPUChartTemperature = heading("LabelGPUChartTemperature", "Temperatur", ChartGPUTemperature);

    struct InfoRow {
        // Address of the form's own label pointer, so that the loop below can store the created
        // label in the member.
        ui::TLabel** field;
        const char* name;
        const char* title;
    };
    // The order here is the order on the page from top to bottom.
    const InfoRow rows[] = {
        {&LabelGPUInfoModel, "LabelGPUInfoModel", "Modell"},
        {&LabelGPUInfoVendor, "LabelGPUInfoVendor", "Hersteller"},
        {&LabelGPUInfoVRAM, "LabelGPUInfoVRAM", "VRAM"},
        {&LabelGPUInfoLocation, "LabelGPUInfoLocation", "PCI-Position"},
        {&LabelGPUInfoVBIOS, "LabelGPUInfoVBIOS", "VBIOS"},
        {&LabelGPUInfoDriver, "LabelGPUInfoDriver", "Treiber-Version"},
        {&LabelGPUInfoService, "LabelGPUInfoService", "Dienstname"},
        {&LabelGPUInfoWDDM, "LabelGPUInfoWDDM", "WDDM-Version"},
        {&LabelGPUInfoFunctions, "LabelGPUInfoFunctions", "GPU-Funktionen"},
    };
    int top = kGPUInfoTop;
    for (const InfoRow& row : rows) {
        // The same title and value pair as the other information pages: copy on click, hint, focus.
        *row.field = CreateInfoRow(RzPanelGPU, row.name, row.title, kGPUTitleLeft, kGPUValueLeft,
                                   kGPUValueWidth, top, 1);
        // The first row is at 290 and the ninth at 290 + 8 * 22 = 466.
        top += kGPUInfoRow;
    }

    // The handlers are attached after all charts and labels have been assigned, so a selection
    // change cannot reach them through these assignments while those members are still unset.
    ElComboBoxCPUMain->OnChange = [this](ui::TControl& s) { ElComboBoxCPUMainChange(s); };
    ElComboBoxCPUSide->OnChange = [this](ui::TControl& s) { ElComboBoxCPUSideChange(s); };
    ElComboBoxGPUSelected->OnChange = [this](ui::TControl& s) { ElComboBoxGPUSelectedChange(s); };
    // The selectors lie over the top edges of the charts.
    ElComboBoxCPUMain->BringToFront();
    ElComboBoxCPUSide->BringToFront();
    ElComboBoxGPUSelected->BringToFront();
}

}  // namespace app
