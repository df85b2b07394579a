#pragma once
// A label whose caption is a left-pointing arrow ("🠔"). The arrow is drawn as a shape in the
// label's font colour and size instead of as a character: many machines have no font that holds
// that character and would show empty boxes. The caption stays the character (automation, copy).
#include <vector>

#include "ui/label.h"

namespace ui {

class TArrowLabel : public TLabel {
  public:
    explicit TArrowLabel(core::TComponent* owner);
    std::string ClassName() const override { return "TArrowLabel"; }

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;
};

// The arrow's outline for a font height in device pixels, its tip at (left, centreY).
std::vector<TPointF> LeftArrowOutline(float left, float centreY, float fontHeight);

}  // namespace ui
