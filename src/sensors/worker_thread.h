#pragma once
// A cooperative worker thread: it is created parked, parks again at its next safe point when
// suspended, and ends at its next check when asked to. No thread is ever stopped or suspended from
// outside, as that can catch it holding the heap or a lock. The body receives the control block by
// shared pointer, so a worker that is let go (Detach) keeps what it uses until it ends.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sensors {

class TWorkerControl {
  public:
    // The worker's safe point: parks while suspended; false once termination was asked.
    bool Checkpoint();
    // Waits up to `milliseconds`; returns early (true) when termination is asked.
    bool SleepFor(unsigned milliseconds);
    bool Terminated() const;
    bool Suspended() const;
    void SetSuspended(bool suspended);
    void Terminate();
    // Marks the worker as ended (the body has returned).
    void MarkEnded();
    bool WaitEnded(unsigned milliseconds);

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool terminated_ = false;
    bool suspended_ = true;
    bool ended_ = false;
};

class TWorkerThread {
  public:
    using Body = std::function<void(TWorkerControl& control)>;

    TWorkerThread() : control_(std::make_shared<TWorkerControl>()) {}
    // Asks the worker to end and waits for it if it has already ended or ends within the slice;
    // a worker still busy is let go (it ends at its next check) rather than waited for without end.
    ~TWorkerThread();
    TWorkerThread(const TWorkerThread&) = delete;
    TWorkerThread& operator=(const TWorkerThread&) = delete;

    // Starts the thread parked; `body` runs once it is resumed.
    void Start(Body body);
    bool Suspended() const { return control_->Suspended(); }
    void SetSuspended(bool suspended) { control_->SetSuspended(suspended); }
    void Terminate() { control_->Terminate(); }
    bool Terminated() const { return control_->Terminated(); }
    // True when the worker has ended within `milliseconds` (or was never started).
    bool WaitFor(unsigned milliseconds);
    void Detach();

  private:
    std::shared_ptr<TWorkerControl> control_;
    std::thread thread_;
};

}  // namespace sensors
