/*
 * Keeps one process-wide error callback and routes exceptions caught in window procedures to it,
 * with a log entry and a message box when none is set.
 */
#include "ui/win32/handler_errors.h"

#include <atomic>

#include "core/log.h"
#include "ui/win32/form_dialogs.h"

namespace ui::win32 {
namespace {

std::atomic<THandlerErrorReporter> reporter{nullptr};

}  // namespace

void SetHandlerErrorReporter(THandlerErrorReporter value) {
    reporter = value;
}

bool ForwardHandlerError(const std::exception_ptr& error) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it.
    const THandlerErrorReporter current = reporter;
    if (current == nullptr || !error) {
        return false;
    }
    current(error);
    return true;
}

void ReportHandlerError(HWND owner, const char* what) {
    if (ForwardHandlerError(std::current_exception())) {
        return;
    }
    const char* shown = what && *what ? what : "Unknown error";
    core::log::Error("Window: event handler failed, error shown to the user", shown);
    RunMessageBox(owner, shown, "Quillon", TMessageBoxIcon::Error, TMessageBoxModality::Window);
}

}  // namespace ui::win32
