/*
 * Paints charts onto a recording canvas to see which calls go into a kept picture and which are
 * drawn live. The picture has a key, which must stay the same while only the values change and
 * must change with anything the picture shows. The later tests look at repainting: which
 * rectangles a chart asks its host to repaint when new values arrive, and how a list of rectangles
 * is turned into the areas to paint.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ui/area_chart.h"
#include "ui/bar_chart.h"
#include "ui/dpi.h"
#include "ui/form.h"
#include "ui/paint_area.h"
#include "ui/recording_canvas.h"
#include "ui/recording_form_host.h"

namespace {

// What one paint of a chart asks for: the key of its kept picture and which calls went into it.
struct ChartPaint {
    std::string key;
    std::vector<std::string> pictureKinds, liveKinds;
};

// Sorts the recorded calls by whether they were made inside a layer. Exactly one layer per paint
// is expected; without one the key stays empty and the check at the end fails.
ChartPaint PaintOnce(ui::TControl& chart, int dpi) {
    ui::RecordingCanvas canvas;
    chart.Paint(canvas, ui::TPaintContext{dpi, chart.DeviceRect(dpi)});
    ChartPaint paint;
    if (!canvas.layerKeys.empty()) {
        paint.key = canvas.layerKeys.back();
    }
    for (const auto& op : canvas.ops) {
        (op.inLayer ? paint.pictureKinds : paint.liveKinds).push_back(op.kind);
    }
    EXPECT_EQ(canvas.layerKeys.size(), 1u);
    return paint;
}

TEST(ChartPaint, AreaChartKeepsItsScaleAsAPictureUntilTheScaleChanges) {
    ui::TForm form(nullptr);
    auto* chart = form.Create<ui::TAreaChart>();
    chart->SetParent(&form);
    chart->SetBounds(26, 14, 614, 262);
    char separator = '.';
    // The format reads the separator by reference, so changing it later alters the labels without
    // a call to the chart. The key therefore has to follow the text the format gives.
    chart->SetLabelFormat([&separator](double v) {
        std::string s = std::to_string(static_cast<int>(v)) + separator + "5";
        return s;
    });
    chart->SetPoints({10, 20}, false);
    const ChartPaint first = PaintOnce(*chart, 96);
    // Background, grid lines and labels are in the picture; the area and its edge are drawn live.
    EXPECT_EQ(first.pictureKinds.front(), "FillGradient");
    EXPECT_NE(std::count(first.pictureKinds.begin(), first.pictureKinds.end(), "Text"), 0);
    EXPECT_EQ(first.liveKinds, (std::vector<std::string>{"FillPolygon"}));

    chart->SetPoints({15, 18, 3}, false);  // the same axis (0..20)
    EXPECT_EQ(PaintOnce(*chart, 96).key, first.key);

    struct Change {
        const char* what;
        std::function<void()> apply;
        int dpi;
    };
    // The changes build on one another: each key is compared with the one before it, not with the
    // first.
    const Change changes[] = {
        {"a higher axis",
         [&] {
             chart->SetPoints({10, 55}, false);
         },
         96},
        {"another scale", [] {}, 144},
        {"another size", [&] { chart->SetBounds(26, 14, 960 - 52, 262); }, 96},
        {"other label text", [&] { separator = ','; }, 96},
    };
    std::string previous = first.key;
    for (const Change& c : changes) {
        c.apply();
        const std::string key = PaintOnce(*chart, c.dpi).key;
        EXPECT_NE(key, previous) << c.what;
        previous = key;
    }
}

TEST(ChartPaint, AHistoryAtZeroStillShowsAsAStripAlongTheBottom) {
    ui::TForm form(nullptr);
    auto* chart = form.Create<ui::TAreaChart>();
    chart->SetParent(&form);
    chart->SetBounds(0, 0, 614, 262);
    // An area over nothing but zeros would have no height, so at least 2 device pixels are asked
    // for at both scales.
    chart->SetPoints(std::vector<double>(121, 0.0), false);
    for (int dpi : {96, 144}) {
        ui::RecordingCanvas canvas;
        chart->Paint(canvas, ui::TPaintContext{dpi, chart->DeviceRect(dpi)});
        auto area = std::find_if(canvas.ops.begin(), canvas.ops.end(),
                                 [](const auto& op) { return op.kind == "FillPolygon" && !op.inLayer; });
        ASSERT_NE(area, canvas.ops.end());
        const ui::TRect plot = ui::TPaintContext{dpi, chart->DeviceRect(dpi)}.Map(chart->PlotRect());
        EXPECT_EQ(area->area.bottom, plot.bottom) << dpi;
        EXPECT_GE(area->area.Height(), 2) << dpi;
        EXPECT_GE(area->area.Width(), plot.Width()) << dpi;
    }
}

TEST(ChartPaint, BarChartKeepsItsLabelsAsAPictureAndDrawsOnlyTheBarsLive) {
    ui::TForm form(nullptr);
    auto* chart = form.Create<ui::TBarChart>();
    chart->SetParent(&form);
    chart->SetBounds(660, 14, 274, 433);
    chart->SetRowCount(2);
    chart->SetRows({{"1", 30, 50}, {"2", 40, 0}}, false);
    const ChartPaint first = PaintOnce(*chart, 96);
    // Row 1 has the values 30 and 50 and gives a gradient and a plain rectangle. Row 2 has 40 and
    // 0 and gives the gradient only, so a zero second value draws nothing.
    EXPECT_EQ(first.liveKinds, (std::vector<std::string>{"FillGradient", "FillRect", "FillGradient"}));
    chart->SetRows({{"1", 70, 10}, {"2", 5, 35}}, false);
    EXPECT_EQ(PaintOnce(*chart, 96).key, first.key);
    chart->SetRowCount(3);
    // A third row brings another label, so the kept picture no longer fits although the first two
    // rows are the same.
    chart->SetRows({{"1", 70, 10}, {"2", 5, 35}, {"3", 1, 0}}, false);
    EXPECT_NE(PaintOnce(*chart, 96).key, first.key);
}

// A page with an area chart, its current-value panel and selector above it, and a bar chart.
struct ChartPage {
    // Declared before the form, so it is destroyed after it and the form's pointer to it stays
    // valid. The charts come after the form because their initialisers use it.
    ui::RecordingFormHost host;
    ui::TForm form{nullptr};
    ui::TAreaChart* area = form.Create<ui::TAreaChart>();
    ui::TBarChart* bars = form.Create<ui::TBarChart>();
    ChartPage() {
        form.SetClientSize(960, 720);
        form.SetHost(&host);
        area->SetParent(&form);
        area->SetBounds(26, 194, 614, 262);
        bars->SetParent(&form);
        bars->SetBounds(660, 194, 274, 433);
        bars->SetRows({{"1", 10, 0}, {"2", 20, 0}}, false);
        // Drops the requests made while setting up, so that a test counts only its own.
        host.invalidated.clear();
    }
};

bool Inside(const ui::TRect& inner, const ui::TRect& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(ChartPaint, ANewSampleInvalidatesTheChangedPlotOnly) {
    ChartPage page;
    const int dpi = page.form.Dpi();
    // The strip above the plot holds the selector and the current value: a new point leaves it.
    const ui::TRect areaDevice = page.area->DeviceRect(dpi);
    const ui::TRect selectorStrip{areaDevice.left, areaDevice.top, areaDevice.right,
                                  areaDevice.top + ui::ScaleDpi(36, dpi)};
    page.area->SetPoints({1, 2, 3}, true);
    ASSERT_EQ(page.host.invalidated.size(), 1u);
    const ui::TRect areaPart = page.host.invalidated[0];
    EXPECT_TRUE(Inside(areaPart, areaDevice));
    EXPECT_GE(areaPart.top, selectorStrip.bottom);
    EXPECT_EQ(areaPart.bottom, areaDevice.bottom);

    // Bars that did not move ask for nothing; moved bars for the plot without the row labels.
    page.host.invalidated.clear();
    // These are the rows already set in the page's constructor.
    page.bars->SetRows({{"1", 10, 0}, {"2", 20, 0}}, true);
    EXPECT_TRUE(page.host.invalidated.empty());
    page.bars->SetRows({{"1", 60, 0}, {"2", 20, 40}}, true);
    ASSERT_EQ(page.host.invalidated.size(), 1u);
    const ui::TRect barsDevice = page.bars->DeviceRect(dpi);
    const ui::TRect barPart = page.host.invalidated[0];
    EXPECT_TRUE(Inside(barPart, barsDevice));
    // At least the left 20 and the top 40 units, scaled to device pixels, must stay out of the
    // request.
    EXPECT_GT(barPart.left, barsDevice.left + ui::ScaleDpi(20, dpi));
    EXPECT_GE(barPart.top, barsDevice.top + ui::ScaleDpi(40, dpi));
    // Other row names repaint the whole chart, labels included.
    page.host.invalidated.clear();
    page.bars->SetRows({{"1", 60, 0}, {"2", 20, 40}, {"3", 0, 0}}, true);
    ASSERT_EQ(page.host.invalidated.size(), 1u);
    EXPECT_EQ(page.host.invalidated[0], barsDevice);
}

TEST(ChartPaint, PaintAreasJoinTheBandsOfOneRectangleAndFallBackToTheBox) {
    const ui::TRect box{26, 194, 934, 627};
    struct Case {
        const char* what;
        std::vector<ui::TRect> region;
        // The order counts, since the vectors are compared element by element.
        std::vector<ui::TRect> areas;
    };
    // Pieces that touch one above the other and share left and right edges are joined: 230 to 238
    // and 238 to 456 become 230 to 456 for the left chart, and the right chart becomes 238 to 627.
    // Seven separate pixels are too many pieces and give the whole box, as does an empty region.
    const Case cases[] = {
        {"no region", {}, {box}},
        {"one rectangle", {{26, 230, 640, 456}}, {{26, 230, 640, 456}}},
        // Two charts side by side, cut into bands where their heights overlap.
        {"two charts in bands",
         {{26, 230, 640, 238}, {26, 238, 640, 456}, {660, 238, 934, 456}, {660, 456, 934, 627}},
         {{26, 230, 640, 456}, {660, 238, 934, 627}}},
        {"empty pieces dropped", {{10, 10, 10, 20}, {30, 30, 40, 40}}, {{30, 30, 40, 40}}},
        {"too many pieces",
         {{0, 0, 1, 1},
          {2, 0, 3, 1},
          {4, 0, 5, 1},
          {6, 0, 7, 1},
          {8, 0, 9, 1},
          {10, 0, 11, 1},
          {12, 0, 13, 1}},
         {box}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::PaintAreas(c.region, box), c.areas) << c.what;
    }
}

}  // namespace
