#pragma once
// The engine-follow thread. It only paces the cycles: every step runs on the GUI thread, so the
// engine front is called from the GUI thread alone. A cycle: the follow step, a sleep of
// Interval ms, going idle when no track is current, the time texts.
//
// Two things stop it between cycles. It goes idle by itself when no track is current and runs
// again once Wake is called (a track starts). Holds are counted and come from the GUI thread
// (an engine switch, an exit save); it runs only while none is left. A step that meets a hold or
// no current track does nothing, so a hold taken between two steps takes effect at once.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/vcl/Thread.h"

// What the thread's steps call, on the GUI thread.
class TEngineSyncClient {
public:
    virtual ~TEngineSyncClient() = default;
    virtual bool HasCurrentTrack() = 0;
    virtual void FollowEngine() = 0;
    virtual void UpdateTimeDisplay() = 0;
    // An exception a step let through; the thread goes on.
    virtual void StepFailed(std::exception_ptr error) = 0;
};

class TEngineSync : public TThread {
public:
    // Starts idle, at time-critical priority, with an interval of 200 ms.
    explicit TEngineSync(TEngineSyncClient& client);
    // Ends and joins the thread; steps still waiting do nothing.
    ~TEngineSync() override;

    void SetInterval(int32_t ms);
    int32_t Interval() const;

    // Clears the idle state: a track has started.
    void Wake();
    void Hold();
    void Release();
    // Lets go of a hold and stays idle until the next track starts (an exit save that failed).
    void ReleaseToIdle();

    bool Idle() const;
    int HoldCount() const;
    // Follow cycles started so far.
    uint64_t Cycles() const;

protected:
    void Execute() override;

private:
    void Stop();
    // Runs fn on the GUI thread unless the thread is held, idle or ending, or no track is current.
    void Step(void (TEngineSyncClient::*fn)());
    void GoIdleWithoutTrack();
    void WaitUntilRunnable();
    bool Runnable() const { return !idle_ && holds_ == 0; }

    TEngineSyncClient& client_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int32_t interval_ = 200;
    bool idle_ = true;
    int holds_ = 0;
    bool stopping_ = false;
    uint64_t cycles_ = 0;
};
