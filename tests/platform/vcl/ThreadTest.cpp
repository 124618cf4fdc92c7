/*
 * Exercises the thread class and the hand-over of work to a GUI thread without any GUI toolkit,
 * the test body itself standing in as that GUI thread. GuiLoop registers the calling thread with a
 * wake-up callback, and its PumpUntil runs handed-over work while a worker goes on. CountingThread
 * counts its passes in an atomic, so the suspend and resume tests can watch progress from outside.
 * Waits for progress poll, mostly with a five-second limit; checks that nothing moved sleep for a
 * short while instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "platform/vcl/Thread.h"

using namespace std::chrono_literals;

namespace {

// The test's own GUI thread: the test body, woken when work waits.
class GuiLoop {
public:
    GuiLoop() {
        ResetSynchronize();
        // The callback holds a bare this and may be called from a worker, so it is valid only
        // while this loop lives and takes the mutex before it counts.
        SetGuiThread([this] {
            std::lock_guard lock(mutex_);
            ++wakeups_;
            cv_.notify_all();
        });
    }
    ~GuiLoop() { ResetSynchronize(); }
    // Runs handed-over work until done() holds or the time is up.
    template <typename Pred>
    bool PumpUntil(Pred done, std::chrono::milliseconds limit = 5000ms) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            CheckSynchronize();
            std::unique_lock lock(mutex_);
            // A wake-up that comes between CheckSynchronize and this wait is not lost: it has
            // already raised the count, so the wait ends at once. The 2 ms limit matters as well,
            // since done() may turn true with no wake-up, as when a worker sets its flag after
            // Synchronize has returned.
            if (cv_.wait_for(lock, 2ms, [&] { return wakeups_ > 0; })) wakeups_ = 0;
            if (std::chrono::steady_clock::now() >= until) return done();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    int wakeups_ = 0;
};

class CountingThread : public TThread {
public:
    explicit CountingThread(bool suspended) : TThread(suspended) {}
    // Ending the thread belongs here and not in the base class: Execute uses the two atomics
    // below, which are gone once this destructor is through.
    ~CountingThread() override { Terminate(); WaitFor(); }
    std::atomic<int> cycles{0};
    // The count of the first pass is 1, so -1 never matches. Set it before Resume, or the thread
    // may already have passed that count.
    std::atomic<int> selfSuspendAt{-1};

protected:
    void Execute() override {
        while (!Terminated()) {
            CheckSuspended();
            // Termination may have come while the thread was parked in CheckSuspended; without
            // this second look it would count one more cycle.
            if (Terminated()) break;
            int n = ++cycles;
            if (n == selfSuspendAt) Suspend();
            Sleep(1);
        }
    }
};

}  // namespace

TEST(Thread, CreatedSuspendedStartsOnResume) {
    CountingThread t(true);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.cycles, 0);
    t.Resume();
    auto until = std::chrono::steady_clock::now() + 5s;
    while (t.cycles == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    EXPECT_GT(t.cycles, 0);
}

TEST(Thread, SuspendsAreCountedAndSelfSuspendParksAtOnce) {
    CountingThread t(true);
    t.selfSuspendAt = 3;
    t.Resume();
    auto until = std::chrono::steady_clock::now() + 5s;
    while (!t.Suspended() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    // Leaves a thread that failed to park enough time to count a fourth cycle and be noticed.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.cycles, 3);  // parked right at the self-suspend
    // Holds go 1 (its own), 2 here, 1 after the next Resume and 0 after the last, and only then
    // does the count move past 3.
    t.Suspend();             // a second hold
    t.Resume();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.cycles, 3);  // one hold is left
    t.Resume();
    until = std::chrono::steady_clock::now() + 5s;
    while (t.cycles == 3 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    EXPECT_GT(t.cycles, 3);
    t.Resume();  // more resumes than holds do nothing
    EXPECT_FALSE(t.Suspended());
}

TEST(Thread, SynchronizeRunsOnTheGuiThreadAndWaits) {
    GuiLoop gui;
    const auto guiId = std::this_thread::get_id();
    std::atomic<bool> ranOnGui{false}, after{false};
    struct Worker : TThread {
        std::function<void()> body;
        // Created suspended because body is assigned only after construction; Execute must not run
        // before that.
        Worker() : TThread(true) {}
        void Execute() override { body(); }
    } worker;
    worker.body = [&] {
        EXPECT_TRUE(TThread::Synchronize([&] { ranOnGui = std::this_thread::get_id() == guiId; }));
        after = true;
    };
    worker.Resume();
    EXPECT_TRUE(gui.PumpUntil([&] { return after.load(); }));
    EXPECT_TRUE(ranOnGui);
}

TEST(Thread, QueueKeepsOrderAndExceptionsReturnToTheCaller) {
    GuiLoop gui;
    std::vector<int> order;
    std::atomic<bool> caught{false}, done{false};
    struct Worker : TThread {
        std::function<void()> body;
        Worker() : TThread(true) {}
        void Execute() override { body(); }
    } worker;
    worker.body = [&] {
        // Queue does not wait, so i is captured by value. The Synchronize below takes its turn
        // behind these hundred items, which is why the vector is complete once done is set.
        for (int i = 0; i < 100; ++i) TThread::Queue([&order, i] { order.push_back(i); });
        try {
            TThread::Synchronize([] { throw std::runtime_error("in handler"); });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        done = true;
    };
    worker.Resume();
    EXPECT_TRUE(gui.PumpUntil([&] { return done.load(); }));
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
    EXPECT_TRUE(caught);
}

TEST(Thread, ShutdownReleasesAWaitingSynchronize) {
    GuiLoop gui;
    std::atomic<int> result{-1};
    struct Worker : TThread {
        std::function<void()> body;
        Worker() : TThread(true) {}
        void Execute() override { body(); }
    } worker;
    worker.body = [&] { result = TThread::Synchronize([] {}) ? 1 : 0; };
    worker.Resume();
    std::this_thread::sleep_for(20ms);  // the worker now waits; the GUI thread does not pump
    ShutdownSynchronize();
    // The end of the thread is awaited before result is read: 0 says that Synchronize returned
    // false, -1 would say that it never returned.
    worker.WaitFor();
    EXPECT_EQ(result, 0);
}

TEST(Thread, FreeOnTerminateDeletesItselfAfterOnTerminate) {
    GuiLoop gui;
    // Static because a local class cannot use the function's automatic variables; it is therefore
    // cleared by hand for each run.
    static std::atomic<bool> destroyed;
    destroyed = false;
    std::atomic<bool> terminatedOnGui{false};
    struct Worker : TThread {
        Worker() : TThread(true) {}
        ~Worker() override { destroyed = true; }
        void Execute() override {}
    };
    // The thread deletes itself, so the pointer must not be used after Resume; the test watches
    // destroyed instead.
    auto* worker = new Worker;
    worker->FreeOnTerminate = true;
    worker->OnTerminate = [&] { terminatedOnGui = IsGuiThread(); };
    worker->Resume();
    EXPECT_TRUE(gui.PumpUntil([&] { return destroyed.load(); }));
    EXPECT_TRUE(terminatedOnGui);
}

TEST(Thread, ACreatedRunningThreadStartsOnceTheObjectIsWhole) {
    CountingThread t(false);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(t.cycles, 0);  // not before its construction has ended
    // Execute is virtual and must find the derived object finished, so even a thread not created
    // suspended starts only with this call.
    t.AfterConstruction();
    auto until = std::chrono::steady_clock::now() + 5s;
    while (t.cycles == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
    EXPECT_GT(t.cycles, 0);
}

TEST(Thread, DestroyingASuspendedThreadEndsIt) {
    auto t = NewThread<CountingThread>(false);
    while (t->cycles == 0) std::this_thread::sleep_for(1ms);
    t->Suspend();
    std::this_thread::sleep_for(5ms);  // parked by now, usually
    // The destructor calls Terminate and then WaitFor, so Terminate has to bring a parked thread
    // out of CheckSuspended.
    t.reset();  // waits for its end: must not hang
    SUCCEED();
}
