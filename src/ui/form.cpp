/*
 * Connects a control tree to its host window: requests go out to the host when there is one, and
 * input comes in as device pixels that are unscaled and hit-tested to find the target control.
 * Mouse and key handlers share three raw pointers, for the hovered, pressed and focused control.
 * They are updated before the matching control handlers run, because those handlers may change the
 * tree. ForgetControl must clear them before a control they refer to goes away.
 */
#include "ui/form.h"

#include <algorithm>
#include <vector>

namespace ui {

TForm::TForm(core::TComponent* owner) : TControl(owner) {
    SetColor(kWindowColor);
    SetFont(TFontSpec{"Segoe UI", 13, false, kWhite});
}

TForm::~TForm() {
    hover_ = nullptr;
    pressed_ = nullptr;
    // Timers still registered are stopped through the host, so a host that is set must outlive the
    // form or be detached first.
    if (host_ != nullptr) {
        for (const auto& timer : timers_) {
            host_->StopControlTimer(timer.first);
        }
    }
}

int TForm::StartTimer(int intervalMs, std::function<void()> onTimer) {
    // Incremented before use, so the first id is 1 and 0 can mean "no timer" to callers.
    const int id = ++lastTimer_;
    timers_.emplace(id, std::move(onTimer));
    if (host_ != nullptr) {
        host_->StartControlTimer(id, intervalMs);
    }
    return id;
}

void TForm::StopTimer(int id) {
    // An unknown or already stopped id erases nothing, so the host is not asked to stop it twice.
    if (timers_.erase(id) != 0 && host_ != nullptr) {
        host_->StopControlTimer(id);
    }
}

void TForm::TimerElapsed(int id) {
    // A tick that arrives after StopTimer finds no entry and is ignored.
    const auto it = timers_.find(id);
    if (it != timers_.end()) {
        // A copy: the callback may stop its own timer.
        const std::function<void()> onTimer = it->second;
        onTimer();
    }
}

void TForm::SetDpi(int dpi) {
    if (dpi <= 0 || dpi == dpi_) {
        return;
    }
    const int old = dpi_;
    // Stored before the event so that Scale() in the handler already uses the new DPI; the repaint
    // follows once the handler has adjusted the layout.
    dpi_ = dpi;
    if (OnAfterMonitorDpiChanged) {
        OnAfterMonitorDpiChanged(old, dpi);
    }
    Invalidate();
}

void TForm::InvalidateDevice(const TRect& deviceRect) {
    if (host_ != nullptr) {
        host_->Invalidate(deviceRect);
    }
}

void TForm::CopyToClipboard(std::string_view text) {
    if (host_ != nullptr) {
        host_->SetClipboardText(text);
    }
}

void TForm::Minimize() {
    if (host_ != nullptr) {
        host_->Minimize();
    }
}

void TForm::Terminate() {
    if (host_ != nullptr) {
        host_->Terminate();
    }
}

void TForm::Close() {
    if (host_ != nullptr) {
        host_->Close();
    }
}

void TForm::StartWindowDrag() {
    HandleMouseLeave();  // the system's move loop takes the mouse; no click follows
    if (host_ != nullptr) {
        host_->StartWindowDrag();
    }
}

void TForm::ProcessPendingMessages() {
    if (host_ != nullptr) {
        host_->ProcessPendingMessages();
    }
}

bool TForm::RoundWindowCorners() {
    return host_ != nullptr && host_->RoundWindowCorners();
}

void TForm::PaintAll(ICanvas& canvas) {
    PaintControlTree(*this, canvas, dpi_);
}

TControl* TForm::ControlAtDevice(int x, int y) {
    return ControlAtPos(UnscaleDpi(x, dpi_), UnscaleDpi(y, dpi_));
}

TCursor TForm::CursorAtDevice(int x, int y) {
    TControl* c = ControlAtDevice(x, y);
    return c != nullptr ? c->Cursor() : TCursor::Arrow;
}

void TForm::HandleMouseMove(int x, int y) {
    TControl* now = ControlAtDevice(x, y);
    if (now == hover_) {
        return;
    }
    TControl* old = hover_;
    // Moved before the leave handler runs: if that handler leads to ForgetControl clearing hover_,
    // or to another move, the check below skips the stale enter.
    hover_ = now;
    if (old != nullptr) {
        old->SetHovered(false);
        old->MouseLeave();
    }
    // The leave handler may have changed the tree; only enter a control that is still under the mouse.
    if (hover_ == now && now != nullptr) {
        now->SetHovered(true);
        now->MouseEnter();
    }
}

void TForm::HandleMouseDown(TMouseButton button, int x, int y) {
    // Brings hover_ up to date first, so a press that arrives without a preceding move still
    // reaches the control under the point.
    HandleMouseMove(x, y);
    TControl* target = hover_;
    if (target == nullptr) {
        return;
    }
    if (button == TMouseButton::Left && target->TabStop()) {
        SetFocusedControl(target);
    }
    if (button == TMouseButton::Left) {
        pressed_ = target;
        target->SetPressed(true);
        target->Invalidate();
    }
    // Handlers expect coordinates relative to the control: at 144 DPI, device x 300 is design x
    // 200, which is 50 in a control whose absolute left is 150.
    const TRect r = target->AbsoluteRect();
    target->MouseDown(button, UnscaleDpi(x, dpi_) - r.left, UnscaleDpi(y, dpi_) - r.top);
}

void TForm::HandleMouseUp(TMouseButton button, int x, int y) {
    TControl* target = ControlAtDevice(x, y);
    // Only a left release ends the press; releasing another button leaves pressed_ as it is.
    TControl* pressed = button == TMouseButton::Left ? pressed_ : nullptr;
    // Done before the null check on target, so a release outside the form also ends the pressed
    // look, without a click.
    if (pressed != nullptr) {
        pressed_ = nullptr;
        pressed->SetPressed(false);
        pressed->Invalidate();
    }
    if (target == nullptr) {
        return;
    }
    const TRect r = target->AbsoluteRect();
    target->MouseUp(button, UnscaleDpi(x, dpi_) - r.left, UnscaleDpi(y, dpi_) - r.top);
    // MouseUp may have removed the control; check it is still under the point before clicking.
    if (pressed != nullptr && pressed == target && ControlAtDevice(x, y) == target) {
        target->Click();
    }
}

void TForm::HandleMouseLeave() {
    if (pressed_ != nullptr) {
        pressed_->SetPressed(false);
        pressed_->Invalidate();
        pressed_ = nullptr;
    }
    if (hover_ != nullptr) {
        TControl* old = hover_;
        // Cleared before MouseLeave so that a nested call from the handler does not send the leave
        // a second time.
        hover_ = nullptr;
        old->SetHovered(false);
        old->MouseLeave();
    }
}

void TForm::SetFocusedControl(TControl* control) {
    if (control == focused_) {
        return;
    }
    TControl* old = focused_;
    // Both repaints are requested after the switch, so the old control draws itself unfocused and
    // the new one focused. Passing nullptr drops the focus without a host notification.
    focused_ = control;
    if (old != nullptr) {
        old->Invalidate();
    }
    if (control != nullptr) {
        control->Invalidate();
        if (host_ != nullptr) {
            host_->FocusChanged(control->AccessibleName(), control->Caption(), control->DeviceRect(dpi_));
        }
    }
}

namespace {

void CollectTabStops(TControl& control, std::vector<TControl*>& out) {
    // A hidden or disabled control takes its whole subtree out of the tab order. Otherwise a
    // parent comes before its children, and siblings follow z-order from the bottom.
    if (!control.Visible() || !control.Enabled()) {
        return;
    }
    if (control.TabStop()) {
        out.push_back(&control);
    }
    for (TControl* child : control.Controls()) {
        CollectTabStops(*child, out);
    }
}

}  // namespace

bool TForm::HandleKeyDown(int key, bool ctrl, bool shift) {
    if (key == kKeyTab && !ctrl) {
        std::vector<TControl*> stops;
        CollectTabStops(*this, stops);
        if (stops.empty()) {
            return false;
        }
        const auto it = std::find(stops.begin(), stops.end(), focused_);
        std::size_t next = 0;
        // The focused control may be null, hidden or disabled and so absent from the list; Tab
        // then starts at the first stop and Shift+Tab at the last.
        if (it == stops.end()) {
            next = shift ? stops.size() - 1 : 0;
        } else {
            const std::size_t at = static_cast<std::size_t>(it - stops.begin());
            // Adding the size before subtracting keeps the unsigned index from wrapping: with 3
            // stops, Shift+Tab at 0 gives (0 + 2) % 3 = 2, and Tab at 2 gives 0.
            next = shift ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
        }
        focusCues_ = true;
        SetFocusedControl(stops[next]);
        return true;
    }
    // Focus can stay on a control that was hidden later; Showing() also covers hidden parents, so
    // such a control gets no keys.
    if (focused_ != nullptr && focused_->Showing() && focused_->Enabled()) {
        return focused_->KeyDown(key, ctrl);
    }
    return false;
}

void TForm::VisibleChanged() {
    if (host_ != nullptr) {
        host_->SetWindowVisible(Visible());
    }
}

void TForm::ForgetControl(TControl* control) {
    // Climbs the parent links, so forgetting a container also forgets a hovered, focused or
    // pressed descendant. This needs the links still intact when it is called. A null pointer is
    // inside nothing.
    auto inside = [control](TControl* c) {
        for (; c != nullptr; c = c->Parent()) {
            if (c == control) {
                return true;
            }
        }
        return false;
    };
    // The flags are reset directly, without MouseLeave or a repaint, so no handler runs on a
    // control that is going away.
    if (inside(hover_)) {
        hover_->SetHovered(false);
        hover_ = nullptr;
    }
    if (inside(focused_)) {
        focused_ = nullptr;
    }
    if (inside(pressed_)) {
        pressed_->SetPressed(false);
        pressed_ = nullptr;
    }
}

void TForm::MessageBeep() {
    if (host_ != nullptr) {
        host_->MessageBeep();
    }
}

}  // namespace ui
