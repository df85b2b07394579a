/*
 * Records the menus and dialogs that are open and lets other code read, operate or cancel them
 * through window messages. Scope objects enter themselves in one shared registry when built and
 * leave it when destroyed, so the last entry is the innermost. Reading and pressing work on the
 * innermost entry still open to a choice, while cancelling goes through the dialogs from the
 * inside out. Nothing is locked, so calls belong on the thread that runs the modal loops.
 */
#include "ui/win32/modal_loops.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "platform/win32/wide.h"

namespace ui::win32 {
namespace {

// The window class of dialog boxes, message boxes among them.
constexpr wchar_t kDialogClass[] = L"#32770";
// The window class of popup menus.
constexpr wchar_t kMenuClass[] = L"#32768";

struct TRegistry {
    std::function<void()> listener;
    std::vector<TPopupMenuScope*> menus;
    std::vector<TDialogScope*> dialogs;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // The extra character holds the terminator; the resize then cuts the string to what was
    // copied, which is nothing if the read fails.
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return platform::win32::Narrow(text);
}

// Visible top-level windows of this thread with the class, in z-order (topmost first).
std::vector<HWND> ThreadWindows(const wchar_t* className) {
    struct TSearch {
        const wchar_t* className;
        std::vector<HWND> found;
    } search{className, {}};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<TSearch*>(parameter);
            if (IsWindowVisible(window) && ClassOf(window) == s->className) {
                s->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A message box gives no handle of its window: it is the topmost visible dialog window of this
// thread with the box's title that no other open dialog claims.
HWND FindMessageBoxWindow(const TOpenDialog& box) {
    const auto& dialogs = Registry().dialogs;
    for (HWND window : ThreadWindows(kDialogClass)) {
        // The box being looked up has no window yet, so it can't claim one itself. Another box
        // with the same title is passed over once its window has been found.
        const bool claimed = std::any_of(dialogs.begin(), dialogs.end(), [&](TDialogScope* scope) {
            return scope->Dialog().window == window;
        });
        if (!claimed && TextOf(window) == box.title) {
            return window;
        }
    }
    return nullptr;
}

HWND WindowOf(TOpenDialog& dialog) {
    // A message box is searched for until found, then its handle is kept; a task dialog is not
    // searched for. A kept handle whose window is gone gives null.
    if (dialog.window == nullptr && dialog.kind == TOpenDialog::TKind::MessageBox) {
        dialog.window = FindMessageBoxWindow(dialog);
    }
    return dialog.window != nullptr && IsWindow(dialog.window) ? dialog.window : nullptr;
}

}  // namespace

void SetModalLoopListener(std::function<void()> listener) {
    Registry().listener = std::move(listener);
}

TModalLoopScope::TModalLoopScope() {
    // A copy: the listener may replace itself while it runs.
    if (const auto listener = Registry().listener) {
        listener();
    }
}

TModalLoopScope::~TModalLoopScope() = default;

TPopupMenuScope::TPopupMenuScope(HWND owner, HMENU menu) : owner_(owner), menu_(menu) {
    // The listener has already run, in the constructor of loop_, so it does not find this menu in
    // the registry yet.
    Registry().menus.push_back(this);
}

TPopupMenuScope::~TPopupMenuScope() {
    auto& menus = Registry().menus;
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
}

TDialogScope::TDialogScope(TOpenDialog dialog) : dialog_(std::move(dialog)) {
    Registry().dialogs.push_back(this);
}

TDialogScope::~TDialogScope() {
    auto& dialogs = Registry().dialogs;
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

std::optional<std::vector<TOpenMenuItem>> OpenMenuItems() {
    const auto& menus = Registry().menus;
    // A choice already made hides the menu, so it can't be chosen from twice while it closes.
    if (menus.empty() || menus.back()->chosen_) {
        return std::nullopt;
    }
    const TPopupMenuScope& open = *menus.back();
    std::vector<TOpenMenuItem> items;
    const int count = GetMenuItemCount(open.menu_);
    for (int position = 0; position < count; ++position) {
        TOpenMenuItem item;
        wchar_t text[256] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_STATE | MIIM_STRING;
        info.dwTypeData = text;
        info.cch = 256;
        if (GetMenuItemInfoW(open.menu_, static_cast<UINT>(position), TRUE, &info)) {
            item.text = platform::win32::Narrow(text);
            item.enabled = (info.fState & (MFS_DISABLED | MFS_GRAYED)) == 0;
            item.checked = (info.fState & MFS_CHECKED) != 0;
        }
        RECT screen{};
        if (GetMenuItemRect(nullptr, open.menu_, static_cast<UINT>(position), &screen)) {
            // Both corners move from screen to owner coordinates: with the owner's client area at
            // (100, 50), a corner at (130, 90) becomes (30, 40).
            MapWindowPoints(nullptr, open.owner_, reinterpret_cast<POINT*>(&screen), 2);
            item.bounds = screen;
        }
        // Added even when a query failed, with defaults in the unread fields, so that the list
        // index stays the menu position.
        items.push_back(std::move(item));
    }
    return items;
}

bool ChooseMenuItem(int position) {
    const auto items = OpenMenuItems();
    if (!items || position < 0 || position >= static_cast<int>(items->size()) ||
        !(*items)[static_cast<std::size_t>(position)].enabled) {
        return false;
    }
    // Stored before the menu ends, so that Chosen() has it as soon as the menu's loop returns.
    // With three items, position 2 can pass the check above and 3 is refused.
    Registry().menus.back()->chosen_ = position;
    EndMenu();
    return true;
}

TOpenDialog* OpenDialog() {
    const auto& dialogs = Registry().dialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        if (!(*it)->Dialog().closing) {
            return &(*it)->Dialog();
        }
    }
    return nullptr;
}

bool PressDialogButton(int id) {
    TOpenDialog* dialog = OpenDialog();
    if (dialog == nullptr) {
        return false;
    }
    HWND window = WindowOf(*dialog);
    if (window == nullptr) {
        return false;
    }
    // Marked before sending, because SendMessageW returns only after the press is handled, and
    // code running meanwhile must not get this dialog from OpenDialog() again. A missing window
    // returns earlier, leaving the dialog unmarked for a later try.
    dialog->closing = true;
    if (dialog->kind == TOpenDialog::TKind::TaskDialog) {
        SendMessageW(window, TDM_CLICK_BUTTON, static_cast<WPARAM>(id), 0);
    } else {
        SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
    }
    return true;
}

bool ToggleDialogCheckBox() {
    TOpenDialog* dialog = OpenDialog();
    // The state sent below is the opposite of checkBoxChecked, which is only read here: the next
    // toggle depends on the record having been updated.
    if (dialog == nullptr || !dialog->checkBoxText || dialog->kind != TOpenDialog::TKind::TaskDialog) {
        return false;
    }
    HWND window = WindowOf(*dialog);
    if (window == nullptr) {
        return false;
    }
    // The dialog reports the new state through its callback (TDN_VERIFICATION_CLICKED).
    SendMessageW(window, TDM_CLICK_VERIFICATION, dialog->checkBoxChecked ? FALSE : TRUE, TRUE);
    return true;
}

std::vector<HWND> ModalWindows() {
    std::vector<HWND> windows;
    for (TDialogScope* scope : Registry().dialogs) {
        if (HWND window = WindowOf(scope->Dialog())) {
            windows.push_back(window);
        }
    }
    if (!Registry().menus.empty()) {
        // Submenus open above their parents: outermost last in z-order, so reversed.
        const std::vector<HWND> popups = ThreadWindows(kMenuClass);
        // Z-order {submenu, menu} becomes {menu, submenu}, after the dialogs, so copying in list
        // order draws the topmost menu last.
        windows.insert(windows.end(), popups.rbegin(), popups.rend());
    }
    return windows;
}

void CancelModalLoops() {
    if (!Registry().menus.empty()) {
        EndMenu();
    }
    // A copy, as handling the messages below may add or remove scopes, which would invalidate
    // iterators into the registry's own list.
    const auto dialogs = Registry().dialogs;
    for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
        TOpenDialog& dialog = (*it)->Dialog();
        HWND window = WindowOf(dialog);
        if (window == nullptr || dialog.closing) {
            continue;
        }
        dialog.closing = true;
        // The close command of a task dialog (cancellation is allowed on every one we show) and
        // the Cancel command of a message box, which also ends a box with only an OK button.
        if (dialog.kind == TOpenDialog::TKind::TaskDialog) {
            SendMessageW(window, WM_CLOSE, 0, 0);
        } else {
            SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
}

}  // namespace ui::win32
