/*
 * Exercises the background thread that periodically asks the GUI thread to follow the engine. The
 * fixture is the client of that thread and also plays the GUI thread, so handed-over steps run
 * only while a test pumps. This is why the counters are plain integers read without a lock between
 * pumps. Waits come in two kinds: until something has happened, with a generous limit, and for a
 * short fixed time to show that nothing happens.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>

#include "windows/EngineSync.h"

namespace {

using Clock = std::chrono::steady_clock;

// The test's own thread plays the GUI thread: it runs the handed-over steps while it waits.
class EngineSyncTest : public ::testing::Test, public TEngineSyncClient {
protected:
    // The handler locks the mutex and wakes the pump as soon as a step is handed over. It captures
    // the fixture, so it must not outlive it.
    void SetUp() override {
        ResetSynchronize();
        SetGuiThread([this] {
            std::lock_guard lock(mutex);
            woken.notify_all();
        });
    }
    // The thread has to end first; otherwise it could still hand over a step while the queue is
    // being reset or the fixture goes away.
    void TearDown() override {
        sync.reset();
        ResetSynchronize();
    }

    // Runs GUI work until done() or the time is up.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto until = Clock::now() + limit;
        // The condition is tested before any work, so one that already holds returns without
        // running a step.
        while (!done()) {
            if (Clock::now() > until) return false;
            CheckSynchronize();
            std::unique_lock lock(mutex);
            // A notification sent between the queue check and this wait would be missed, as no
            // condition is attached. The limit of one millisecond makes the loop look again soon.
            woken.wait_for(lock, std::chrono::milliseconds(1));
        }
        return true;
    }
    void PumpFor(std::chrono::milliseconds time) {
        // The condition never holds, so the full time is spent and the false result means nothing.
        PumpUntil([] { return false; }, time);
    }
    // Assignment builds the new object before the old one is destroyed, so tests that want just
    // one thread reset sync first.
    void Make(int32_t interval = 1) {
        sync = std::make_unique<TEngineSync>(*this);
        sync->SetInterval(interval);
    }

    bool HasCurrentTrack() override { return current; }
    void FollowEngine() override {
        ++follows;
        // Fails once only. The step is counted before it throws, so follows includes the failed
        // one.
        if (failNext) {
            failNext = false;
            throw std::runtime_error("step failed");
        }
    }
    void UpdateTimeDisplay() override { ++displays; }
    void StepFailed(std::exception_ptr) override { ++failures; }

    std::mutex mutex;
    std::condition_variable woken;
    bool current = false;  // GUI-thread state, as the active playlist's current track
    int follows = 0;
    int displays = 0;
    int failures = 0;
    bool failNext = false;
    std::unique_ptr<TEngineSync> sync;
};

}  // namespace

TEST_F(EngineSyncTest, StartsIdleAndRunsOnceWoken) {
    Make();
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(sync->Idle());
    EXPECT_EQ(follows, 0);
    current = true;
    sync->Wake();
    ASSERT_TRUE(PumpUntil([&] { return follows >= 3 && displays >= 3; }));
    EXPECT_FALSE(sync->Idle());
    current = false;  // a stop: the thread goes idle by itself
    ASSERT_TRUE(PumpUntil([&] { return sync->Idle(); }));
    const int seen = follows;
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_LE(follows, seen + 1);  // a step already on its way does nothing
}

TEST_F(EngineSyncTest, NoWakeUpIsLost) {
    Make();
    // Repeats the wake-up many times to hit the moment at which the thread is just going idle.
    for (int round = 0; round < 200; ++round) {
        current = true;
        sync->Wake();
        const int seen = follows;
        ASSERT_TRUE(PumpUntil([&] { return follows > seen; })) << "round " << round;
        current = false;
        // Even rounds wake a thread that is fully idle, odd rounds one that may still be on its
        // way there.
        if (round % 2 == 0) {
            ASSERT_TRUE(PumpUntil([&] { return sync->Idle(); })) << "round " << round;
        }
    }
}

TEST_F(EngineSyncTest, HoldsAreCountedAndOutlastIdle) {
    Make();
    current = true;
    sync->Wake();
    ASSERT_TRUE(PumpUntil([&] { return follows > 0; }));
    sync->Hold();
    sync->Hold();
    // Lets a step that was already handed over finish before the count is taken; without it the
    // comparison below could fail by one.
    PumpFor(std::chrono::milliseconds(5));
    const int held = follows;
    sync->Wake();  // a track start does not lift a hold
    sync->Release();
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(follows, held);
    EXPECT_EQ(sync->HoldCount(), 1);
    sync->Release();
    ASSERT_TRUE(PumpUntil([&] { return follows > held; }));
    sync->Release();  // one too many changes nothing
    EXPECT_EQ(sync->HoldCount(), 0);
}

TEST_F(EngineSyncTest, FailedExitSaveWaitsForTheNextTrack) {
    Make();
    current = true;
    sync->Wake();
    ASSERT_TRUE(PumpUntil([&] { return follows > 0; }));
    sync->Hold();
    // Drops the hold but leaves the thread idle although a track is current, so only the next Wake
    // starts it again.
    sync->ReleaseToIdle();
    PumpFor(std::chrono::milliseconds(5));
    const int stopped = follows;
    PumpFor(std::chrono::milliseconds(30));
    EXPECT_EQ(follows, stopped);
    EXPECT_TRUE(sync->Idle());
    sync->Wake();
    ASSERT_TRUE(PumpUntil([&] { return follows > stopped; }));
}

TEST_F(EngineSyncTest, AFailingStepIsReportedAndTheThreadGoesOn) {
    Make();
    failNext = true;
    current = true;
    sync->Wake();
    // The failed step is the first of the three, so at least two more ran after it.
    ASSERT_TRUE(PumpUntil([&] { return follows >= 3; }));
    EXPECT_EQ(failures, 1);
}

TEST_F(EngineSyncTest, EndsWhileWaitingOrRunning) {
    // There are no expectations here: the test passes if each destruction returns. Nothing pumps
    // meanwhile, so ending the thread must not depend on a queued step being run.
    Make(50);
    PumpFor(std::chrono::milliseconds(5));
    sync.reset();  // idle
    Make(50);
    current = true;
    sync->Wake();
    ASSERT_TRUE(PumpUntil([&] { return follows > 0; }));
    sync.reset();  // asleep between steps
    Make(1);
    sync->Hold();
    sync.reset();  // held
}
