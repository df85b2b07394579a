#include "ui/arrow_label.h"

namespace ui {

TArrowLabel::TArrowLabel(core::TComponent* owner) : TLabel(owner) {}

std::vector<TPointF> LeftArrowOutline(float left, float centreY, float fontHeight) {
    // Proportions of the character in common symbol fonts: about one em wide, a triangular head of
    // two fifths of the width, a shaft an eighth of the height thick.
    const float width = fontHeight;
    const float head = fontHeight * 0.42f;
    const float halfHead = fontHeight * 0.32f;
    const float halfShaft = fontHeight * 0.07f;
    return {
        {left, centreY},
        {left + head, centreY - halfHead},
        {left + head, centreY - halfShaft},
        {left + width, centreY - halfShaft},
        {left + width, centreY + halfShaft},
        {left + head, centreY + halfShaft},
        {left + head, centreY + halfHead},
    };
}

void TArrowLabel::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    TControl::Paint(canvas, ctx);  // background, as any label
    const TFontSpec font = ctx.ScaleFont(Font());
    const auto height = static_cast<float>(font.heightPx);
    // Where a character of this font has its middle: a little below half of the line's height.
    const float centreY = static_cast<float>(ctx.bounds.top) + height * 0.72f;
    const float left = static_cast<float>(ctx.bounds.left) + height * 0.08f;
    canvas.FillPolygon(LeftArrowOutline(left, centreY, height), font.color);
}

}  // namespace ui
