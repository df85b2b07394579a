#pragma once
// Text label: caption in its font colour, horizontal alignment, optional word wrap, optional
// automatic size. Transparent by default (ParentColor).
#include "ui/control.h"

namespace ui {

class TLabel : public TControl {
  public:
    explicit TLabel(core::TComponent* owner);
    std::string ClassName() const override { return "TLabel"; }

    TTextAlign Alignment() const { return alignment_; }
    void SetAlignment(TTextAlign a);
    TTextVAlign Layout() const { return layout_; }
    void SetLayout(TTextVAlign a);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);
    // With AutoSize the label takes the size of its text when painted; a right-aligned label keeps
    // its right edge, others keep their left edge. Without a canvas the design size stays.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);

    // Fits the bounds to the caption using the canvas's text metrics (nothing without AutoSize).
    void AdjustSize(ICanvas& canvas, int dpi);
    void UpdateAutoSize(ICanvas& canvas, int dpi) override { AdjustSize(canvas, dpi); }

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    TTextAlign alignment_ = TTextAlign::Left;
    TTextVAlign layout_ = TTextVAlign::Top;
    bool wordWrap_ = false;
    bool autoSize_ = false;
};

// Click handler body shared by value labels: the caption goes to the clipboard as text.
void CopyCaptionToClipboard(TControl& sender);

}  // namespace ui
