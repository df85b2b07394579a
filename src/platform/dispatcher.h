#pragma once
// The main thread's queue of work. Workers hand functions to the main thread through it.
#include <functional>
#include <memory>

#include "platform/call_queue.h"

namespace platform {

class IDispatcher {
  public:
    // Destroying a dispatcher closes its queue.
    virtual ~IDispatcher() = default;
    // Queues the call to run on the main thread and returns at once; false (the call is dropped)
    // once the dispatcher is closed.
    virtual bool Post(std::function<void()> call) = 0;
    // From a worker: runs the call on the main thread and waits until it has run; true then.
    // False when the dispatcher is closed, before the call or while the worker waits: the call is
    // dropped and never runs, so a worker left behind by a bounded stop does not hang for ever.
    // Called on the main thread it runs the call directly and returns true. The main thread must
    // keep processing pending messages while it waits for a worker, or the two wait on each other.
    virtual bool Synchronize(std::function<void()> call) = 0;
    // Main thread: runs what is pending (window messages and queued calls) once, without waiting.
    // Every queued call runs; the first exception one of them threw is thrown again afterwards.
    virtual void ProcessPendingMessages() = 0;
    // Refuses every later call and releases the workers waiting in Synchronize.
    virtual void Close() = 0;
    // The queue itself, for a worker that may outlive the dispatcher: kept by shared pointer it
    // stays valid, and once the dispatcher is closed or destroyed its calls return false at once.
    virtual std::shared_ptr<CallQueue> Queue() = 0;
};

}  // namespace platform
