#include "ui/bar_chart.h"

#include <algorithm>
#include <cmath>

#include "ui/chart_look.h"

namespace ui {

namespace {

constexpr TColor kBarTop = TColor::Rgb(0x0ADC73);
constexpr TColor kBarBottom = TColor::Rgb(0x069950);
constexpr int kAxisLabelHeight = 18;
constexpr int kAxisStep = 25;

}  // namespace

TBarChart::TBarChart(core::TComponent* owner) : TControl(owner) {
    SetColor(kChartBackgroundBottom);
    SetFont(TFontSpec{"Segoe UI", 11, false, kWhite});
}

void TBarChart::SetRows(std::vector<TBarRow> rows, bool repaint) {
    rows_ = std::move(rows);
    if (repaint) {
        Invalidate();
    }
}

void TBarChart::SetAxisMax(int max) {
    axisMax_ = std::max(1, max);
}

void TBarChart::SetRowCount(int count) {
    rowCount_ = std::max(0, count);
}

void TBarChart::SetBarHeight(int pixels) {
    barHeight_ = std::max(0, pixels);
}

std::string TBarChart::AxisLabel(double value) const {
    return labelFormat_ ? labelFormat_(value) : std::to_string(static_cast<long long>(value));
}

void TBarChart::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    canvas.FillGradient(ctx.bounds, kChartBackgroundTop, kChartBackgroundBottom);
    const TRect plot =
        ctx.Map(TRect{labelWidth_, kChartTopMargin, std::max(labelWidth_ + 1, Width() - kChartRightMargin),
                      std::max(kChartTopMargin + 1, Height() - kAxisLabelHeight - 4)});
    const TFontSpec font = ctx.ScaleFont(Font());
    auto xOf = [&](double v) {
        const double clamped = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, static_cast<double>(axisMax_));
        return static_cast<float>(plot.left + clamped / axisMax_ * plot.Width());
    };
    for (int v = 0; v <= axisMax_; v += kAxisStep) {
        const float x = xOf(v);
        canvas.Line({x, static_cast<float>(plot.top)}, {x, static_cast<float>(plot.bottom)}, kChartGridColor,
                    ctx.ScaleF(1));
        const int half = ctx.Scale(30);
        canvas.Text(TRect{static_cast<int>(x) - half, plot.bottom + ctx.Scale(2), static_cast<int>(x) + half,
                          plot.bottom + ctx.Scale(kAxisLabelHeight)},
                    AxisLabel(v), font, TTextAlign::Center, TTextVAlign::Center);
    }
    const int rows = std::max<int>(rowCount_ > 0 ? rowCount_ : 0, static_cast<int>(rows_.size()));
    if (rows == 0) {
        return;
    }
    const double pitch = static_cast<double>(plot.Height()) / rows;
    const double thickness = barHeight_ > 0 ? std::min<double>(ctx.Scale(barHeight_), pitch) : pitch * 0.2;
    // Labels only as dense as the font allows: every n-th row on machines with many processors.
    const int labelEvery = std::max(1, static_cast<int>(std::ceil(font.heightPx / std::max(1.0, pitch))));
    const auto extraAlpha =
        static_cast<std::uint8_t>(std::lround(255.0 * (100 - extraTransparency_) / 100.0));
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const TBarRow& row = rows_[i];
        const double centre = plot.top + pitch * (static_cast<double>(i) + 0.5);
        const float top = static_cast<float>(centre - thickness / 2);
        const float bottom = static_cast<float>(centre + thickness / 2);
        auto bar = [&](double from, double to, TColor colour) {
            if (to > from) {
                canvas.FillPolygon({{xOf(from), top}, {xOf(to), top}, {xOf(to), bottom}, {xOf(from), bottom}},
                                   colour);
            }
        };
        auto greenBar = [&](double to) {
            if (to > 0) {
                canvas.FillPolygonGradient(
                    {{xOf(0), top}, {xOf(to), top}, {xOf(to), bottom}, {xOf(0), bottom}}, kBarTop,
                    kBarBottom);
            }
        };
        if (mode_ == TBarMode::Stacked) {
            greenBar(row.value);
            bar(row.value, row.value + row.extra, kChartPeakColor);
        } else {
            bar(0, row.extra, kChartPeakColor.WithAlpha(extraAlpha));
            greenBar(row.value);
        }
        if (static_cast<int>(i) % labelEvery == 0) {
            const int half = std::max(ctx.Scale(8), static_cast<int>(pitch / 2));
            canvas.Text(TRect{ctx.bounds.left, static_cast<int>(centre) - half, plot.left - ctx.Scale(6),
                              static_cast<int>(centre) + half},
                        row.label, font, TTextAlign::Right, TTextVAlign::Center);
        }
    }
}

}  // namespace ui
