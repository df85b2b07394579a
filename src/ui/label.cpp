/*
 * Draws a caption over the control's background and can fit the bounds to the text. The setters
 * store a value and request a repaint; measuring waits for AdjustSize, which needs a canvas.
 */
#include "ui/label.h"

#include "ui/form.h"

namespace ui {

TLabel::TLabel(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetFont(TFontSpec{"Segoe UI", 13, false, kWhite});
}

void TLabel::SetAlignment(TTextAlign a) {
    alignment_ = a;
    Invalidate();
}

void TLabel::SetLayout(TTextVAlign a) {
    layout_ = a;
    Invalidate();
}

void TLabel::SetWordWrap(bool v) {
    wordWrap_ = v;
    Invalidate();
}

void TLabel::SetAutoSize(bool v) {
    autoSize_ = v;
    Invalidate();
}

void TLabel::AdjustSize(ICanvas& canvas, int dpi) {
    if (!autoSize_ || wordWrap_) {
        return;
    }
    int w = 0, h = 0;
    // Measures with the font at device size, then converts the result back, because bounds are
    // kept in design pixels.
    TFontSpec font = Font();
    font.heightPx = ScaleDpi(font.heightPx, dpi);
    canvas.MeasureText(Caption(), font, w, h);
    // Round up so the text is never clipped by the way back to design pixels.
    const int designW = UnscaleDpi(w + ScaleDpi(1, dpi) - 1, dpi);
    const int designH = UnscaleDpi(h + ScaleDpi(1, dpi) - 1, dpi);
    // An unchanged size leaves the bounds untouched, so repeated calls settle.
    if (designW == Width() && designH == Height()) {
        return;
    }
    // With left 100 and width 50, a new width of 30 moves left to 120 and keeps the right edge at
    // 150.
    const int left = alignment_ == TTextAlign::Right ? Left() + Width() - designW : Left();
    SetBounds(left, Top(), designW, designH);
}

void TLabel::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    TControl::Paint(canvas, ctx);
    if (!Caption().empty()) {
        canvas.Text(ctx.bounds, Caption(), ctx.ScaleFont(Font()), alignment_, layout_, wordWrap_);
    }
}

void CopyCaptionToClipboard(TControl& sender) {
    // A control without a form copies nothing.
    if (TForm* form = sender.Form()) {
        form->CopyToClipboard(sender.Caption());
    }
}

}  // namespace ui
