#include "ui/area_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ui/chart_look.h"

namespace ui {

namespace {

// Height of an axis label, centred on its grid line.
constexpr int kAxisLabelHeight = 14;

}  // namespace

TAreaChart::TAreaChart(core::TComponent* owner) : TControl(owner) {
    SetColor(kChartBackgroundBottom);
    SetFont(TFontSpec{"Segoe UI", 11, false, kWhite});
}

void TAreaChart::SetPoints(std::vector<double> points, bool repaint) {
    points_ = std::move(points);
    if (repaint) {
        // The plot and the axis labels beside it; the strip above (the selector and the
        // current-value panel lie there) stays.
        InvalidatePart(TRect{0, kChartTopMargin - kAxisLabelHeight / 2, Width(), Height()});
    }
}

void TAreaChart::SetBottomMax(int max) {
    bottomMax_ = std::max(1, max);
    Invalidate();
}

void TAreaChart::SetTransparency(int percent) {
    transparency_ = std::clamp(percent, 0, 100);
    Invalidate();
}

double TAreaChart::LeftMax() const {
    double top = 0;
    for (double p : points_) {
        if (std::isfinite(p)) {
            top = std::max(top, p);
        }
    }
    const double steps = std::max(1.0, std::ceil(top / increment_));
    return steps * increment_;
}

std::string TAreaChart::AxisLabel(double value) const {
    return labelFormat_ ? labelFormat_(value) : std::to_string(static_cast<long long>(value));
}

TRect TAreaChart::PlotRect() const {
    return TRect{kChartLeftMargin, kChartTopMargin,
                 std::max(kChartLeftMargin + 1, Width() - kChartRightMargin),
                 std::max(kChartTopMargin + 1, Height() - kChartBottomMargin)};
}

void TAreaChart::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect plot = ctx.Map(PlotRect());
    const double top = LeftMax();
    const TFontSpec font = ctx.ScaleFont(Font());
    // Background, grid and labels change only with the scale: drawn once per scale, then copied.
    std::vector<std::string> labels;
    for (double v = 0; v <= top + 1e-9; v += increment_) {
        labels.push_back(AxisLabel(v));
    }
    std::string key = ChartLayerKey(ctx, font);
    key.append(std::to_string(top));
    for (const std::string& label : labels) {
        key.append("|").append(label);
    }
    canvas.CachedLayer(this, key, ctx.bounds, [&](ICanvas& layer) {
        layer.FillGradient(ctx.bounds, kChartBackgroundTop, kChartBackgroundBottom);
        // Grid and labels at every increment.
        std::size_t index = 0;
        for (double v = 0; v <= top + 1e-9 && index < labels.size(); v += increment_, ++index) {
            const float y = static_cast<float>(plot.bottom - v / top * plot.Height());
            layer.Line({static_cast<float>(plot.left), y}, {static_cast<float>(plot.right), y},
                       kChartGridColor, ctx.ScaleF(1));
            const int labelHeight = ctx.Scale(kAxisLabelHeight);
            const TRect labelRect{ctx.bounds.left, static_cast<int>(y) - labelHeight / 2,
                                  plot.left - ctx.Scale(6), static_cast<int>(y) + labelHeight / 2};
            layer.Text(labelRect, labels[index], font, TTextAlign::Right, TTextVAlign::Center);
        }
    });
    if (points_.empty()) {
        return;
    }
    std::vector<TPointF> line;
    line.reserve(points_.size());
    const std::size_t count = std::min<std::size_t>(points_.size(), static_cast<std::size_t>(bottomMax_) + 1);
    const float xStep = static_cast<float>(plot.Width()) / static_cast<float>(bottomMax_);
    // The area keeps a thin strip at its lowest: a history near 0 (the start line, an idle adapter)
    // still shows as a flat line along the bottom instead of an empty plot.
    const float lowest = static_cast<float>(plot.bottom) - ctx.ScaleF(1.5f);
    auto yOf = [&](double v) {
        const double clamped = std::clamp(std::isfinite(v) ? v : 0.0, 0.0, top);
        return std::min(lowest, static_cast<float>(plot.bottom - clamped / top * plot.Height()));
    };
    for (std::size_t i = 0; i < count; ++i) {
        line.push_back({plot.left + xStep * static_cast<float>(i), yOf(points_[i])});
    }
    const auto alpha = static_cast<std::uint8_t>(std::lround(255.0 * (100 - transparency_) / 100.0));
    canvas.PushClip(plot);
    canvas.FillAreaUnderLine(line, static_cast<float>(plot.bottom), gradientEnd_.WithAlpha(alpha),
                             gradientStart_.WithAlpha(alpha));
    canvas.PopClip();
}

}  // namespace ui
