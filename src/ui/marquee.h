#pragma once
// Indeterminate progress: a row of dots in the accent colour that says "working" without a
// percentage. Each Step() moves the dots on; the owner calls it while the work runs.
#include "ui/control.h"

namespace ui {

class TMarquee : public TControl {
  public:
    explicit TMarquee(core::TComponent* owner);
    std::string ClassName() const override { return "TMarquee"; }

    static constexpr int kDotCount = 5;
    int Position() const { return position_; }
    void Step();

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    int position_ = 40;  // 0..99: where the leading dot stands, in per cent of the width
};

}  // namespace ui
