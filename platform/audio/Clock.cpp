/*
 * Paces threads against a deadline that an interrupt can cut short; a caller reads Interrupts()
 * first and hands that count to WaitUntil, so an interrupt between the two calls still ends the
 * wait.
 */
#include "platform/audio/Clock.h"

namespace audio {

void Clock::Interrupt() {
    std::lock_guard lock(mutex_);
    ++interrupts_;
    changed_.notify_all();
}

uint64_t Clock::Interrupts() const {
    std::lock_guard lock(mutex_);
    return interrupts_;
}

Nanoseconds SystemClock::Now() const {
    return std::chrono::duration_cast<Nanoseconds>(std::chrono::steady_clock::now().time_since_epoch());
}

bool SystemClock::WaitUntil(Nanoseconds deadline, uint64_t interruptsSeen) {
    std::unique_lock lock(mutex_);
    std::chrono::steady_clock::time_point until(std::chrono::duration_cast<std::chrono::steady_clock::duration>(deadline));
    changed_.wait_until(lock, until, [&] { return interrupts_ != interruptsSeen; });
    // Judged by the counter, not by the time: a wait that reaches its deadline but was also
    // interrupted answers false.
    return interrupts_ == interruptsSeen;
}

Nanoseconds ManualClock::Now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

bool ManualClock::WaitUntil(Nanoseconds deadline, uint64_t interruptsSeen) {
    std::unique_lock lock(mutex_);
    if (interrupts_ != interruptsSeen) return false;
    if (now_ >= deadline) return true;
    // Advance watches this set, so the waiter announces its deadline before it sleeps.
    auto entry = deadlines_.insert(deadline);
    changed_.notify_all();
    changed_.wait(lock, [&] { return now_ >= deadline || interrupts_ != interruptsSeen; });
    // Erasing by iterator removes this waiter's entry alone, even when another thread waits for
    // the same deadline.
    deadlines_.erase(entry);
    changed_.notify_all();
    return interrupts_ == interruptsSeen;
}

void ManualClock::Advance(Nanoseconds step) {
    std::unique_lock lock(mutex_);
    now_ += step;
    changed_.notify_all();
    // An empty set means the woken thread is still working, so it does not count as settled. With
    // a waiter at 10 ms, a step from 0 to 10 ms returns once that thread waits for, say, 20 ms;
    // with no waiter at all the full five seconds pass.
    changed_.wait_for(lock, std::chrono::seconds(5),
                      [&] { return !deadlines_.empty() && *deadlines_.begin() > now_; });
}

}  // namespace audio
