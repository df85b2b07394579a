#pragma once
// The main thread's queue of work. Workers hand functions to the main thread through it.
#include <functional>

namespace platform {

class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    // Queues the call to run on the main thread and returns at once.
    virtual void Post(std::function<void()> call) = 0;
    // From a worker: runs the call on the main thread and waits until it has run.
    // Called on the main thread it runs the call directly.
    virtual void Synchronize(std::function<void()> call) = 0;
    // Main thread: runs what is pending (window messages and queued calls) once, without waiting.
    virtual void ProcessPendingMessages() = 0;
};

}  // namespace platform
