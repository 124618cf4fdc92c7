/*
 * Runs the loop that paces the follow and time steps and hands each one to the GUI thread through
 * Synchronize. The idle mark, the hold count and the stop flag share one mutex; changing them
 * through Wake, Release or Stop signals the condition that the loop waits on. Each step tests them
 * again when it gets its turn, since they may have changed while it was queued.
 */
#include "windows/EngineSync.h"

TEngineSync::TEngineSync(TEngineSyncClient& client) : TThread(true), client_(client) {
    SetPriority(TThreadPriority::tpTimeCritical);
    Resume();  // the object is whole now
}

TEngineSync::~TEngineSync() {
    Stop();
    // Joined here because Execute uses members that are gone once this destructor ends.
    WaitFor();
}

void TEngineSync::Stop() {
    Terminate();
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the loop cannot miss it between testing its condition and starting
    // to wait.
    stopping_ = true;
    changed_.notify_all();
}

void TEngineSync::SetInterval(int32_t ms) {
    std::lock_guard lock(mutex_);
    interval_ = ms;
}

int32_t TEngineSync::Interval() const {
    std::lock_guard lock(mutex_);
    return interval_;
}

void TEngineSync::Wake() {
    std::lock_guard lock(mutex_);
    idle_ = false;
    changed_.notify_all();
}

void TEngineSync::Hold() {
    std::lock_guard lock(mutex_);
    ++holds_;
}

void TEngineSync::Release() {
    std::lock_guard lock(mutex_);
    if (holds_ > 0) --holds_;
    changed_.notify_all();
}

void TEngineSync::ReleaseToIdle() {
    std::lock_guard lock(mutex_);
    if (holds_ > 0) --holds_;
    // Nothing is signalled, because the idle mark keeps the loop waiting even when the last hold
    // is gone.
    idle_ = true;
}

bool TEngineSync::Idle() const {
    std::lock_guard lock(mutex_);
    return idle_;
}

int TEngineSync::HoldCount() const {
    std::lock_guard lock(mutex_);
    return holds_;
}

uint64_t TEngineSync::Cycles() const {
    std::lock_guard lock(mutex_);
    return cycles_;
}

void TEngineSync::Step(void (TEngineSyncClient::*fn)()) {
    Synchronize([this, fn] {
        {
            // The lock ends with this block, before the client is called: a step that calls Wake
            // or Hold would otherwise lock the same mutex twice.
            std::lock_guard lock(mutex_);
            if (stopping_ || !Runnable()) return;
        }
        try {
            if (client_.HasCurrentTrack()) (client_.*fn)();
        } catch (...) {
            client_.StepFailed(std::current_exception());
        }
    });
}

// Decided on the GUI thread, where tracks start: a Wake can never fall between the test and
// the idle mark.
void TEngineSync::GoIdleWithoutTrack() {
    Synchronize([this] {
        // Stays true when the query throws, so a failure does not put the thread to idle.
        bool current = true;
        try {
            current = client_.HasCurrentTrack();
        } catch (...) {
            client_.StepFailed(std::current_exception());
        }
        std::lock_guard lock(mutex_);
        if (!current && !stopping_) idle_ = true;
    });
}

void TEngineSync::WaitUntilRunnable() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopping_ || Runnable(); });
}

void TEngineSync::Execute() {
    while (!Terminated()) {
        WaitUntilRunnable();
        // The wait also ends on a stop, hence this test after it.
        if (Terminated()) break;
        {
            std::lock_guard lock(mutex_);
            ++cycles_;
        }
        Step(&TEngineSyncClient::FollowEngine);
        Sleep(static_cast<uint32_t>(Interval()));
        if (Terminated()) break;
        GoIdleWithoutTrack();
        // A thread that has just gone idle waits here; after a Wake it shows the times first and
        // then starts the next cycle.
        WaitUntilRunnable();
        if (Terminated()) break;
        Step(&TEngineSyncClient::UpdateTimeDisplay);
    }
}
