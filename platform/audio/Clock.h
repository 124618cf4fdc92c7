#pragma once
// Time for the devices that pace themselves (the silent device and the WAV writer). The system
// clock runs on its own; the manual clock moves only when a test advances it.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>

namespace audio {

using Nanoseconds = std::chrono::nanoseconds;

class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanoseconds Now() const = 0;
    // Waits until Now() reaches deadline: true then; false as soon as the clock has been
    // interrupted more often than interruptsSeen, so a device that closes never misses the wake.
    virtual bool WaitUntil(Nanoseconds deadline, uint64_t interruptsSeen) = 0;
    void Interrupt();
    uint64_t Interrupts() const;
    // A real clock lets a late device skip what it missed; a manual clock catches up in full.
    virtual bool IsRealTime() const = 0;

protected:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t interrupts_ = 0;
};

class SystemClock final : public Clock {
public:
    Nanoseconds Now() const override;
    bool WaitUntil(Nanoseconds deadline, uint64_t interruptsSeen) override;
    bool IsRealTime() const override { return true; }
};

class ManualClock final : public Clock {
public:
    Nanoseconds Now() const override;
    bool WaitUntil(Nanoseconds deadline, uint64_t interruptsSeen) override;
    bool IsRealTime() const override { return false; }

    // Moves time on, then waits (a few seconds at most) until the waiters have done what fell
    // due and wait again for a later time.
    void Advance(Nanoseconds step);

private:
    Nanoseconds now_{0};
    std::multiset<Nanoseconds> deadlines_;  // of the threads waiting now
};

}  // namespace audio
