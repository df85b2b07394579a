/*
 * Draws a caption over the background painted by TControl; the setters store a text option and
 * request a repaint.
 */
#include "ui/panel.h"

namespace ui {

TPanel::TPanel(core::TComponent* owner) : TControl(owner) {
    SetColor(kPanelColor);
    SetFont(TFontSpec{"Segoe UI", 13, false, kWhite});
}

void TPanel::SetAlignment(TTextAlign a) {
    alignment_ = a;
    Invalidate();
}

void TPanel::SetVerticalAlignment(TTextVAlign a) {
    valign_ = a;
    Invalidate();
}

void TPanel::SetWordWrap(bool v) {
    wordWrap_ = v;
    Invalidate();
}

void TPanel::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    // The base call comes first, or its background would cover the caption.
    TControl::Paint(canvas, ctx);
    if (!Caption().empty()) {
        canvas.Text(ctx.bounds, Caption(), ctx.ScaleFont(Font()), alignment_, valign_, wordWrap_);
    }
}

}  // namespace ui
