#pragma once
// Modal pieces the form asks for: context menu, task dialog, message box. Each is recorded in
// modal_loops.h while it is open, so automation requests can read and operate it.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "ui/form_host.h"
#include "ui/task_dialog.h"

namespace ui::win32 {

// Index of the chosen item, or -1.
int RunPopupMenu(HWND owner, const std::vector<std::string>& items, int clientX, int clientY);
// The pressed button's id (custom buttons from 100); falls back to a message box where task
// dialogs are missing. Sets the dialog's VerificationChecked to the check box's final state.
int RunTaskDialog(HWND owner, TTaskDialog& dialog);
void RunMessageBox(HWND owner, std::string_view text, std::string_view title, TMessageBoxIcon icon,
                   TMessageBoxModality modality);

}  // namespace ui::win32
