/*
 * Draws a panel with a header band and opens it at a given point. The popup starts hidden; PopupAt
 * moves it, raises it and shows it, keeping the size it already has, so the size must be set
 * separately. The caption can be set directly or by property name, and both ways end in
 * SetHeaderCaption, which requests the repaint.
 */
#include "ui/smooth_popup.h"

namespace ui {

TSmoothPopup::TSmoothPopup(core::TComponent* owner) : TControl(owner) {
    SetColor(kPanelColor);
    SetFont(TFontSpec{"Segoe UI", 15, true, kDarkTextColor});
    SetVisible(false);
}

void TSmoothPopup::SetHeaderCaption(std::string_view caption) {
    headerCaption_ = std::string(caption);
    Invalidate();
}

void TSmoothPopup::PopupAt(int left, int top) {
    SetBounds(left, top, Width(), Height());
    BringToFront();
    Show();
}

std::optional<std::string> TSmoothPopup::GetStringProperty(std::string_view property) const {
    // The name must match exactly, including case; other names go to the base class.
    if (property == "HeaderCaption") {
        return headerCaption_;
    }
    return TControl::GetStringProperty(property);
}

bool TSmoothPopup::SetStringProperty(std::string_view property, std::string_view value) {
    if (property == "HeaderCaption") {
        SetHeaderCaption(value);
        return true;
    }
    return TControl::SetStringProperty(property, value);
}

// Later fills cover earlier ones, so the border comes last: drawn before the background or header
// it would be painted over.
void TSmoothPopup::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect& b = ctx.bounds;
    canvas.FillRect(b, Color());
    const TRect header{b.left, b.top, b.right, b.top + ctx.Scale(kHeaderHeight)};
    canvas.FillRect(header, kAccentColor);
    const TRect text{header.left + ctx.Scale(12), header.top, header.right - ctx.Scale(12), header.bottom};
    canvas.Text(text, headerCaption_, ctx.ScaleFont(Font()), TTextAlign::Left, TTextVAlign::Center);
    // The border as four filled edges: a thin pen would put the right and bottom edges outside.
    const int edge = ctx.Scale(1);
    canvas.FillRect({b.left, b.top, b.left + edge, b.bottom}, kAccentColor);
    canvas.FillRect({b.right - edge, b.top, b.right, b.bottom}, kAccentColor);
    canvas.FillRect({b.left, b.bottom - edge, b.right, b.bottom}, kAccentColor);
}

}  // namespace ui
