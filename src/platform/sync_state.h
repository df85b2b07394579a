#pragma once
// What a worker waiting in Synchronize shares with the dispatcher's queue. Held by shared
// pointer on both sides, so a worker never touches a dispatcher that is gone.
#include <condition_variable>
#include <mutex>

namespace platform {

struct SyncState {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool ran = false;

    void Finish(bool hasRun) {
        std::lock_guard lock(mutex);
        finished = true;
        ran = hasRun;
        done.notify_all();
    }
};

}  // namespace platform
