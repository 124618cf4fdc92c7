/*
 * Holds a worker between items while paused_ is set, until a resume or a stop wakes it; mutex_
 * guards the changes, and a stop is never undone.
 */
#include "library/PauseGate.h"

bool TPauseGate::Paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

void TPauseGate::SetPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
    wake_.notify_all();
}

void TPauseGate::Stop(const std::function<void()>& alsoUnderLock) {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (alsoUnderLock) alsoUnderLock();
    wake_.notify_all();
}

bool TPauseGate::WaitWhilePaused(const std::function<void()>& beforeWait) {
    std::unique_lock lock(mutex_);
    if (paused_ && !stopped_) {
        lock.unlock();
        if (beforeWait) beforeWait();
        lock.lock();
        // The condition is tested before sleeping, so a resume or stop during beforeWait is not
        // missed.
        wake_.wait(lock, [this] { return !paused_ || stopped_; });
    }
    return !stopped_;
}

bool TPauseGate::UnlessStopped(const std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    if (stopped_) return false;
    // work must not call a locking method of this gate: mutex_ is not recursive.
    work();
    return true;
}
