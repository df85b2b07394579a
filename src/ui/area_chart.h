#pragma once
// A moving area chart: one series of points over a fixed horizontal range, a vertical axis from 0
// to the largest point rounded up to the increment, labelled by the owner's format (the user's
// locale). Data and look only; painting goes through ICanvas.
#include <functional>
#include <vector>

#include "ui/control.h"

namespace ui {

class TAreaChart : public TControl {
  public:
    using TLabelFormat = std::function<std::string(double value)>;

    explicit TAreaChart(core::TComponent* owner);
    std::string ClassName() const override { return "TChart"; }

    // Replaces the series (oldest first) and repaints this chart only when `repaint`.
    void SetPoints(std::vector<double> points, bool repaint);
    const std::vector<double>& Points() const { return points_; }
    // Horizontal axis 0 .. max (points beyond it are not drawn).
    int BottomMax() const { return bottomMax_; }
    void SetBottomMax(int max);
    int Increment() const { return increment_; }
    // The largest point rounded up to the increment; one increment at least.
    double LeftMax() const;
    void SetLabelFormat(TLabelFormat format) { labelFormat_ = std::move(format); }
    std::string AxisLabel(double value) const;
    // Percent of the area's see-through.
    int Transparency() const { return transparency_; }
    void SetTransparency(int percent);
    TColor GradientStart() const { return gradientStart_; }
    TColor GradientEnd() const { return gradientEnd_; }

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

    // Plot rectangle inside the control, design pixels relative to it.
    TRect PlotRect() const;

  private:
    std::vector<double> points_;
    int bottomMax_ = 120;
    int increment_ = 10;
    int transparency_ = 0;
    TColor gradientStart_ = TColor::Rgb(0x069950);
    TColor gradientEnd_ = TColor::Rgb(0x0ADC73);
    TLabelFormat labelFormat_;
};

}  // namespace ui
