#pragma once
// Small flat button with a vector glyph and a hover highlight (title-bar minimise and close).
#include "ui/control.h"
#include "ui/glyphs.h"

namespace ui {

class TImgButton : public TControl {
  public:
    explicit TImgButton(core::TComponent* owner);
    std::string ClassName() const override { return "TImgButton"; }

    TGlyphKind Glyph() const { return glyph_; }
    void SetGlyph(TGlyphKind g);
    // Background while the mouse is over the button.
    TColor HoverColor() const { return hoverColor_; }
    void SetHoverColor(TColor c) { hoverColor_ = c; }

    void MouseEnter() override;
    void MouseLeave() override;
    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    TGlyphKind glyph_ = TGlyphKind::None;
    TColor hoverColor_ = TColor::Rgb(0x3E4759);
};

}  // namespace ui
