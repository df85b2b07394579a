#pragma once
// System edit controls for the form's TEdit models: one child window per edit, kept on the model's
// place, font, text, length limit and selection, so that caret, selection, clipboard, undo and input
// methods are the system's. What the user types reaches the model (its key filter first, then its
// change event); what the program sets on the model reaches the window.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/edit.h"
#include "ui/form.h"
#include "ui/win32/gdi_canvas.h"

namespace ui::win32 {

class TEditHosts {
  public:
    // `keyDown` receives the keys the form handles itself (Tab, Return, Escape) when an edit has the
    // keyboard focus; it is the same path the main window's own key presses take.
    TEditHosts(HWND parent, TForm& form, std::function<bool(int key, bool ctrl, bool shift)> keyDown);
    ~TEditHosts();
    TEditHosts(const TEditHosts&) = delete;
    TEditHosts& operator=(const TEditHosts&) = delete;

    // Brings every edit window in line with its model: created for new edits, placed, shown or
    // hidden, font, limit, text and selection where the model changed; windows of edits that left
    // the tree are destroyed. Moves the keyboard to where the form's focus is.
    void Sync();
    // WM_COMMAND from a child: true when it came from one of the edit windows.
    bool Command(HWND child, int code);
    // The main window got the keyboard back (activation): hand it on to the focused edit.
    void RestoreFocus();
    // The edit window of a model; nullptr when there is none (tests).
    HWND WindowOf(const TEdit* edit) const;

  private:
    struct TEditWindow {
        TEdit* model = nullptr;
        HWND window = nullptr;
        TRect rect{};
        bool shown = false;
        std::size_t maxLength = static_cast<std::size_t>(-1);
        HFONT font = nullptr;
        // What the window holds as far as this side knows: changes of the model beyond it are pushed.
        std::string text;
        std::size_t selStart = 0;
        std::size_t selLength = 0;
    };

    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    LRESULT HandleEditMessage(TEditWindow& edit, UINT message, WPARAM wParam, LPARAM lParam);
    bool TypedCharacter(TEditWindow& edit, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void ReadBack(TEditWindow& edit);
    void Push(TEditWindow& edit);
    void SyncFocus();
    TEditWindow* Find(HWND window);
    TEditWindow* Find(const TControl* model);
    bool Alive(const TEditWindow& edit) const;
    void CollectEdits(TControl& control, std::vector<TEdit*>& out) const;

    HWND parent_;
    TForm& form_;
    std::function<bool(int, bool, bool)> keyDown_;
    std::vector<std::unique_ptr<TEditWindow>> edits_;  // stable while handlers run
    TFontCache fonts_;
    wchar_t pendingHighSurrogate_ = 0;
    bool pushing_ = false;  // our own SetWindowText: its change notification is not the user's
};

}  // namespace ui::win32
