#pragma once
// Popup panel shown above the window's other controls: a header band with a caption and the
// content below it (the content is an ordinary child control placed under the header).
#include "ui/control.h"

namespace ui {

class TSmoothPopup : public TControl {
  public:
    explicit TSmoothPopup(core::TComponent* owner);
    std::string ClassName() const override { return "TSmoothPopup"; }

    const std::string& HeaderCaption() const { return headerCaption_; }
    void SetHeaderCaption(std::string_view caption);
    // Height of the header band in design pixels; content starts below it.
    static constexpr int kHeaderHeight = 32;

    // Opens the popup with its top-left corner at a point of the form's client area (design
    // pixels) in front of every other control.
    void PopupAt(int left, int top);
    void ClosePopup() { Hide(); }
    bool IsOpen() const { return Visible(); }

    // "HeaderCaption" besides the control's own properties.
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;

  private:
    std::string headerCaption_;
};

}  // namespace ui
