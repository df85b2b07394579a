#pragma once
// Borderless container filled with one colour (or transparent with ParentColor), optional caption
// drawn centred in its font (the current-value panels of the charts use that).
#include "ui/control.h"

namespace ui {

class TPanel : public TControl {
  public:
    explicit TPanel(core::TComponent* owner);
    std::string ClassName() const override { return "TPanel"; }

    TTextAlign Alignment() const { return alignment_; }
    void SetAlignment(TTextAlign a);
    TTextVAlign VerticalAlignment() const { return valign_; }
    void SetVerticalAlignment(TTextVAlign a);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool v);

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    TTextAlign alignment_ = TTextAlign::Center;
    TTextVAlign valign_ = TTextVAlign::Center;
    bool wordWrap_ = false;
};

}  // namespace ui
