/*
 * Runs the form's modal pieces and returns the user's choice: a popup menu, a task dialog and a
 * message box. Each runner first puts a record or menu handle into a scope object, then enters the
 * blocking system call, so the scope lives exactly as long as the modal loop and requests handled
 * inside that loop can find it. For a task dialog the system's callback keeps the record's window
 * and check box current. Where the task dialog function cannot be obtained, a plain message box
 * with the joined texts takes its place, and its result is mapped back to the custom button ids.
 */
#include "ui/win32/form_dialogs.h"

#include <commctrl.h>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"
#include "ui/win32/modal_loops.h"

namespace ui::win32 {
namespace {

// Sole owner of a popup menu. Copying is disabled because two owners would destroy the same
// handle. The handle is null when creation failed, so callers test Get() first.
class TMenuHandle {
  public:
    TMenuHandle() : menu_(CreatePopupMenu()) {}
    ~TMenuHandle() {
        if (menu_) {
            DestroyMenu(menu_);
        }
    }
    TMenuHandle(const TMenuHandle&) = delete;
    TMenuHandle& operator=(const TMenuHandle&) = delete;
    HMENU Get() const { return menu_; }

  private:
    HMENU menu_;
};

using TaskDialogIndirectFn = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Merges the three texts into one message box body, with a blank line between non-empty parts.
// Instruction "A", no content and footer "B" give "A", a blank line and "B", and no separator
// leads the text when the instruction is empty.
std::string Joined(const TTaskDialog& dialog) {
    std::string text = dialog.Instruction;
    for (const std::string* part : {&dialog.Content, &dialog.Footer}) {
        if (!part->empty()) {
            text += text.empty() ? "" : "\n\n";
            text += *part;
        }
    }
    return text;
}

// What an open task dialog shows, for automation requests answered while it is open. Common
// buttons carry their English names; the system shows them in the user's language.
TOpenDialog Describe(const TTaskDialog& dialog) {
    TOpenDialog open;
    open.kind = TOpenDialog::TKind::TaskDialog;
    open.title = dialog.Title;
    open.instruction = dialog.Instruction;
    open.content = dialog.Content;
    open.footer = dialog.Footer;
    for (std::size_t i = 0; i < dialog.CustomButtons.size(); ++i) {
        // These ids must match the ones RunTaskDialog gives the real buttons, since a request
        // presses a button by the id found here.
        open.buttons.push_back({static_cast<int>(kFirstCustomButtonId + i), dialog.CustomButtons[i]});
    }
    // In the order the system places them.
    const struct {
        unsigned flag;
        int id;
        const char* text;
    } common[] = {{tdbOk, IDOK, "OK"},
                  {tdbYes, IDYES, "Yes"},
                  {tdbNo, IDNO, "No"},
                  {tdbCancel, IDCANCEL, "Cancel"},
                  {tdbClose, IDCLOSE, "Close"}};
    for (const auto& button : common) {
        if (dialog.CommonButtons & button.flag) {
            open.buttons.push_back({button.id, button.text});
        }
    }
    // A dialog that names no button gets the system's OK.
    if (open.buttons.empty()) {
        // Applies only when there are neither custom nor common buttons, and keeps the record in
        // line with what is on screen.
        open.buttons.push_back({IDOK, "OK"});
    }
    // Without a verification text the dialog has no check box, and the record's optional text
    // stays unset.
    if (!dialog.VerificationText.empty()) {
        open.checkBoxText = dialog.VerificationText;
        open.checkBoxChecked = dialog.VerificationChecked;
    }
    return open;
}

// Keeps the record of the open dialog up to date: its window and its check box.
HRESULT CALLBACK TaskDialogEvents(HWND window, UINT notification, WPARAM wParam, LPARAM /*lParam*/,
                                  LONG_PTR data) {
    // The pointer is the one RunTaskDialog stores in lpCallbackData. It refers to the record
    // inside its TDialogScope, which outlives the system call that sends these notifications.
    auto* open = reinterpret_cast<TOpenDialog*>(data);
    switch (notification) {
        case TDN_CREATED:
            open->window = window;
            break;
        case TDN_VERIFICATION_CLICKED:
            open->checkBoxChecked = wParam != 0;
            break;
        case TDN_DESTROYED:
            // Cleared so that nothing uses the handle after the window is gone, although the
            // record itself remains until the scope ends.
            open->window = nullptr;
            break;
        default:
            break;
    }
    // For a button click, S_OK also means that the dialog may close. Another value would keep it
    // open.
    return S_OK;
}

// A message box has a single body text, so it goes into the content and the instruction and footer
// stay empty.
TOpenDialog DescribeMessageBox(std::string_view text, std::string_view title,
                               std::vector<TDialogButton> buttons) {
    TOpenDialog open;
    open.kind = TOpenDialog::TKind::MessageBox;
    open.title = std::string(title);
    open.content = std::string(text);
    open.buttons = std::move(buttons);
    return open;
}

}  // namespace

int RunPopupMenu(HWND owner, const std::vector<std::string>& items, int clientX, int clientY) {
    // Declared before the scope below, so the menu is destroyed only after the scope that refers
    // to it has ended.
    TMenuHandle menu;
    if (!menu.Get() || items.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Command ids start at 1 because TrackPopupMenu returns 0 when nothing was chosen.
        AppendMenuW(menu.Get(), MF_STRING, i + 1, platform::win32::Widen(items[i]).c_str());
    }
    POINT p{clientX, clientY};
    // The caller gives client coordinates, but TrackPopupMenu expects screen coordinates.
    ClientToScreen(owner, &p);
    TPopupMenuScope open(owner, menu.Get());
    const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                      p.x, p.y, 0, owner, nullptr);
    // A choice made by an automation request takes precedence over the system's result. It is
    // already a zero-based index and is returned unchanged.
    if (const auto automated = open.Chosen()) {
        return *automated;
    }
    // Undoes the shift made when the items were added: command 3 is index 2, and 0 becomes -1.
    return chosen > 0 ? chosen - 1 : -1;
}

