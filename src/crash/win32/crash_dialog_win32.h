#pragma once
// The crash dialog on the screen: a task dialog with messages 1 to 10 that comes back after
// "show" and "send" until the user continues, restarts or closes.
#include <windows.h>

#include <string>

#include "crash/crash_dialog.h"
#include "crash/win32/crash_files_win32.h"

namespace crash::win32 {

// Continue only when `canContinue`; closing the dialog without a button counts as continue
// where that is offered and as close otherwise.
TCrashAction RunCrashDialog(HWND owner, const TCrashTexts& texts, const TWrittenFiles& files,
                            bool canContinue, const std::string& recipient);

// Starts this program again with the same command line; false when it could not be started.
bool RestartProgram();

}  // namespace crash::win32
