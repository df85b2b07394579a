/*
 * Paints a flat page button with a glyph band above a caption band, and keeps the pressed state
 * consistent across a radio group. A click goes through SetDown before the click handler runs, so
 * a handler already sees the new state. SetDown finds the rest of the group among the parent's
 * children, which makes parent and group index together the key of a group.
 */
#include "ui/bmp_button.h"

#include <algorithm>

namespace ui {
namespace {

constexpr TColor kDownColor = kAccentColor;
constexpr TColor kHoverColor = TColor::Rgb(0x3E4759);

}  // namespace

TBmpButton::TBmpButton(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetCursor(TCursor::HandPoint);
    SetFont(TFontSpec{"Segoe UI", 16, false, kWhite});
}

void TBmpButton::SetDown(bool down) {
    if (down == down_) {
        return;
    }
    // In a radio group one button is always down: raising the down one by hand is refused.
    if (!down && groupIndex_ != 0) {
        return;
    }
    down_ = down;
    // The others are raised by writing their field directly, because SetDown(false) is refused for
    // a button in a group. Each one changed needs its own repaint.
    if (down_ && groupIndex_ != 0 && Parent() != nullptr) {
        for (TControl* sibling : Parent()->Controls()) {
            auto* other = dynamic_cast<TBmpButton*>(sibling);
            if (other != nullptr && other != this && other->groupIndex_ == groupIndex_ && other->down_) {
                other->down_ = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void TBmpButton::SetMargin(int deviceMargin) {
    margin_ = std::max(deviceMargin, 0);
    Invalidate();
}

void TBmpButton::SetGlyph(TGlyphKind g) {
    glyph_ = g;
    Invalidate();
}

void TBmpButton::Click() {
    // A button outside a group does not toggle on a click; its state changes only through SetDown.
    if (groupIndex_ != 0) {
        SetDown(true);
    }
    TControl::Click();
}

void TBmpButton::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect& b = ctx.bounds;
    const float radius = ctx.ScaleF(6);
    if (down_) {
        canvas.FillRoundRect(b, radius, kDownColor);
    } else if (Hovered()) {
        canvas.FillRoundRect(b, radius, kHoverColor);
    } else if (!ParentColor()) {
        canvas.FillRoundRect(b, radius, Color());
    }
    // The margin is in device pixels and is not scaled here. With 58 at 96 DPI the glyph gets
    // min(46, 52) = 46 pixels and starts (58 - 46) / 2 + 2 = 8 below the top edge. A margin of 6
    // or less leaves size 0 and no glyph.
    const int margin = std::min(margin_, b.Height());
    // Glyph centred in the band above the caption, caption centred in the band below.
    const int glyphSize = std::min(ctx.Scale(46), std::max(margin - ctx.Scale(6), 0));
    const int glyphTop = b.top + (margin - glyphSize) / 2 + ctx.Scale(2);
    const int glyphLeft = b.left + (b.Width() - glyphSize) / 2;
    const TRect glyphArea{glyphLeft, glyphTop, glyphLeft + glyphSize, glyphTop + glyphSize};
    const TColor stroke = down_ ? kDarkTextColor : kWhite;
    const TColor accent = down_ ? kWhite : kAccentColor;
    if (glyphSize > 0) {
        DrawGlyph(canvas, glyph_, glyphArea, ctx.dpi, stroke, accent);
    }
    const TRect captionArea{b.left, b.top + margin, b.right, b.bottom - ctx.Scale(4)};
    if (!Caption().empty() && captionArea.Height() > 0) {
        canvas.Text(captionArea, Caption(), ctx.ScaleFont(Font()), TTextAlign::Center, TTextVAlign::Center);
    }
}

}  // namespace ui
