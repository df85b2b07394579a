#pragma once
// What the main thread shows modally right now: popup menus, task dialogs, message boxes and the
// window's move loop. Each runs its own message loop; the scopes below record them so that
// automation requests, which those loops still dispatch, can see the menu or dialog and operate
// it. Main thread only.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui::win32 {

struct TDialogButton {
    int id = 0;  // what the dialog returns when the button is pressed
    std::string text;
};

struct TOpenDialog {
    enum class TKind { TaskDialog, MessageBox };
    TKind kind = TKind::TaskDialog;
    HWND window = nullptr;  // known once the dialog exists
    std::string title, instruction, content, footer;
    std::vector<TDialogButton> buttons;
    std::optional<std::string> checkBoxText;
    bool checkBoxChecked = false;
    bool closing = false;  // a button was pressed: the dialog's loop ends after the current message
};

struct TOpenMenuItem {
    std::string text;
    bool enabled = true;
    bool checked = false;
    RECT bounds{};  // in the owner's client pixels; empty when the menu has no window yet
};

// Called whenever a modal loop begins. The automation server answers the requests that wait for
// the main thread here: the request that opened the menu or dialog would otherwise stay
// unanswered until the user closes it.
void SetModalLoopListener(std::function<void()> listener);

// One modal loop of the main thread for the scope's lifetime.
class TModalLoopScope {
  public:
    TModalLoopScope();
    ~TModalLoopScope();
    TModalLoopScope(const TModalLoopScope&) = delete;
    TModalLoopScope& operator=(const TModalLoopScope&) = delete;
};

// A popup menu shown with TrackPopupMenu while the scope lives.
class TPopupMenuScope {
  public:
    TPopupMenuScope(HWND owner, HMENU menu);
    ~TPopupMenuScope();
    TPopupMenuScope(const TPopupMenuScope&) = delete;
    TPopupMenuScope& operator=(const TPopupMenuScope&) = delete;
    // The position chosen through ChooseMenuItem; the menu itself then returned nothing.
    std::optional<int> Chosen() const { return chosen_; }

  private:
    friend bool ChooseMenuItem(int position);
    friend std::optional<std::vector<TOpenMenuItem>> OpenMenuItems();
    friend std::vector<HWND> ModalWindows();
    friend void CancelModalLoops();
    TModalLoopScope loop_;
    HWND owner_;
    HMENU menu_;
    std::optional<int> chosen_;
};

// A task dialog or message box shown while the scope lives.
class TDialogScope {
  public:
    explicit TDialogScope(TOpenDialog dialog);
    ~TDialogScope();
    TDialogScope(const TDialogScope&) = delete;
    TDialogScope& operator=(const TDialogScope&) = delete;
    TOpenDialog& Dialog() { return dialog_; }

  private:
    TModalLoopScope loop_;
    TOpenDialog dialog_;
};

// The innermost open popup menu's items, by position; nullopt when no menu is open.
std::optional<std::vector<TOpenMenuItem>> OpenMenuItems();
// Chooses the item at `position` of the open menu and closes the menu: its caller receives the
// choice as if the user had clicked the item. False when no menu is open or the item is missing
// or disabled.
bool ChooseMenuItem(int position);

// The innermost open dialog that is not closing already; nullptr when there is none.
TOpenDialog* OpenDialog();
// Presses the button with this id in the open dialog (the dialog then closes as if clicked).
bool PressDialogButton(int id);
// Clicks the open dialog's check box.
bool ToggleDialogCheckBox();

// Top-level windows of the open menus and dialogs, outermost first (for screenshots).
std::vector<HWND> ModalWindows();

// Closes every open menu and dialog as if the user had cancelled it; their loops end once the
// current message has been handled.
void CancelModalLoops();

}  // namespace ui::win32
