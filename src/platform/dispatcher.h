#pragma once
// The main thread's queue of work. Workers hand functions to the main thread through it.
#include <functional>

namespace platform {

class IDispatcher {
  public:
    virtual ~IDispatcher() = default;
    // Queues the call to run on the main thread and returns at once.
    virtual void Post(std::function<void()> call) = 0;
    // From a worker: runs the call on the main thread and waits until it has run; true then.
    // False when the dispatcher shuts down before the main thread got to the call: the call is
    // dropped and never runs, so a worker left behind by a bounded stop does not hang for ever.
    // Called on the main thread it runs the call directly and returns true. The main thread must
    // keep processing pending messages while it waits for a worker, or the two wait on each other.
    virtual bool Synchronize(std::function<void()> call) = 0;
    // Main thread: runs what is pending (window messages and queued calls) once, without waiting.
    virtual void ProcessPendingMessages() = 0;
};

}  // namespace platform
