#pragma once
// What the main window needs of a background sampler thread (processor load, GPU counters) to run
// it and to stop it within a bounded time. Stopping is cooperative: Terminate sets a flag the worker
// checks at least every 100 ms; a worker that does not end in time is detached and ends on its own.
#include <functional>
#include <string_view>

namespace app {

class ISampler {
  public:
    // Must not wait for the worker thread once Detach has been called.
    virtual ~ISampler() = default;

    // Handler called on the main thread after every interval; an empty function removes it.
    virtual void SetOnInterval(std::function<void()> handler) = 0;
    virtual bool Suspended() const = 0;
    // true parks the worker at its next safe point; false wakes it.
    virtual void SetSuspended(bool suspended) = 0;
    // Asks the worker to end (also wakes a parked worker so it can see the request).
    virtual void Terminate() = 0;
    // Waits until the worker has ended, at most `milliseconds`; true when it has ended.
    virtual bool WaitFor(unsigned milliseconds) = 0;
    // Lets go of a worker that did not end: it finishes at its next check without this object.
    virtual void Detach() = 0;
    // Names the sampler's own thread (its class name) and the main thread for debuggers.
    virtual void SetThreadTexts(std::string_view /*mainThreadText*/) {}
};

}  // namespace app
