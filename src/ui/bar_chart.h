#pragma once
// Horizontal bar chart: one row per item, top to bottom, over a fixed value axis. Each row has a
// value (green gradient) and a second bar: stacked after the value (the distance to a peak) or
// drawn behind it from 0 (a peak marker). Data and look only; painting goes through ICanvas.
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

enum class TBarMode { Stacked, Overlay };

struct TBarRow {
    std::string label;
    double value = 0;
    double extra = 0;  // Stacked: length after the value; Overlay: the bar behind, from 0
    bool operator==(const TBarRow&) const = default;
};

class TBarChart : public TControl {
  public:
    using TLabelFormat = std::function<std::string(double value)>;

    explicit TBarChart(core::TComponent* owner);
    std::string ClassName() const override { return "TChart"; }

    void SetRows(std::vector<TBarRow> rows, bool repaint);
    const std::vector<TBarRow>& Rows() const { return rows_; }
    TBarMode Mode() const { return mode_; }
    void SetMode(TBarMode mode) { mode_ = mode; }
    // Value axis 0 .. max.
    int AxisMax() const { return axisMax_; }
    void SetAxisMax(int max);
    // Rows the vertical axis holds (the processor count); 0 follows the rows given.
    int RowCount() const { return rowCount_; }
    void SetRowCount(int count);
    // Bar thickness in design pixels; 0 for a fifth of the row pitch.
    int BarHeight() const { return barHeight_; }
    void SetBarHeight(int pixels);
    // Width of the row labels at the left, design pixels.
    void SetLabelWidth(int pixels) { labelWidth_ = pixels; }
    // Transparency of the second bar in percent (Overlay charts).
    void SetExtraTransparency(int percent) { extraTransparency_ = percent; }
    void SetLabelFormat(TLabelFormat format) { labelFormat_ = std::move(format); }
    std::string AxisLabel(double value) const;

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

    // Plot rectangle inside the control, design pixels relative to it.
    TRect PlotRect() const;

  private:
    std::vector<TBarRow> rows_;
    TBarMode mode_ = TBarMode::Stacked;
    int axisMax_ = 105;
    int rowCount_ = 0;
    int barHeight_ = 0;
    int labelWidth_ = 30;
    int extraTransparency_ = 0;
    TLabelFormat labelFormat_;
};

}  // namespace ui
