/*
 * Forwards each operation to the shared CallQueue, which holds all of the dispatcher's state.
 */
#include "platform/fake/fake_dispatcher.h"

#include <exception>
#include <utility>

namespace platform::fake {

FakeDispatcher::~FakeDispatcher() {
    // Workers may still hold the queue by shared pointer, so destroying the dispatcher alone would
    // not end their waits.
    queue_->Close();
}

bool FakeDispatcher::Post(std::function<void()> call) {
    return queue_->Post(std::move(call));
}

bool FakeDispatcher::Synchronize(std::function<void()> call) {
    return queue_->Synchronize(std::move(call));
}

void FakeDispatcher::ProcessPendingMessages() {
    // RunPending hands the exception back instead of throwing it.
    if (auto error = queue_->RunPending()) {
        std::rethrow_exception(error);
    }
}

void FakeDispatcher::Close() {
    queue_->Close();
}

std::size_t FakeDispatcher::PendingCount() const {
    return queue_->PendingCount();
}

void FakeDispatcher::WaitForPending(std::size_t count) const {
    queue_->WaitForPending(count);
}

}  // namespace platform::fake
