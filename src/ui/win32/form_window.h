#pragma once
// Shows a ui::TForm in the Win32 window: implements the form's host interface and feeds the
// window's paint and input to the form's tree.
#include <functional>
#include <memory>

#include "platform/call_queue.h"
#include "ui/form.h"
#include "ui/form_host.h"
#include "ui/win32/accessible_focus.h"
#include "ui/win32/automation_server.h"
#include "ui/win32/edit_host.h"
#include "ui/win32/host_window.h"
#include "ui/win32/window_client.h"

namespace ui::win32 {

class TFormWindow final : public IFormHost, private IWindowClient {
  public:
    // Creates the window hidden at the form's client size, scaled to the monitor, and sets the
    // form's DPI and host.
    explicit TFormWindow(TForm& form);
    ~TFormWindow() override;
    TFormWindow(const TFormWindow&) = delete;
    TFormWindow& operator=(const TFormWindow&) = delete;

    TWin32Window& Window() { return window_; }
    const TWin32Window& Window() const { return window_; }
    // Raised by the window's close command before the window goes away.
    std::function<void()> OnClose;

    // Starts the automation pipe server when QUILLON_AUTOMATION names a pipe; requests reach the
    // main thread through `mainThread` (the platform dispatcher's queue).
    void StartAutomationIfRequested(std::shared_ptr<platform::CallQueue> mainThread);

    // ---- IFormHost
    void Invalidate(const TRect& deviceRect) override;
    void SetClipboardText(std::string_view text) override;
    void Minimize() override;
    void Terminate() override;
    void Close() override;
    void SetWindowVisible(bool visible) override;
    void StartWindowDrag() override;
    void ProcessPendingMessages() override;
    void ShowHint(std::string_view text, int clientX, int clientY) override;
    void HideHint() override;
    bool RoundWindowCorners() override;
    int ShowPopupMenu(const std::vector<std::string>& items, int clientX, int clientY) override;
    int ExecuteTaskDialog(TTaskDialog& dialog) override;
    void ShowMessageBox(std::string_view text, std::string_view title, TMessageBoxIcon icon,
                        TMessageBoxModality modality) override;
    bool CursorPos(int& clientX, int& clientY) const override;
    void StartControlTimer(int id, int intervalMs) override;
    void StopControlTimer(int id) override;
    void FocusChanged(std::string_view name, std::string_view value, const TRect& deviceRect) override;
    void MessageBeep() override;

  private:
    // ---- IWindowClient
    void Paint(ICanvas& canvas, int dpi, const TRect& dirty) override;
    void MouseMove(int x, int y) override;
    void MouseLeave() override;
    void MouseDown(int x, int y) override;
    void MouseUp(int x, int y) override;
    bool HandCursorAt(int x, int y) override;
    bool KeyDown(int key, bool ctrl, bool shift) override;
    std::optional<THintRequest> HintAt(int x, int y) override;
    void DpiChanged(int dpi) override;
    void CloseRequested() override;
    std::vector<automation::TItem> AutomationList() override;
    bool AutomationClick(std::string_view name) override;
    std::optional<bool> AutomationVisible(std::string_view name) override;
    void ControlTimerElapsed(int id) override;
    bool ChildCommand(HWND child, int code) override;
    void KeyboardFocusReceived() override;

    THintRequest HintStyle() const;
    std::string AnswerAutomation(const automation::TRequest& request);

    TForm& form_;
    TWin32Window window_;
    std::unique_ptr<TAutomationServer> automation_;
    std::unique_ptr<TAccessibleFocus> accessibleFocus_;
    std::unique_ptr<TEditHosts> edits_;
};

}  // namespace ui::win32