int RunTaskDialog(HWND owner, TTaskDialog& dialog) {
    // The system library only, never a file of the same name elsewhere on the search path.
    const platform::win32::UniqueModule comctl(
        LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const auto taskDialog =
        platform::win32::ProcAddress<TaskDialogIndirectFn>(comctl.Get(), "TaskDialogIndirect");
    const std::wstring title = platform::win32::Widen(dialog.Title);
    if (!taskDialog) {
        const std::wstring text = platform::win32::Widen(Joined(dialog));
        const UINT icon = dialog.Icon == TTaskDialogIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
        // A message box cannot show custom labels, so the first two custom buttons are represented
        // by OK and Cancel. OK returns 100, and any other result returns 101.
        if (!dialog.CustomButtons.empty() && dialog.CustomButtons.size() >= 2) {
            TDialogScope open(
                DescribeMessageBox(Joined(dialog), dialog.Title, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}));
            return MessageBoxW(owner, text.c_str(), title.c_str(), MB_OKCANCEL | icon) == IDOK
                       ? kFirstCustomButtonId
                       : kFirstCustomButtonId + 1;
        }
        TDialogScope open(DescribeMessageBox(Joined(dialog), dialog.Title, {{IDOK, "OK"}}));
        MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon);
        // With a single custom button, closing the box counts as pressing it.
        return dialog.CustomButtons.empty() ? IDOK : kFirstCustomButtonId;
    }
    const std::wstring instruction = platform::win32::Widen(dialog.Instruction);
    const std::wstring content = platform::win32::Widen(dialog.Content);
    const std::wstring footer = platform::win32::Widen(dialog.Footer);
    const std::wstring verification = platform::win32::Widen(dialog.VerificationText);
    // All labels are converted before any pointer to them is taken. Growing this vector later
    // could move the strings and leave the button array pointing at old memory.
    std::vector<std::wstring> labels;
    for (const auto& b : dialog.CustomButtons) {
        labels.push_back(platform::win32::Widen(b));
    }
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        buttons.push_back(TASKDIALOG_BUTTON{static_cast<int>(kFirstCustomButtonId + i), labels[i].c_str()});
    }
    // Zeroed first, so every field not set below, such as the icon for None, means "not used".
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    // Lets Esc and the close box end the dialog even if it has no Cancel button. The return
    // statement at the end deals with the IDCANCEL this produces.
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    // An empty text is passed as null so that the dialog leaves the part out.
    config.pszMainInstruction = instruction.empty() ? nullptr : instruction.c_str();
    config.pszContent = content.empty() ? nullptr : content.c_str();
    config.pszFooter = footer.empty() ? nullptr : footer.c_str();
    config.pszVerificationText = verification.empty() ? nullptr : verification.c_str();
    if (dialog.VerificationChecked) {
        config.dwFlags |= TDF_VERIFICATION_FLAG_CHECKED;
    }
    config.pButtons = buttons.empty() ? nullptr : buttons.data();
    config.cButtons = static_cast<UINT>(buttons.size());
    if (dialog.CommonButtons & tdbOk)
        config.dwCommonButtons |= TDCBF_OK_BUTTON;
    if (dialog.CommonButtons & tdbCancel)
        config.dwCommonButtons |= TDCBF_CANCEL_BUTTON;
    if (dialog.CommonButtons & tdbYes)
        config.dwCommonButtons |= TDCBF_YES_BUTTON;
    if (dialog.CommonButtons & tdbNo)
        config.dwCommonButtons |= TDCBF_NO_BUTTON;
    if (dialog.CommonButtons & tdbClose)
        config.dwCommonButtons |= TDCBF_CLOSE_BUTTON;
    switch (dialog.Icon) {
        case TTaskDialogIcon::Error:
            config.pszMainIcon = TD_ERROR_ICON;
            break;
        case TTaskDialogIcon::Warning:
            config.pszMainIcon = TD_WARNING_ICON;
            break;
        case TTaskDialogIcon::Information:
            config.pszMainIcon = TD_INFORMATION_ICON;
            break;
        case TTaskDialogIcon::None:
            break;
    }
    // MulDiv rounds to the nearest unit: 350 pixels become 200 units. With zero or a negative
    // width the field stays 0 and the system picks the width.
    if (dialog.MinimumWidth > 0) {
        // Width is in dialog units, roughly a quarter of the average character width of the font
        // (about 7 px at 96 DPI) scaled for the monitor: 1 unit ~ 1.75 px.
        config.cxWidth = static_cast<UINT>(MulDiv(dialog.MinimumWidth, 4, 7));
    }
    // Must stay alive across the call below, because the callback writes into this record while
    // the dialog runs.
    TDialogScope open(Describe(dialog));
    config.pfCallback = &TaskDialogEvents;
    config.lpCallbackData = reinterpret_cast<LONG_PTR>(&open.Dialog());
    int pressed = 0;
    BOOL checked = dialog.VerificationChecked ? TRUE : FALSE;
    // On failure the caller gets 0, which is no button's id, and the dialog's check box state is
    // left as it was.
    if (FAILED(taskDialog(&config, &pressed, nullptr, &checked))) {
        return 0;
    }
    dialog.VerificationChecked = checked != FALSE;
    // IDCANCEL also arrives when the user dismisses a dialog that offers no Cancel button. If it
    // has custom buttons, that is reported as 0, "nothing pressed". Otherwise the id is passed on.
    return pressed == IDCANCEL && buttons.size() > 0 && !(dialog.CommonButtons & tdbCancel) ? 0 : pressed;
}

void RunMessageBox(HWND owner, std::string_view text, std::string_view title, TMessageBoxIcon icon,
                   TMessageBoxModality modality) {
    UINT flags = modality == TMessageBoxModality::System ? MB_OK | MB_SYSTEMMODAL : MB_OK;
    switch (icon) {
        case TMessageBoxIcon::Error:
            flags |= MB_ICONERROR;
            break;
        case TMessageBoxIcon::Warning:
            flags |= MB_ICONWARNING;
            break;
        case TMessageBoxIcon::Information:
            flags |= MB_ICONINFORMATION;
            break;
        case TMessageBoxIcon::None:
            break;
    }
    // The record lists the one OK button and lives until the box closes at the end of the
    // function.
    TDialogScope open(DescribeMessageBox(text, title, {{IDOK, "OK"}}));
    MessageBoxW(owner, platform::win32::Widen(text).c_str(), platform::win32::Widen(title).c_str(), flags);
}

}  // namespace ui::win32
