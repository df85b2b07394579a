#pragma once
// What a form asks of the window that shows it. The Win32 host implements it; without a host (native
// tests) a form does nothing for these requests, and RecordingFormHost records them.
#include <string>
#include <string_view>
#include <vector>

#include "ui/canvas.h"

namespace ui {

class TTaskDialog;

enum class TMessageBoxIcon { None, Information, Warning, Error };
// A system-modal box stays above every window until answered (for messages the program ends after).
enum class TMessageBoxModality { Window, System };

class IFormHost {
  public:
    virtual ~IFormHost() = default;

    // Repaint a part of the client area (device pixels).
    virtual void Invalidate(const TRect& deviceRect) = 0;
    virtual void SetClipboardText(std::string_view text) = 0;
    // Minimises the application (taskbar button stays).
    virtual void Minimize() = 0;
    // Ends the application: the message loop stops, the window is destroyed; no close event is raised.
    virtual void Terminate() = 0;
    // The window's close command: raises the form's close event, then destroys the window.
    virtual void Close() = 0;
    // Shows or hides the top-level window (a form may start hidden).
    virtual void SetWindowVisible(bool visible) = 0;
    // Releases the mouse capture and lets the system move the window with the mouse (SC_MOVE | HTCAPTION).
    virtual void StartWindowDrag() = 0;
    // Runs pending window messages once, without waiting.
    virtual void ProcessPendingMessages() = 0;
    // Hint bubble with the form's hint style at a client point (device pixels); HideHint removes it.
    virtual void ShowHint(std::string_view text, int clientX, int clientY) = 0;
    virtual void HideHint() = 0;
    // Rounded window corners: the window manager's corner preference where the system offers it,
    // else a rounded window region. Returns true when the window manager took the request.
    virtual bool RoundWindowCorners() = 0;
    // Context menu at a client point (device pixels); returns the chosen item's index or -1.
    virtual int ShowPopupMenu(const std::vector<std::string>& items, int clientX, int clientY) = 0;
    // Modal task dialog; returns the pressed button's id (custom buttons from 100) or 0 when closed.
    // Sets the dialog's VerificationChecked to the check box's final state.
    virtual int ExecuteTaskDialog(TTaskDialog& dialog) = 0;
    // Modal message box owned by the window.
    virtual void ShowMessageBox(std::string_view text, std::string_view title, TMessageBoxIcon icon,
                                TMessageBoxModality modality) = 0;
    // Current mouse position over the client area in device pixels (for hints); false when unknown.
    virtual bool CursorPos(int& clientX, int& clientY) const = 0;
    // Repeating timer of an animated control: every `intervalMs` the host calls TForm::TimerElapsed(id)
    // until StopControlTimer(id). A host without timers leaves animations standing still.
    virtual void StartControlTimer(int /*id*/, int /*intervalMs*/) {}
    virtual void StopControlTimer(int /*id*/) {}
    // The keyboard focus moved to a control (device pixels) with this accessible name and value,
    // so that screen readers can announce it; a host without accessibility support ignores it.
    virtual void FocusChanged(std::string_view /*name*/, std::string_view /*value*/,
                              const TRect& /*deviceRect*/) {}
    // The default message beep (an input was refused).
    virtual void MessageBeep() {}
};

}  // namespace ui
