#pragma once
// Horizontal capacity bar: a total and items that fill it from the left, each in its colour. With the
// legend, a row below the bar names each item and the free part with their values, and the total at
// the right end; values are written with ValueFormat (a printf pattern for one double).
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

struct TCapacityItem {
    double Value = 0;
    std::string Description;
    TColor Color = kAccentColor;
};

class TCapacityBar : public TControl {
  public:
    explicit TCapacityBar(core::TComponent* owner);
    std::string ClassName() const override { return "TCapacityBar"; }

    double TotalCapacity() const { return total_; }
    void SetTotalCapacity(double total);
    std::vector<TCapacityItem>& Items() { return items_; }
    const std::vector<TCapacityItem>& Items() const { return items_; }
    // Sets the value of item `index`; nothing when there is no such item.
    void SetItemValue(std::size_t index, double value);

    bool ShowLegend() const { return showLegend_; }
    void SetShowLegend(bool v);
    const std::string& TotalDescription() const { return totalDescription_; }
    void SetTotalDescription(std::string_view text);
    const std::string& FreeDescription() const { return freeDescription_; }
    void SetFreeDescription(std::string_view text);
    const std::string& ValueFormat() const { return valueFormat_; }
    void SetValueFormat(std::string_view format);
    TColor FreeColor() const { return freeColor_; }
    void SetFreeColor(TColor c);

    // Sum of the item values, never more than the total and never below 0.
    double UsedValue() const;
    // The free part: total minus the items, at least 0.
    double FreeValue() const;
    // A value written with ValueFormat ("%.0f GB" -> "120 GB").
    std::string FormatValue(double value) const;
    // The texts of the legend row: one per item, then the free part, then the total.
    std::vector<std::string> LegendTexts() const;

    // "CapacityDescription" and "FreeDescription" beside the base properties (language files set them).
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;
    // "ItemDescriptions": one line per item (the window translates the first item's description).
    std::optional<std::vector<std::string>> GetStringsProperty(std::string_view property) const override;
    bool SetStringsProperty(std::string_view property, const std::vector<std::string>& value) override;

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

    static constexpr int kBarHeight = 22;     // design pixels
    static constexpr int kLegendHeight = 20;  // design pixels below the bar

  private:
    double total_ = 100;
    std::vector<TCapacityItem> items_;
    bool showLegend_ = true;
    std::string totalDescription_ = "Total";
    std::string freeDescription_ = "Free";
    std::string valueFormat_ = "%.0f";
    TColor freeColor_ = TColor::Rgb(0x4A5365);
};

}  // namespace ui
