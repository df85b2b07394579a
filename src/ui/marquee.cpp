#include "ui/marquee.h"

#include <algorithm>

#include "ui/form.h"

namespace ui {

TMarquee::TMarquee(core::TComponent* owner) : TControl(owner) {
    SetParentColor(true);
    SetColor(kAccentColor);
    SetVisible(false);
}

TMarquee::~TMarquee() {
    StopAnimation();
}

void TMarquee::VisibleChanged() {
    if (Visible()) {
        StartAnimation();
    } else {
        StopAnimation();
    }
}

void TMarquee::StartAnimation() {
    TForm* form = Form();
    if (timerForm_ != nullptr || form == nullptr || !Showing()) {
        return;
    }
    timerForm_ = form;
    timer_ = form->StartTimer(kIntervalMs, [this] { Tick(); });
}

void TMarquee::StopAnimation() {
    // While the form itself is being destroyed Form() no longer finds it, and its timers go with it.
    if (timerForm_ != nullptr && Form() == timerForm_) {
        timerForm_->StopTimer(timer_);
    }
    timerForm_ = nullptr;
    timer_ = 0;
}

void TMarquee::Tick() {
    // A parent was hidden (the popup closed): nothing to show, so nothing to move.
    if (!Showing()) {
        StopAnimation();
        return;
    }
    Step();
}

void TMarquee::Step() {
    position_ = (position_ + 3) % 100;
    Invalidate();
}

void TMarquee::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    // Painted means on screen: a marquee whose timer ended while a parent was hidden moves again.
    StartAnimation();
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
