#pragma once
// The root of a control tree: one top-level window. Holds the window's title, client size and DPI,
// talks to its host window through IFormHost and routes the host's input to the controls.
#include <functional>
#include <map>
#include <string>

#include "ui/control.h"
#include "ui/form_host.h"

namespace ui {

class THintWindow;

class TForm : public TControl {
  public:
    explicit TForm(core::TComponent* owner);
    ~TForm() override;

    std::string ClassName() const override { return "TForm"; }
    bool IsFormOrDataModule() const override { return true; }

    // Client size in design pixels (the form's Width/Height).
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    void SetClientSize(int width, int height) { SetBounds(Left(), Top(), width, height); }

    // Monitor DPI of the window; the host sets it at creation and when the window moves to another
    // monitor (then OnAfterMonitorDpiChanged runs).
    int Dpi() const { return dpi_; }
    void SetDpi(int dpi);
    std::function<void(int oldDpi, int newDpi)> OnAfterMonitorDpiChanged;
    int Scale(int designPx) const { return ScaleDpi(designPx, dpi_); }

    // The window; nullptr when the form is not shown (tests).
    IFormHost* Host() const { return host_; }
    void SetHost(IFormHost* host) { host_ = host; }

    // The hint style the host uses for hint bubbles; may be nullptr (host default).
    THintWindow* HintWindow() const { return hintWindow_; }
    void SetHintWindow(THintWindow* hint) { hintWindow_ = hint; }

    // Requests to the host; each does nothing without one.
    void InvalidateDevice(const TRect& deviceRect);
    void CopyToClipboard(std::string_view text);
    void Minimize();
    void Terminate();
    void Close();
    void StartWindowDrag();
    void ProcessPendingMessages();
    bool RoundWindowCorners();
    void MessageBeep();

    // Repeating timers for animations. StartTimer returns the timer's id (never 0); `onTimer` runs on
    // the main thread every interval until StopTimer. Without a host the timer is kept and never fires.
    int StartTimer(int intervalMs, std::function<void()> onTimer);
    void StopTimer(int id);
    bool TimerRunning(int id) const { return timers_.contains(id); }
    // From the host: the timer's interval has passed.
    void TimerElapsed(int id);

    // Paints the whole tree at the form's DPI.
    void PaintAll(ICanvas& canvas);

    // --- input from the host, client coordinates in device pixels
    void HandleMouseMove(int x, int y);
    void HandleMouseDown(TMouseButton button, int x, int y);
    void HandleMouseUp(TMouseButton button, int x, int y);
    // The mouse left the window or the capture was taken away (window drag, menus): hover and
    // pressed states end without a click.
    void HandleMouseLeave();
    // Control under a client point in device pixels; nullptr outside the form.
    TControl* ControlAtDevice(int x, int y);
    TControl* HoverControl() const { return hover_; }
    // --- keyboard
    // Virtual-key codes the form handles itself.
    static constexpr int kKeyTab = 0x09;
    static constexpr int kKeyReturn = 0x0D;
    static constexpr int kKeyC = 0x43;
    TControl* FocusedControl() const { return focused_; }
    void SetFocusedControl(TControl* control);
    // Focus frames are drawn once the keyboard has been used to move the focus.
    bool ShowFocusCues() const { return focusCues_; }
    // Tab / Shift+Tab move the focus through the showing, enabled TabStop controls in tree order;
    // other keys go to the focused control. True when the key was used.
    bool HandleKeyDown(int key, bool ctrl, bool shift);
    // Cursor shape for a client point (the hovered control's).
    TCursor CursorAtDevice(int x, int y);

  protected:
    void VisibleChanged() override;

  private:
    friend class TControl;
    // A control leaves the tree or is destroyed: forget it in the input state.
    void ForgetControl(TControl* control);

    int dpi_ = kDesignDpi;
    IFormHost* host_ = nullptr;
    THintWindow* hintWindow_ = nullptr;
    TControl* hover_ = nullptr;
    TControl* pressed_ = nullptr;
    std::map<int, std::function<void()>> timers_;
    int lastTimer_ = 0;
    TControl* focused_ = nullptr;
    bool focusCues_ = false;
};

}  // namespace ui
