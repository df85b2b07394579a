#pragma once
// Page button: glyph above the caption, flat. Buttons with the same non-zero GroupIndex under the same
// parent form a radio group: a click puts the clicked one down and the others up.
#include "ui/control.h"
#include "ui/glyphs.h"

namespace ui {

class TBmpButton : public TControl {
  public:
    explicit TBmpButton(core::TComponent* owner);
    std::string ClassName() const override { return "TBmpButton"; }

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int g) { groupIndex_ = g; }
    bool Down() const { return down_; }
    // Setting Down in a group raises the other buttons of the group.
    void SetDown(bool down);

    // Device pixels from the top edge to the caption band; the glyph is centred in the band above.
    // Kept in device pixels: the owner rescales it when the DPI changes.
    int Margin() const { return margin_; }
    void SetMargin(int deviceMargin);

    TGlyphKind Glyph() const { return glyph_; }
    void SetGlyph(TGlyphKind g);

    // The caption colour is the font colour.
    TColor CaptionColor() const { return Font().color; }
    void SetCaptionColor(TColor c) { SetFontColor(c); }

    void Click() override;
    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    int groupIndex_ = 0;
    bool down_ = false;
    int margin_ = 58;
    TGlyphKind glyph_ = TGlyphKind::None;
};

}  // namespace ui
