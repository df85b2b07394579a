/*
 * Runs a body on its own thread and steers it through flags in a TWorkerControl, guarded by one
 * mutex and announced through one condition variable. Start parks the new thread in Checkpoint
 * until it is resumed or terminated. The thread holds its own shared pointer to the control block,
 * so the block outlives a TWorkerThread that has let the thread go.
 */
#include "sensors/worker_thread.h"

#include <chrono>

#include "core/log.h"

namespace sensors {

bool TWorkerControl::Checkpoint() {
    std::unique_lock lock(mutex_);
    // Termination wins over suspension, so a parked worker can end without being resumed first.
    changed_.wait(lock, [this] { return terminated_ || !suspended_; });
    return !terminated_;
}

bool TWorkerControl::SleepFor(unsigned milliseconds) {
    std::unique_lock lock(mutex_);
    // Resuming or suspending also wakes this wait, but the predicate sends it back to sleep for
    // the remaining time.
    changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return terminated_; });
    return terminated_;
}

bool TWorkerControl::Terminated() const {
    std::lock_guard lock(mutex_);
    return terminated_;
}

bool TWorkerControl::Suspended() const {
    std::lock_guard lock(mutex_);
    return suspended_;
}

void TWorkerControl::SetSuspended(bool suspended) {
    {
        std::lock_guard lock(mutex_);
        suspended_ = suspended;
    }
    changed_.notify_all();
}

void TWorkerControl::Terminate() {
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    changed_.notify_all();
}

void TWorkerControl::MarkEnded() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
    }
    changed_.notify_all();
}

bool TWorkerControl::WaitEnded(unsigned milliseconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return ended_; });
}

TWorkerThread::~TWorkerThread() {
    if (!thread_.joinable()) {
        return;
    }
    control_->Terminate();
    if (control_->WaitEnded(100)) {
        thread_.join();
    } else {
        core::log::Warning("Worker thread", "still busy at destruction; let go to end on its own");
        thread_.detach();
    }
}

void TWorkerThread::Start(Body body) {
    auto control = control_;
    // Call Start once: assigning over a std::thread that is still joinable ends the program.
    thread_ = std::thread([control, body = std::move(body)] {
        try {
            if (control->Checkpoint()) {
                body(*control);
            }
        } catch (...) {
            core::log::Swallowed("Worker thread body");
        }
        // Reached after an exception or an early termination too, so WaitEnded does not depend on
        // the body succeeding.
        control->MarkEnded();
    });
}

bool TWorkerThread::WaitFor(unsigned milliseconds) {
    if (!thread_.joinable()) {
        return true;
    }
    if (!control_->WaitEnded(milliseconds)) {
        return false;
    }
    thread_.join();
    return true;
}

void TWorkerThread::Detach() {
    if (thread_.joinable()) {
        thread_.detach();
    }
}

}  // namespace sensors
