#pragma once
// A label that shows one inventory value: it copies its text when clicked, takes the focus with Tab
// (Enter or Ctrl+C then copy too) and never cuts its text silently. A single-line label that is too
// narrow ends its text in "…"; a wrapping label wraps into at most Lines lines and ends the last one
// in "…" when there is more. A cut label's hint is the whole text.
#include <string>

#include "ui/label.h"
#include "ui/text_fit.h"

namespace ui {

class TValueLabel : public TLabel {
  public:
    explicit TValueLabel(core::TComponent* owner);
    std::string ClassName() const override { return "TLabel"; }

    // Lines a wrapping label shows (1 for a single-line label).
    int Lines() const { return lines_; }
    void SetLines(int lines);

    // The text as the label shows it at a DPI with a canvas's metrics, one entry per line.
    TFittedText Fit(ICanvas& canvas, int dpi) const;
    // Whether the last paint had to leave something out.
    bool Cut() const { return cut_; }

    std::string HintText() const override;
    // The value's title label: its caption, in the current language, is the accessible name.
    void SetTitleLabel(const TControl* title) { title_ = title; }
    std::string AccessibleName() const override;
    bool KeyDown(int key, bool ctrl) override;
    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    const TControl* title_ = nullptr;
    int lines_ = 1;
    bool cut_ = false;
};

}  // namespace ui
