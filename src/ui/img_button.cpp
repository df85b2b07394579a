/*
 * Paints a flat button whose background depends on the hover state and whose glyph is centred on
 * top; entering and leaving with the mouse request the repaint.
 */
#include "ui/img_button.h"

#include <algorithm>

namespace ui {

TImgButton::TImgButton(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetCursor(TCursor::HandPoint);
}

void TImgButton::SetGlyph(TGlyphKind g) {
    glyph_ = g;
    Invalidate();
}

void TImgButton::MouseEnter() {
    Invalidate();
    TControl::MouseEnter();
}

void TImgButton::MouseLeave() {
    Invalidate();
    TControl::MouseLeave();
}

void TImgButton::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect& b = ctx.bounds;
    if (Hovered()) {
        // The close button turns red like the system's own caption button.
        const TColor back = glyph_ == TGlyphKind::Close ? TColor::Rgb(0xE81123) : hoverColor_;
        canvas.FillRoundRect(b, ctx.ScaleF(3), back);
    } else if (!ParentColor()) {
        canvas.FillRect(b, Color());
    }
    // A 30 x 20 button with a scaled margin of 3 gets a 17-pixel glyph at offset (6, 1). A button
    // too small for a glyph still shows its background.
    const int size = std::min(b.Width(), b.Height()) - ctx.Scale(3);
    if (size <= 0) {
        return;
    }
    const int left = b.left + (b.Width() - size) / 2;
    const int top = b.top + (b.Height() - size) / 2;
    DrawGlyph(canvas, glyph_, TRect{left, top, left + size, top + size}, ctx.dpi, kWhite, kAccentColor);
}

}  // namespace ui
