#pragma once
// Indeterminate progress: a row of dots in the accent colour that says "working" without a
// percentage. While shown it moves itself on a timer of its form; it stops when it or one of its
// parents is hidden, and starts again when it is shown.
#include "ui/control.h"

namespace ui {

class TMarquee : public TControl {
  public:
    explicit TMarquee(core::TComponent* owner);
    ~TMarquee() override;
    std::string ClassName() const override { return "TMarquee"; }

    static constexpr int kDotCount = 5;
    static constexpr int kIntervalMs = 30;
    int Position() const { return position_; }
    void Step();
    // The animation timer runs.
    bool Animating() const { return timerForm_ != nullptr; }

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  protected:
    void VisibleChanged() override;

  private:
    void StartAnimation();
    void StopAnimation();
    void Tick();

    TForm* timerForm_ = nullptr;
    int timer_ = 0;
    int position_ = 40;  // 0..99: where the leading dot stands, in per cent of the width
};

}  // namespace ui
