/*
 * Holds a bounded queue of log lines under one mutex: the log sink appends and drops the oldest,
 * and the report copies the queue only if the mutex is free.
 */
#include "crash/log_tail.h"

#include "core/log.h"

namespace crash {

void TLogTail::Add(std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
    while (lines_.size() > capacity_) {
        lines_.pop_front();
    }
}

std::vector<std::string> TLogTail::TryLines() const {
    std::unique_lock lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) {
        return {};
    }
    return {lines_.begin(), lines_.end()};
}

void AttachToLog(TLogTail& tail) {
    core::log::AddSink([&tail](core::log::Level, std::string_view line) { tail.Add(line); });
}

}  // namespace crash
