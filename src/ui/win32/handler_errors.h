#pragma once
// Where an exception escaping an event handler of the window goes: to the reporter the program
// sets (its crash reporter), else to the message box the host shows itself.
#include <windows.h>

#include <exception>

namespace ui::win32 {

using THandlerErrorReporter = void (*)(const std::exception_ptr& error);

void SetHandlerErrorReporter(THandlerErrorReporter reporter);
// True when a reporter took the error (it returns when the program may go on).
bool ForwardHandlerError(const std::exception_ptr& error);
// For the catch blocks of window procedures: hands the current exception to the reporter, or
// logs it and shows `what` in a message box owned by `owner`.
void ReportHandlerError(HWND owner, const char* what);

}  // namespace ui::win32
