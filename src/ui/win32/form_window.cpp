/*
 * Connects a form to its native window in both directions. Calls from the form's controls are
 * passed on to the window, the clipboard, the hint and the modal dialogs, while paint, mouse, key
 * and timer events from the window go into the form's tree. Text fields are backed by system edit
 * controls, which are synchronised on focus changes and after painting. The order of construction
 * and destruction matters, because the form holds a pointer to this object as its host and the
 * automation callback captures it.
 */
#include "ui/win32/form_window.h"

#include "platform/win32/message_loop.h"
#include "ui/hint_window.h"
#include "ui/paint_area.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_dialogs.h"

namespace ui::win32 {
namespace {

// Derives the window's starting values from the form. Width and height are checked separately, so
// a form with only a width of 500 gets 500 by 720.
TWindowOptions OptionsFor(const TForm& form) {
    TWindowOptions options;
    options.designWidth = form.ClientWidth() > 0 ? form.ClientWidth() : 960;
    options.designHeight = form.ClientHeight() > 0 ? form.ClientHeight() : 720;
    // A missing or empty caption leaves the default title of the options in place.
    if (auto title = form.GetStringProperty("Caption"); title && !title->empty()) {
        options.title = *title;
    }
    options.background = form.Color();
    return options;
}

}  // namespace

TFormWindow::TFormWindow(TForm& form) : form_(form), window_(*this, OptionsFor(form)) {
    // The DPI is known only once the window exists, and it is handed over before the form gets its
    // host.
    form_.SetDpi(window_.Dpi());
    form_.SetHost(this);
    // Keys pressed in a system edit control are offered to the form through this callback, so they
    // reach the same handler as keys sent to the window. The result tells whether the form used
    // the key.
    edits_ = std::make_unique<TEditHosts>(window_.Handle(), form_, [this](int key, bool ctrl, bool shift) {
        return form_.HandleKeyDown(key, ctrl, shift);
    });
}

TFormWindow::~TFormWindow() {
    automation_.reset();  // no request may reach the form while it is being let go
    edits_.reset();
    // Runs while the host is still set, so controls that react to losing the mouse can still call
    // it.
    form_.HandleMouseLeave();
    // The form is only referenced and outlives this object, so its pointer back has to be cleared.
    form_.SetHost(nullptr);
}

void TFormWindow::StartAutomationIfRequested(std::shared_ptr<platform::CallQueue> mainThread) {
    if (const auto pipe = TAutomationServer::PipeNameFromEnvironment()) {
        // The callback captures this object, which is why the destructor drops the server before
        // anything else.
        automation_ = std::make_unique<TAutomationServer>(
            *pipe, std::move(mainThread),
            [this](const automation::TRequest& r) { return AnswerAutomation(r); });
    }
}

// ---- IFormHost

void TFormWindow::Invalidate(const TRect& deviceRect) {
    window_.Invalidate(deviceRect);
}

void TFormWindow::FocusChanged(std::string_view name, std::string_view value, const TRect& /*deviceRect*/) {
    if (!accessibleFocus_) {
        accessibleFocus_ = std::make_unique<TAccessibleFocus>(window_.Handle());
    }
    accessibleFocus_->Announce(name, value);
    // The host is set before the edit controls are created and cleared after they are released, so
    // a focus change can arrive while there are none.
    if (edits_) {
        edits_->Sync();  // the keyboard follows the focus into or out of a text field
    }
}

void TFormWindow::SetClipboardText(std::string_view text) {
    window_.SetClipboardText(text);
}

void TFormWindow::Minimize() {
    window_.Minimize();
}

void TFormWindow::Terminate() {
    window_.Terminate();
}

void TFormWindow::Close() {
    // Posted: the close command runs after the handler that asked for it has returned.
    PostMessageW(window_.Handle(), WM_CLOSE, 0, 0);
}

void TFormWindow::SetWindowVisible(bool visible) {
    if (!window_.Handle()) {
        return;
    }
    if (visible) {
        window_.Show(SW_SHOW);
    } else {
        window_.HideHint();
        ShowWindow(window_.Handle(), SW_HIDE);
    }
}

void TFormWindow::StartWindowDrag() {
    window_.StartWindowDrag();
}

void TFormWindow::ProcessPendingMessages() {
    platform::win32::ProcessPendingMessages();
}

// Shows a text at a given point rather than for a control, so the anchor is a rectangle of one
// pixel: at 30, 40 it spans to 31, 41.
void TFormWindow::ShowHint(std::string_view text, int clientX, int clientY) {
    THintRequest hint = HintStyle();
    hint.text = std::string(text);
    hint.anchor = TRect{clientX, clientY, clientX + 1, clientY + 1};
    window_.ShowHint(hint);
}

void TFormWindow::HideHint() {
    window_.HideHint();
}

bool TFormWindow::RoundWindowCorners() {
    return window_.RoundCorners();
}

int TFormWindow::ShowPopupMenu(const std::vector<std::string>& items, int clientX, int clientY) {
    return RunPopupMenu(window_.Handle(), items, clientX, clientY);
}

int TFormWindow::ExecuteTaskDialog(TTaskDialog& dialog) {
    return RunTaskDialog(window_.Handle(), dialog);
}

void TFormWindow::ShowMessageBox(std::string_view text, std::string_view title, TMessageBoxIcon icon,
                                 TMessageBoxModality modality) {
    RunMessageBox(window_.Handle(), text, title, icon, modality);
}

// The outputs are written only when every step succeeds. On false the caller's values are
// unchanged.
bool TFormWindow::CursorPos(int& clientX, int& clientY) const {
    POINT p{};
    if (!window_.Handle() || !GetCursorPos(&p) || !ScreenToClient(window_.Handle(), &p)) {
        return false;
    }
    clientX = p.x;
    clientY = p.y;
    return true;
}

// ---- IWindowClient

void TFormWindow::Paint(ICanvas& canvas, int /*dpi*/, const TRect& dirty) {
    // Uses the DPI held by the form, the same one its mouse and hint positions are computed with,
    // instead of the parameter.
    PaintControlTree(form_, canvas, form_.Dpi(), dirty);
    // Every change of a text field's model invalidates it, so the system controls follow here.
    if (edits_) {
        edits_->Sync();
    }
}

void TFormWindow::MouseMove(int x, int y) {
    form_.HandleMouseMove(x, y);
}

void TFormWindow::MouseLeave() {
    form_.HandleMouseLeave();
}

void TFormWindow::MouseDown(int x, int y) {
    form_.HandleMouseDown(TMouseButton::Left, x, y);
}

void TFormWindow::MouseUp(int x, int y) {
    form_.HandleMouseUp(TMouseButton::Left, x, y);
}

bool TFormWindow::KeyDown(int key, bool ctrl, bool shift) {
    return form_.HandleKeyDown(key, ctrl, shift);
}

bool TFormWindow::HandCursorAt(int x, int y) {
    return form_.CursorAtDevice(x, y) == TCursor::HandPoint;
}

// Starts from a 13-pixel font scaled to the DPI. If the form has a hint window component, its
// colour and whole font replace these, height included.
THintRequest TFormWindow::HintStyle() const {
    THintRequest hint;
    hint.font.heightPx = ScaleByDpi(13, form_.Dpi());
    if (const ui::THintWindow* style = form_.HintWindow()) {
        hint.back = style->Color();
        hint.font = style->DeviceFont();
    }
    return hint;
}

// No value means no hint: there is no control at the point, its hints are switched off, or its
// hint text is empty. Otherwise the control's rectangle is the anchor.
std::optional<THintRequest> TFormWindow::HintAt(int x, int y) {
    TControl* control = form_.ControlAtDevice(x, y);
    if (!control || !control->ShowHint() || control->HintText().empty()) {
        return std::nullopt;
    }
    THintRequest hint = HintStyle();
    hint.text = control->HintText();
    hint.anchor = control->DeviceRect(form_.Dpi());
    return hint;
}

void TFormWindow::DpiChanged(int dpi) {
    form_.SetDpi(dpi);
}

void TFormWindow::CloseRequested() {
    // Without a handler the close request has no effect here. Nothing in this method destroys the
    // window.
    if (OnClose) {
        OnClose();
    }
}

void TFormWindow::StartControlTimer(int id, int intervalMs) {
    window_.StartControlTimer(id, intervalMs);
}

void TFormWindow::StopControlTimer(int id) {
    window_.StopControlTimer(id);
}

void TFormWindow::MessageBeep() {
    ::MessageBeep(MB_OK);
}

void TFormWindow::ControlTimerElapsed(int id) {
    form_.TimerElapsed(id);
}

bool TFormWindow::ChildCommand(HWND child, int code) {
    // False tells the window that the command was not handled, also while there are no edit
    // controls.
    return edits_ && edits_->Command(child, code);
}

void TFormWindow::KeyboardFocusReceived() {
    // When the window gets the keyboard, the edit hosts decide whether a text field takes it back.
    if (edits_) {
        edits_->RestoreFocus();
    }
}

}  // namespace ui::win32
