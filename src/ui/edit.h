#pragma once
// Single-line text input. The window host places a system edit control over it, so caret,
// selection, clipboard and input methods are the system's; this model holds the text (its
// caption), the limits and the events the host raises. Without a host (tests) KeyPress and
// InsertText edit the model the way the system control would.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ui/control.h"

namespace ui {

class TEdit : public TControl {
  public:
    // A typed character (UTF-8 of one character, or "\b" for Backspace); clearing it drops the key.
    using TKeyPressEvent = std::function<void(TControl& sender, std::string& key)>;

    explicit TEdit(core::TComponent* owner);
    std::string ClassName() const override { return "TEdit"; }

    const std::string& Text() const { return Caption(); }
    // Program change: raises OnChange like a user's edit.
    void SetText(std::string_view text);
    // At most this many characters (0: no limit); longer input is cut.
    std::size_t MaxLength() const { return maxLength_; }
    void SetMaxLength(std::size_t length) { maxLength_ = length; }

    // Selection in characters; the host mirrors it into the system control.
    std::size_t SelStart() const { return selStart_; }
    std::size_t SelLength() const { return selLength_; }
    void SetSelection(std::size_t start, std::size_t length);
    void SelectAll();
    // Focuses the control (through the form) and asks the host to put the keyboard there.
    void SetFocus();

    // Host entry points.
    // A character about to be typed, passed through OnKeyPress: the character to insert instead,
    // or an empty string when the handler dropped it.
    std::string FilterKey(std::string key);
    // A character typed into the control: OnKeyPress may drop it; else it replaces the selection.
    bool KeyPress(std::string key);
    // Text inserted at the selection (paste, input method); cut to MaxLength.
    void InsertText(std::string_view text);
    // The system control's text after an edit it made itself.
    void HostTextChanged(std::string_view text);
    // Focus left the control.
    void Exit();

    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnChange;
    TNotifyEvent OnExit;

    void Paint(ICanvas& canvas, const TPaintContext& ctx) override;
    std::optional<std::string> GetStringProperty(std::string_view property) const override;
    bool SetStringProperty(std::string_view property, std::string_view value) override;

  private:
    std::string Limited(std::string_view text) const;
    std::size_t maxLength_ = 0;
    std::size_t selStart_ = 0;
    std::size_t selLength_ = 0;
};

}  // namespace ui
