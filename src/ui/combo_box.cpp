/*
 * Keeps a list of texts and one selected index, shows the selection in a box and lets the host's
 * popup menu change it. The index is either -1 or valid for the current list, and Text() indexes
 * without a further check on the strength of that. Program changes go through SetItemIndex or
 * SetItems and stay silent; only a choice made in Click raises OnChange.
 */
#include "ui/combo_box.h"

#include <algorithm>

#include "core/text.h"
#include "ui/form.h"
#include "ui/glyphs.h"

namespace ui {

TComboBox::TComboBox(core::TComponent* owner) : TControl(owner) {
    SetColor(TColor::Rgb(0x2C3340));
    SetCursor(TCursor::HandPoint);
    SetFont(TFontSpec{"Segoe UI", 13, false, kWhite});
}

void TComboBox::SetItems(std::vector<std::string> items) {
    items_ = std::move(items);
    // The selection is kept by position, not by text: index 1 stays 1 even if another text now
    // stands there. An index beyond a shorter list is dropped, since Text() would otherwise read
    // past the end.
    if (itemIndex_ >= static_cast<int>(items_.size())) {
        itemIndex_ = -1;
    }
    Invalidate();
}

void TComboBox::AddItem(std::string_view text) {
    items_.emplace_back(text);
    Invalidate();
}

void TComboBox::Clear() {
    items_.clear();
    itemIndex_ = -1;
    Invalidate();
}

void TComboBox::SetItemIndex(int index) {
    // An index out of range clears the selection instead of being clamped to the nearest item.
    itemIndex_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1;
    Invalidate();
}

std::string TComboBox::Text() const {
    return itemIndex_ >= 0 ? items_[static_cast<std::size_t>(itemIndex_)] : "";
}

std::optional<std::string> TComboBox::GetStringProperty(std::string_view property) const {
    if (core::SameText(property, "Text")) {
        return Text();
    }
    return TControl::GetStringProperty(property);
}

bool TComboBox::SetStringProperty(std::string_view property, std::string_view value) {
    if (core::SameText(property, "Text")) {
        // Selects the item with that text, when there is one.
        const auto it = std::find(items_.begin(), items_.end(), value);
        SetItemIndex(it == items_.end() ? -1 : static_cast<int>(it - items_.begin()));
        return true;
    }
    return TControl::SetStringProperty(property, value);
}

std::optional<std::vector<std::string>> TComboBox::GetStringsProperty(std::string_view property) const {
    if (core::SameText(property, "Items")) {
        return items_;
    }
    return TControl::GetStringsProperty(property);
}

bool TComboBox::SetStringsProperty(std::string_view property, const std::vector<std::string>& value) {
    if (core::SameText(property, "Items")) {
        // Translating the items keeps the selection.
        const int keep = itemIndex_;
        SetItems(value);
        SetItemIndex(keep);
        return true;
    }
    return TControl::SetStringsProperty(property, value);
}

void TComboBox::Click() {
    TForm* form = Form();
    // The menu needs a form with a host, and an empty list opens none. The base click at the end
    // still runs in these cases.
    if (form != nullptr && form->Host() != nullptr && !items_.empty()) {
        // The menu is placed at the lower left corner of the box, in device pixels of the client
        // area.
        const TRect r = DeviceRect(form->Dpi());
        const int chosen = form->Host()->ShowPopupMenu(items_, r.left, r.bottom);
        // A negative result leaves the selection alone. Picking the item already selected still
        // raises OnChange, and the index is set first so the handler reads the new choice.
        if (chosen >= 0 && chosen < static_cast<int>(items_.size())) {
            SetItemIndex(chosen);
            if (OnChange) {
                OnChange(*this);
            }
        }
    }
    TControl::Click();
}

void TComboBox::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect& b = ctx.bounds;
    canvas.FillRect(b, Hovered() ? TColor::Rgb(0x3E4759) : Color());
    const int pad = ctx.Scale(8);
    // The right 24 design pixels are kept free of text for the arrow. At 96 DPI, with the right
    // edge at 200, the text ends at 176 and the arrow spans 182 to 190.
    const TRect textArea{b.left + pad, b.top, b.right - ctx.Scale(24), b.bottom};
    canvas.Text(textArea, Text(), ctx.ScaleFont(Font()), TTextAlign::Left, TTextVAlign::Center);
    // Drop-down arrow.
    const float cx = static_cast<float>(b.right) - ctx.ScaleF(14);
    const float cy = static_cast<float>(b.top + b.bottom) / 2.0f;
    const float s = ctx.ScaleF(4);
    canvas.FillPolygon({{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}}, kAccentColor);
}

}  // namespace ui
