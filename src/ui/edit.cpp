/*
 * Keeps a line of text in the control's caption, with a selection counted in characters rather
 * than bytes. Typed keys pass through the OnKeyPress filter and then InsertText, which rebuilds
 * the text around the selection and hands it to SetText. SetText is where program changes,
 * insertions and the host's own edits meet: it cuts to the limit, pulls the selection back into
 * range and raises OnChange.
 */
#include "ui/edit.h"

#include <utility>

#include "core/text.h"
#include "ui/form.h"

namespace ui {

TEdit::TEdit(core::TComponent* owner) : TControl(owner) {
    SetTabStop(true);
    SetColor(kWhite);
    SetFont(TFontSpec{"Segoe UI", 13, false, TColor::Rgb(0x000000)});
}

std::string TEdit::Limited(std::string_view text) const {
    return maxLength_ > 0 && core::CharCount(text) > maxLength_ ? core::CharPrefix(text, maxLength_)
                                                                : std::string(text);
}

void TEdit::SetText(std::string_view text) {
    const std::string limited = Limited(text);
    // Compared after the cut and before the caption is replaced: with a limit of 3, setting "abcd"
    // over "abc" raises no OnChange.
    const bool changed = limited != Caption();
    SetCaption(limited);
    const std::size_t length = core::CharCount(limited);
    // The selection is clamped before OnChange runs, so the handler finds it within the new text.
    if (selStart_ > length) {
        selStart_ = length;
    }
    if (selStart_ + selLength_ > length) {
        selLength_ = length - selStart_;
    }
    if (changed && OnChange) {
        OnChange(*this);
    }
}

void TEdit::SetSelection(std::size_t start, std::size_t length) {
    const std::size_t total = core::CharCount(Text());
    selStart_ = start < total ? start : total;
    selLength_ = selStart_ + length <= total ? length : total - selStart_;
}

void TEdit::SelectAll() {
    SetSelection(0, core::CharCount(Text()));
}

void TEdit::SetFocus() {
    if (TForm* form = Form()) {
        form->SetFocusedControl(this);
    }
}

std::string TEdit::FilterKey(std::string key) {
    if (OnKeyPress) {
        OnKeyPress(*this, key);
    }
    return key;
}

bool TEdit::KeyPress(std::string key) {
    key = FilterKey(std::move(key));
    if (key.empty()) {
        return false;
    }
    if (key == "\b") {
        // With nothing selected, Backspace selects the character before the caret and the empty
        // insertion removes it: "abc" with the caret at 2 becomes "ac" with the caret at 1. At
        // position 0 nothing changes, yet the key counts as handled.
        if (selLength_ == 0 && selStart_ > 0) {
            SetSelection(selStart_ - 1, 1);
        }
        InsertText("");
        return true;
    }
    InsertText(key);
    return true;
}

void TEdit::InsertText(std::string_view text) {
    const std::string before = core::CharPrefix(Text(), selStart_);
    const std::string after = core::CharSuffixFrom(Text(), selStart_ + selLength_);
    std::string inserted(text);
    if (maxLength_ > 0) {
        // Selected characters free their room: "abcd" with "bc" selected and a limit of 5 leaves
        // room for 3. The comparison keeps the unsigned subtraction from wrapping when the text
        // already fills or exceeds the limit.
        const std::size_t room = core::CharCount(before) + core::CharCount(after) < maxLength_
                                     ? maxLength_ - core::CharCount(before) - core::CharCount(after)
                                     : 0;
        inserted = core::CharPrefix(inserted, room);
    }
    const std::size_t caret = core::CharCount(before) + core::CharCount(inserted);
    // Set ahead of SetText so that an OnChange handler sees the caret behind the inserted text.
    selStart_ = caret;
    selLength_ = 0;
    SetText(before + inserted + after);
    // Applied again after OnChange: this overrides a selection made by the handler and clamps the
    // caret if the handler shortened the text.
    SetSelection(caret, 0);
}

void TEdit::HostTextChanged(std::string_view text) {
    SetText(text);
}

void TEdit::Exit() {
    if (OnExit) {
        OnExit(*this);
    }
}

void TEdit::Paint(ICanvas& canvas, const TPaintContext& ctx) {
    // The system control covers this area on screen; the drawing serves screenshots of the model.
    TControl::Paint(canvas, ctx);
    TRect inner = ctx.bounds;
    inner.left += ctx.Scale(4);
    canvas.Text(inner, Text(), ctx.ScaleFont(Font()), TTextAlign::Left, TTextVAlign::Center, false);
}

std::optional<std::string> TEdit::GetStringProperty(std::string_view property) const {
    if (property == "Text") {
        return Text();
    }
    return TControl::GetStringProperty(property);
}

bool TEdit::SetStringProperty(std::string_view property, std::string_view value) {
    if (property == "Text") {
        SetText(value);
        return true;
    }
    return TControl::SetStringProperty(property, value);
}

}  // namespace ui
