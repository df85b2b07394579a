/*
 * Shows a value in one or more lines and remembers whether it had to be shortened. Paint calls
 * Fit, which measures with the canvas, and stores the outcome in cut_; HintText then chooses
 * between the whole caption and the ordinary hint. Until the first paint cut_ is false, so the
 * ordinary hint applies.
 */
#include "ui/value_label.h"

#include "ui/form.h"

namespace ui {

TValueLabel::TValueLabel(core::TComponent* owner) : TLabel(owner) {
    SetCursor(TCursor::HandPoint);
    SetShowHint(true);
    SetTabStop(true);
}

void TValueLabel::SetLines(int lines) {
    lines_ = lines < 1 ? 1 : lines;
    SetWordWrap(lines_ > 1);
}

TFittedText TValueLabel::Fit(ICanvas& canvas, int dpi) const {
    TFontSpec font = Font();
    // Font and width are both in device pixels here; the font must match the one Paint draws with,
    // or the breaks would not suit the drawn text.
    font.heightPx = ScaleDpi(font.heightPx, dpi);
    const TRect r = DeviceRect(dpi);
    return FitText(Caption(), r.Width(), lines_, WordWrap(), [&canvas, &font](std::string_view text) {
        int w = 0, h = 0;
        canvas.MeasureText(text, font, w, h);
        return w;
    });
}

std::string TValueLabel::HintText() const {
    return cut_ ? Caption() : Hint();
}

std::string TValueLabel::AccessibleName() const {
    // The title label is not owned and must outlive its use here.
    return title_ != nullptr ? title_->Caption() : TLabel::AccessibleName();
}

bool TValueLabel::KeyDown(int key, bool ctrl) {
    // Enter works with or without Ctrl, while C needs it.
    if (key == TForm::kKeyReturn || (ctrl && key == TForm::kKeyC)) {
        Click();
        return true;
    }
    return false;
}

void TValueLabel::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    TControl::Paint(canvas, ctx);
    const TFittedText fitted = Fit(canvas, ctx.dpi);
    cut_ = fitted.cut;
    const TFontSpec font = ctx.ScaleFont(Font());
    int w = 0, lineHeight = 0;
    // One height serves all lines, so empty ones take up the same space.
    canvas.MeasureText("Ag", font, w, lineHeight);
    int top = ctx.bounds.top;
    for (const std::string& line : fitted.lines) {
        canvas.Text(TRect{ctx.bounds.left, top, ctx.bounds.right, top + lineHeight}, line, font, Alignment(),
                    TTextVAlign::Top, false);
        top += lineHeight;
    }
    const TForm* form = Form();
    if (Focused() && form != nullptr && form->ShowFocusCues()) {
        canvas.FrameRect(ctx.bounds, kAccentColor, 1.0f);
    }
}

}  // namespace ui
