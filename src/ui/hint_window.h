#pragma once
// Style of the hint bubbles the host shows for controls with ShowHint: colours and font. Not a
// control; the form points to it (TForm::SetHintWindow).
#include "core/component.h"
#include "ui/canvas.h"
#include "ui/control.h"

namespace ui {

class THintWindow : public core::TComponent {
  public:
    explicit THintWindow(core::TComponent* owner);
    std::string ClassName() const override { return "THintWindow"; }

    TColor Color() const { return color_; }
    void SetColor(TColor c) { color_ = c; }
    TColor TextColor() const { return textColor_; }
    void SetTextColor(TColor c) { textColor_ = c; }
    const std::string& FontName() const { return fontName_; }
    void SetFontName(std::string name) { fontName_ = std::move(name); }
    // Font height in device pixels; the owner rescales it when the DPI changes.
    int FontHeight() const { return fontHeight_; }
    void SetFontHeight(int deviceHeight) { fontHeight_ = deviceHeight; }

    TFontSpec DeviceFont() const { return TFontSpec{fontName_, fontHeight_, false, textColor_}; }

  private:
    TColor color_ = kAccentColor;
    TColor textColor_ = kDarkTextColor;
    std::string fontName_ = "Segoe UI";
    int fontHeight_ = 13;
};

}  // namespace ui
