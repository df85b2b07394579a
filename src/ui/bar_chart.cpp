/*
 * Draws horizontal bars, one per row, over a grid with value labels below and row names on the
 * left. The setters store the data and, where needed, ask for a repaint of the plot or of the
 * whole control. Painting maps the plot rectangle to device pixels, puts the slowly changing
 * background into a cached layer and then draws the bars on top each time. Values are clamped to
 * the axis on the way, so a bar cannot leave the plot.
 */
#include "ui/bar_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/chart_look.h"

namespace ui {

namespace {

constexpr TColor kBarTop = TColor::Rgb(0x0ADC73);
constexpr TColor kBarBottom = TColor::Rgb(0x069950);
// Used both to reserve room below the plot and to place the labels there, so the two stay matched.
constexpr int kAxisLabelHeight = 18;
constexpr int kAxisStep = 25;

}  // namespace

TBarChart::TBarChart(core::TComponent* owner) : TControl(owner) {
    SetColor(kChartBackgroundBottom);
    SetFont(TFontSpec{"Segoe UI", 11, false, kWhite});
}

// Equal rows cause no work at all. With repaint false the rows are stored and appear at the next
// paint that happens for another reason.
void TBarChart::SetRows(std::vector<TBarRow> rows, bool repaint) {
    if (rows == rows_) {
        return;
    }
    // The sizes are compared first because std::equal reads as many elements from rows_ as rows
    // has. The result must be known before the move below replaces the old names.
    const bool sameNames = rows.size() == rows_.size() &&
                           std::equal(rows.begin(), rows.end(), rows_.begin(),
                                      [](const TBarRow& a, const TBarRow& b) { return a.label == b.label; });
    rows_ = std::move(rows);
    if (!repaint) {
        return;
    }
    if (sameNames) {
        // Only the bars moved: the plot, not the labels or the selector over the top edge.
        InvalidatePart(PlotRect());
    } else {
        Invalidate();
    }
}

// At least one pixel remains in each direction however small the control is. With a height of 200
// the bottom lies at 200 - 18 - 4 = 178.
TRect TBarChart::PlotRect() const {
    return TRect{labelWidth_, kChartTopMargin, std::max(labelWidth_ + 1, Width() - kChartRightMargin),
                 std::max(kChartTopMargin + 1, Height() - kAxisLabelHeight - 4)};
}

// The lower limit of 1 matters because Paint divides by this value.
void TBarChart::SetAxisMax(int max) {
    axisMax_ = std::max(1, max);
}

void TBarChart::SetRowCount(int count) {
    count = std::max(0, count);
    if (count != rowCount_) {
        rowCount_ = count;
        Invalidate();
    }
}

// Zero selects the automatic thickness, a fifth of the row pitch.
void TBarChart::SetBarHeight(int pixels) {
    pixels = std::max(0, pixels);
    if (pixels != barHeight_) {
        barHeight_ = pixels;
        Invalidate();
    }
}

// Without a format the fraction is cut off, not rounded: 37.9 shows as 37.
std::string TBarChart::AxisLabel(double value) const {
    return labelFormat_ ? labelFormat_(value) : std::to_string(static_cast<long long>(value));
}

void TBarChart::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect plot = ctx.Map(PlotRect());
    const TFontSpec font = ctx.ScaleFont(Font());
    // Infinite and NaN values count as 0 before the clamp. On an axis to 100 and a plot 300 pixels
    // wide, 25 lies 75 pixels from the left edge.
    auto xOf = [&](double v) {
        const double clamped = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, static_cast<double>(axisMax_));
        return static_cast<float>(plot.left + clamped / axisMax_ * plot.Width());
    };
    // A row count above the number of rows leaves free space at the bottom; a smaller one never
    // hides rows.
    const int rows = std::max<int>(rowCount_ > 0 ? rowCount_ : 0, static_cast<int>(rows_.size()));
    // With a font height of 11 and a pitch of 4, ceil(2.75) makes every third row carry a label.
    // The pitch is 0 without rows, hence the minimum of 1 in that division.
    const double pitch = rows > 0 ? static_cast<double>(plot.Height()) / rows : 0;
    // Labels only as dense as the font allows: every n-th row on machines with many processors.
    const int labelEvery = std::max(1, static_cast<int>(std::ceil(font.heightPx / std::max(1.0, pitch))));
    auto centreOf = [&](std::size_t i) { return plot.top + pitch * (static_cast<double>(i) + 0.5); };

    // Background, grid, axis and row labels change only with the scale and the rows' names:
    // drawn once, then copied.
    std::string key = ChartLayerKey(ctx, font);
    // Whatever the layer draws must show up in the key, or an outdated picture would be copied.
    // The formatted labels are part of it, so a changed label format renews the layer too.
    for (int v : {axisMax_, labelWidth_, rows}) {
        key.append(std::to_string(v)).append(",");
    }
    for (int v = 0; v <= axisMax_; v += kAxisStep) {
        key.append(AxisLabel(v)).append("|");
    }
    for (const TBarRow& row : rows_) {
        key.append(row.label).append("|");
    }
    canvas.CachedLayer(this, key, ctx.bounds, [&](ICanvas& layer) {
        layer.FillGradient(ctx.bounds, kChartBackgroundTop, kChartBackgroundBottom);
        for (int v = 0; v <= axisMax_; v += kAxisStep) {
            const float x = xOf(v);
            layer.Line({x, static_cast<float>(plot.top)}, {x, static_cast<float>(plot.bottom)},
                       kChartGridColor, ctx.ScaleF(1));
            const int half = ctx.Scale(30);
            layer.Text(TRect{static_cast<int>(x) - half, plot.bottom + ctx.Scale(2),
                             static_cast<int>(x) + half, plot.bottom + ctx.Scale(kAxisLabelHeight)},
                       AxisLabel(v), font, TTextAlign::Center, TTextVAlign::Center);
        }
        for (std::size_t i = 0; i < rows_.size(); i += static_cast<std::size_t>(labelEvery)) {
            const double centre = centreOf(i);
            // Closely packed rows still get a text box of 16 design pixels in height.
            const int half = std::max(ctx.Scale(8), static_cast<int>(pitch / 2));
            layer.Text(TRect{ctx.bounds.left, static_cast<int>(centre) - half, plot.left - ctx.Scale(6),
                             static_cast<int>(centre) + half},
                       rows_[i].label, font, TTextAlign::Right, TTextVAlign::Center);
        }
    });
    // Placed after the layer, so a chart without rows still shows its background and grid.
    if (rows == 0) {
        return;
    }
    // A fixed height is limited to the pitch so that neighbouring bars do not overlap.
    const double thickness = barHeight_ > 0 ? std::min<double>(ctx.Scale(barHeight_), pitch) : pitch * 0.2;
    // A transparency of 50 gives 127.5, rounded to an alpha of 128.
    const auto extraAlpha =
        static_cast<std::uint8_t>(std::lround(255.0 * (100 - extraTransparency_) / 100.0));
    // Bars are rectangles on whole pixels: filled through plain GDI, no anti-aliasing needed.
    auto px = [](double v) { return static_cast<int>(std::lround(v)); };
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TBarRow& row = rows_[i];
        const double centre = centreOf(i);
        const int top = px(centre - thickness / 2);
        // Keeps even the thinnest bar one pixel high.
        const int bottom = std::max(top + 1, px(centre + thickness / 2));
        auto bar = [&](double from, double to, TColor colour) {
            const int left = px(xOf(from)), right = px(xOf(to));
            if (right > left) {
                canvas.FillRect(TRect{left, top, right, bottom}, colour);
            }
        };
        auto greenBar = [&](double to) {
            const int left = px(xOf(0)), right = px(xOf(to));
            if (to > 0 && right > left) {
                canvas.FillGradient(TRect{left, top, right, bottom}, kBarTop, kBarBottom);
            }
        };
        // Stacked places the extra part after the value: 30 and 20 fill 0 to 30 and 30 to 50. Both
        // parts round the same position, so no gap opens between them.
        if (mode_ == TBarMode::Stacked) {
            greenBar(row.value);
            bar(row.value, row.value + row.extra, kChartPeakColor);
        } else {
            // Here both bars start at 0, so the extra one goes first and the green one is drawn
            // over it.
            bar(0, row.extra, kChartPeakColor.WithAlpha(extraAlpha));
            greenBar(row.value);
        }
    }
}

}  // namespace ui
