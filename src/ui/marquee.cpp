#include "ui/marquee.h"

#include <algorithm>

namespace ui {

TMarquee::TMarquee(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetColor(kAccentColor);
    SetVisible(false);
}

void TMarquee::Step() {
    position_ = (position_ + 3) % 100;
    Invalidate();
}

void TMarquee::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    const TRect& b = ctx.bounds;
    const int dot = std::max(2, std::min(b.Height(), ctx.Scale(6)));
    const int spacing = dot * 2;
    const int top = b.top + (b.Height() - dot) / 2;
    // The group of dots moves left to right across the control and wraps around.
    const int travel = b.Width() + kDotCount * spacing;
    const int lead = b.left + position_ * travel / 100;
    canvas.PushClip(b);
    for (int i = 0; i < kDotCount; ++i) {
        const int left = lead - i * spacing;
        if (left + dot <= b.left || left >= b.right) {
            continue;
        }
        canvas.FillEllipse(TRect{left, top, left + dot, top + dot}, Color());
    }
    canvas.PopClip();
}

}  // namespace ui
