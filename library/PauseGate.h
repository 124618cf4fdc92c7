#pragma once
// Pause and stop of a worker between its items, set from the GUI thread.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

class TPauseGate {
public:
    bool Paused() const;
    void SetPaused(bool paused);
    // Stops for good and wakes a paused worker; alsoUnderLock runs under the gate's lock.
    void Stop(const std::function<void()>& alsoUnderLock = {});
    bool Stopped() const { return stopped_.load(); }
    // Waits while paused and not stopped, first running beforeWait without the lock. False once
    // stopped.
    bool WaitWhilePaused(const std::function<void()>& beforeWait);
    // Runs work under the gate's lock unless stopped, so a stop cannot come between the look and
    // the work. False when stopped.
    bool UnlessStopped(const std::function<void()>& work);

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool paused_ = false;
    std::atomic<bool> stopped_{false};
};
