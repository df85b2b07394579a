#pragma once
// The crash reporter of the process: catches every error that would end or silently corrupt the
// program, once, at its boundary (the unhandled-exception filter, std::terminate, the C runtime's
// pure-virtual and invalid-parameter handlers, and exceptions escaping a window event handler),
// has its pre-started thread write a minidump and a plain-text report, and shows the crash dialog.
#include <windows.h>

#include <exception>
#include <memory>
#include <mutex>

#include "crash/crash_dialog.h"
#include "crash/crash_reporter.h"
#include "crash/log_tail.h"
#include "crash/win32/crash_event.h"

namespace crash::win32 {

class TWin32CrashReporter final : public ICrashReporter {
  public:
    // One per process: the handlers it installs are process-wide.
    static TWin32CrashReporter& Instance();

    void Configure(const TCrashSettings& settings) override;
    void SetTexts(const TCrashTexts& texts) override;
    // The main window: owner of the dialog when the error is caught on its thread.
    void SetOwnerWindow(HWND owner);

    // An exception escaped an event handler (call inside the handler's catch block or with the
    // exception). Returns when the user chose to continue; otherwise the process ends here.
    void ReportHandlerException(const std::exception_ptr& error);

    // Handles an error of any kind; returns only for a continuable one the user continued.
    void Handle(TCrashEvent& event);

  private:
    TWin32CrashReporter();
    struct TState;
    std::unique_ptr<TState> state_;
};

}  // namespace crash::win32
