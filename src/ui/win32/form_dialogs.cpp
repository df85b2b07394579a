#include "ui/win32/form_dialogs.h"

#include <commctrl.h>

#include "platform/win32/handles.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/wide.h"

namespace ui::win32 {
namespace {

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

}  // namespace

int RunPopupMenu(HWND owner, const std::vector<std::string>& items, int clientX, int clientY) {
    TMenuHandle menu;
    if (!menu.Get() || items.empty()) {
        return -1;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        AppendMenuW(menu.Get(), MF_STRING, i + 1, platform::win32::Widen(items[i]).c_str());
    }
    POINT p{clientX, clientY};
    ClientToScreen(owner, &p);
    const int chosen = TrackPopupMenu(menu.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN,
                                      p.x, p.y, 0, owner, nullptr);
    return chosen > 0 ? chosen - 1 : -1;
}

int RunTaskDialog(HWND owner, const TTaskDialog& dialog) {
    // The system library only, never a file of the same name elsewhere on the search path.
    const platform::win32::UniqueModule comctl(
        LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const auto taskDialog =
        platform::win32::ProcAddress<TaskDialogIndirectFn>(comctl.Get(), "TaskDialogIndirect");
    const std::wstring title = platform::win32::Widen(dialog.Title);
    if (!taskDialog) {
        const std::wstring text = platform::win32::Widen(Joined(dialog));
        const UINT icon = dialog.Icon == TTaskDialogIcon::Error ? MB_ICONERROR : MB_ICONINFORMATION;
        if (!dialog.CustomButtons.empty() && dialog.CustomButtons.size() >= 2) {
            return MessageBoxW(owner, text.c_str(), title.c_str(), MB_OKCANCEL | icon) == IDOK
                       ? kFirstCustomButtonId
                       : kFirstCustomButtonId + 1;
        }
        MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | icon);
        return dialog.CustomButtons.empty() ? IDOK : kFirstCustomButtonId;
    }
    const std::wstring instruction = platform::win32::Widen(dialog.Instruction);
    const std::wstring content = platform::win32::Widen(dialog.Content);
    const std::wstring footer = platform::win32::Widen(dialog.Footer);
    std::vector<std::wstring> labels;
    for (const auto& b : dialog.CustomButtons) {
        labels.push_back(platform::win32::Widen(b));
    }
    std::vector<TASKDIALOG_BUTTON> buttons;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        buttons.push_back(TASKDIALOG_BUTTON{static_cast<int>(kFirstCustomButtonId + i), labels[i].c_str()});
    }
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainInstruction = instruction.empty() ? nullptr : instruction.c_str();
    config.pszContent = content.empty() ? nullptr : content.c_str();
    config.pszFooter = footer.empty() ? nullptr : footer.c_str();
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
    if (dialog.MinimumWidth > 0) {
        // Width is in dialog units, roughly a quarter of the average character width of the font
        // (about 7 px at 96 DPI) scaled for the monitor: 1 unit ~ 1.75 px.
        config.cxWidth = static_cast<UINT>(MulDiv(dialog.MinimumWidth, 4, 7));
    }
    int pressed = 0;
    if (FAILED(taskDialog(&config, &pressed, nullptr, nullptr))) {
        return 0;
    }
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
    MessageBoxW(owner, platform::win32::Widen(text).c_str(), platform::win32::Widen(title).c_str(), flags);
}

}  // namespace ui::win32
