/*
 * Runs the crash dialog as a loop and can start the program anew. Each round builds a model from
 * the texts and the current state, shows it and maps the pressed button back to its action.
 * Showing or sending the report leads to another round; other actions go back to the caller, which
 * has to call RestartProgram itself.
 */
#include "crash/win32/crash_dialog_win32.h"

#include <shellapi.h>

#include <vector>

#include "core/log.h"
#include "crash/test_trigger.h"
#include "crash/win32/crash_mail_win32.h"
#include "platform/win32/wide.h"
#include "ui/task_dialog.h"
#include "ui/win32/form_dialogs.h"

namespace crash::win32 {

TCrashAction RunCrashDialog(HWND owner, const TCrashTexts& texts, const TWrittenFiles& files,
                            bool canContinue, const std::string& recipient) {
    TCrashDialogState state{canContinue, !files.report.empty(), false};
    for (;;) {
        const TCrashDialogModel model = BuildCrashDialog(texts, state);
        ui::TTaskDialog dialog(nullptr);
        dialog.Title = model.title;
        dialog.Instruction = model.instruction;
        dialog.Content = model.content;
        dialog.Footer = model.footer;
        dialog.Icon = ui::TTaskDialogIcon::Error;
        dialog.MinimumWidth = 450;
        for (const auto& button : model.buttons) {
            dialog.CustomButtons.push_back(button.text);
        }
        // Custom buttons are numbered upwards in the order they were added, so the difference is
        // the index into model.buttons. A result outside that range means the dialog ended without
        // one of them.
        const int pressed = ui::win32::RunTaskDialog(owner, dialog) - ui::kFirstCustomButtonId;
        if (pressed < 0 || pressed >= static_cast<int>(model.buttons.size())) {
            return canContinue ? TCrashAction::Continue : TCrashAction::Close;
        }
        const TCrashAction action = model.buttons[static_cast<std::size_t>(pressed)].action;
        if (action == TCrashAction::ShowReport) {
            const auto result = reinterpret_cast<INT_PTR>(
                ShellExecuteW(owner, L"open", files.report.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
            // ShellExecuteW reports success with a value above 32; smaller ones are error codes.
            if (result <= 32) {
                // No program for text files: the folder with the report selected is the next best.
                ShowInFolder(files.report);
            }
            continue;
        }
        if (action == TCrashAction::SendReport) {
            const TSendOutcome outcome =
                SendReport(owner, files.report, files.dump, recipient, model.title, SendingText(texts));
            // The next round builds its model from this, and a later attempt that does not succeed
            // sets it back to false.
            state.sent = outcome == TSendOutcome::Sent;
            continue;
        }
        return action;
    }
}

bool RestartProgram() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that does not fit is cut off and reported as the full buffer size, so that length
    // counts as failure too.
    if (length == 0 || length >= path.size()) {
        return false;
    }
    // The test hook provokes one failure; the new process starts clean.
    SetEnvironmentVariableW(platform::win32::Widen(kCrashTestVariable).c_str(), nullptr);
    // CreateProcessW may write into the command line, so it gets a modifiable copy. The null
    // environment argument lets the new process inherit the variables as changed above.
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(path.data(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        core::log::Error("Crash reporter: restarting the program", "error " + std::to_string(GetLastError()));
        return false;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

}  // namespace crash::win32
