#include "ui/win32/handler_errors.h"

#include <atomic>

namespace ui::win32 {
namespace {

std::atomic<THandlerErrorReporter> reporter{nullptr};

}  // namespace

void SetHandlerErrorReporter(THandlerErrorReporter value) {
    reporter = value;
}

bool ForwardHandlerError(const std::exception_ptr& error) {
    const THandlerErrorReporter current = reporter;
    if (current == nullptr || !error) {
        return false;
    }
    current(error);
    return true;
}

}  // namespace ui::win32
