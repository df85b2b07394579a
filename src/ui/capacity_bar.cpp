/*
 * Draws a total as a bar filled from the left by item values, with an optional legend row below.
 * Setters store a value and request a repaint; the shares, the free part and the texts are worked
 * out anew from the stored values when asked for. Values that are not finite or not positive take
 * no room in the bar, and a sum above the total is cut at the total. LegendTexts fixes the order
 * items, free part, total, and Paint depends on that order to match swatches with texts.
 */
#include "ui/capacity_bar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

TCapacityBar::TCapacityBar(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetFont(TFontSpec{"Segoe UI", 13, false, kWhite});
}

void TCapacityBar::SetTotalCapacity(double total) {
    total_ = total;
    Invalidate();
}

// An index out of range changes nothing and causes no repaint. Changes made through the mutable
// Items() list do not repaint by themselves, which this setter does.
void TCapacityBar::SetItemValue(std::size_t index, double value) {
    if (index < items_.size()) {
        items_[index].Value = value;
        Invalidate();
    }
}

void TCapacityBar::SetShowLegend(bool v) {
    showLegend_ = v;
    Invalidate();
}

void TCapacityBar::SetTotalDescription(std::string_view text) {
    totalDescription_ = std::string(text);
    Invalidate();
}

void TCapacityBar::SetFreeDescription(std::string_view text) {
    freeDescription_ = std::string(text);
    Invalidate();
}

void TCapacityBar::SetValueFormat(std::string_view format) {
    valueFormat_ = std::string(format);
    Invalidate();
}

void TCapacityBar::SetFreeColor(TColor c) {
    freeColor_ = c;
    Invalidate();
}

double TCapacityBar::UsedValue() const {
    double used = 0;
    for (const TCapacityItem& item : items_) {
        // A NaN would spread through the whole sum and a negative value would cancel out other
        // items, so both are left out. With a total of 100, items of 70, -20 and 50 add up to 120
        // and give 100.
        if (std::isfinite(item.Value) && item.Value > 0) {
            used += item.Value;
        }
    }
    const double total = std::isfinite(total_) && total_ > 0 ? total_ : 0;
    return std::min(used, total);
}

double TCapacityBar::FreeValue() const {
    const double total = std::isfinite(total_) && total_ > 0 ? total_ : 0;
    return std::max(total - UsedValue(), 0.0);
}

std::string TCapacityBar::FormatValue(double value) const {
    // The pattern comes from the program, never from outside; only one double conversion is used.
    char buffer[64];
    // snprintf returns the length the full text would have, which can exceed the buffer, so the
    // length is cut to the 63 characters that fit before the terminator. An error or an empty
    // result gives an empty string.
    const int n = std::snprintf(buffer, sizeof(buffer), valueFormat_.c_str(), value);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(std::min<int>(n, sizeof(buffer) - 1)))
                 : std::string();
}

std::vector<std::string> TCapacityBar::LegendTexts() const {
    std::vector<std::string> texts;
    for (const TCapacityItem& item : items_) {
        texts.push_back(item.Description + ": " + FormatValue(item.Value));
    }
    texts.push_back(freeDescription_ + ": " + FormatValue(FreeValue()));
    texts.push_back(totalDescription_ + ": " + FormatValue(total_));
    return texts;
}

// Names are compared exactly here; one that does not match goes to the base class. The setter
// below accepts the same two names, so both must change together.
std::optional<std::string> TCapacityBar::GetStringProperty(std::string_view property) const {
    if (property == "CapacityDescription") {
        return totalDescription_;
    }
    if (property == "FreeDescription") {
        return freeDescription_;
    }
    return TControl::GetStringProperty(property);
}

bool TCapacityBar::SetStringProperty(std::string_view property, std::string_view value) {
    if (property == "CapacityDescription") {
        SetTotalDescription(value);
        return true;
    }
    if (property == "FreeDescription") {
        SetFreeDescription(value);
        return true;
    }
    return TControl::SetStringProperty(property, value);
}

std::optional<std::vector<std::string>> TCapacityBar::GetStringsProperty(std::string_view property) const {
    if (property == "ItemDescriptions") {
        std::vector<std::string> lines;
        for (const TCapacityItem& item : items_) {
            lines.push_back(item.Description);
        }
        return lines;
    }
    return TControl::GetStringsProperty(property);
}

bool TCapacityBar::SetStringsProperty(std::string_view property, const std::vector<std::string>& value) {
    if (property == "ItemDescriptions") {
        // Lines beyond the items are ignored; items beyond the lines keep their description.
        for (std::size_t i = 0; i < items_.size() && i < value.size(); ++i) {
            items_[i].Description = value[i];
        }
        Invalidate();
        return true;
    }
    return TControl::SetStringsProperty(property, value);
}

void TCapacityBar::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    TControl::Paint(canvas, ctx);
    const int width = Width();
    const TRect bar = ctx.Map({0, 0, width, kBarHeight});
    const float radius = ctx.ScaleF(4);
    // The whole bar is first filled with the free colour; the items are painted over it, and what
    // they leave uncovered is the free part.
    canvas.FillRoundRect(bar, radius, freeColor_);

    // Items side by side from the left, each as wide as its share of the total.
    const double total = std::isfinite(total_) && total_ > 0 ? total_ : 0;
    if (total > 0) {
        int left = bar.left;
        double sum = 0;
        for (const TCapacityItem& item : items_) {
            if (!std::isfinite(item.Value) || item.Value <= 0) {
                continue;
            }
            // Each right edge comes from the running sum, not from the item's own width, so
            // rounding errors do not add up. With a total of 100 and a bar 200 pixels wide, items
            // of 30 and 50 end at 60 and 160. Once the sum reaches the total, later items have no
            // width left.
            sum = std::min(sum + item.Value, total);
            const int right = bar.left + static_cast<int>(std::lround(sum / total * bar.Width()));
            // An item too small to reach the next pixel is not drawn, but its value stays in the
            // sum and counts towards the following edge.
            if (right > left) {
                canvas.FillRoundRect({left, bar.top, right, bar.bottom}, radius, item.Color);
            }
            left = right;
        }
    }
    if (!showLegend_) {
        return;
    }

    // Legend: a swatch and text per item and for the free part, the total at the right end.
    const TFontSpec font = ctx.ScaleFont(Font());
    const std::vector<std::string> texts = LegendTexts();
    const int top = kBarHeight + 6;
    int x = 0;
    // Stops before the last text, the total, which is drawn separately. The index just past the
    // items is the free part and takes the free colour.
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) {
        const TColor swatch = i < items_.size() ? items_[i].Color : freeColor_;
        canvas.FillRect(ctx.Map({x, top + 4, x + 10, top + 14}), swatch);
        int textWidth = 0, textHeight = 0;
        canvas.MeasureText(texts[i], font, textWidth, textHeight);
        const TRect area = ctx.Map({x + 14, top, width, top + kLegendHeight - 2});
        canvas.Text(area, texts[i], font, TTextAlign::Left, TTextVAlign::Top);
        // Device width of the text back in design pixels, plus a gap.
        x += 14 + textWidth * kDesignDpi / std::max(ctx.dpi, 1) + 18;
    }
    // The total gets only the room to the right of the last entry, aligned to the control's right
    // edge.
    canvas.Text(ctx.Map({x, top, width, top + kLegendHeight - 2}), texts.back(), font, TTextAlign::Right,
                TTextVAlign::Top);
}

}  // namespace ui
