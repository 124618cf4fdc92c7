#pragma once
// Worker threads with the VCL's TThread behaviour, and the hand-over of work to the GUI thread.
// Suspend and Resume are counted and cooperative: a thread parks at its next check point
// (CheckSuspended, Synchronize, Queue, Sleep); a thread that suspends itself parks at once.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread {
public:
    // A thread created running starts in AfterConstruction, once the object is whole.
    explicit TThread(bool createSuspended);
    // Terminates, wakes and joins the thread (unless it frees itself).
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts a thread created running (unless it was suspended meanwhile); NewThread calls it,
    // as the VCL does after construction. Execute never runs on a half-made object.
    void AfterConstruction();
    // Counted: a thread created suspended starts with the first Resume.
    void Resume();
    void Suspend();
    void Start() { Resume(); }
    void Terminate();
    bool Terminated() const { return terminated_.load(); }
    bool Suspended() const;
    bool Finished() const { return finished_.load(); }
    // Waits until Execute has returned. On the GUI thread, work handed to it meanwhile still runs.
    void WaitFor();

    // Deletes the object once Execute and OnTerminate are done. Set it before the thread starts.
    bool FreeOnTerminate = false;
    void SetPriority(TThreadPriority priority);
    TThreadPriority Priority() const { return priority_; }
    // Runs on the GUI thread after Execute returns.
    std::function<void()> OnTerminate;
    // The exception that ended Execute, if any.
    std::exception_ptr FatalException() const { return fatal_; }

    // Runs fn on the GUI thread and waits for it; runs it directly on the GUI thread. False when
    // the hand-over was cancelled at shutdown. An exception of fn is raised again here.
    static bool Synchronize(const std::function<void()>& fn);
    // Hands fn to the GUI thread in order, without waiting.
    static void Queue(std::function<void()> fn);

protected:
    virtual void Execute() = 0;
    // Parks while the thread is suspended and not terminated.
    void CheckSuspended();
    // Sleeps, waking early when the thread is terminated; parks first if it is suspended.
    void Sleep(uint32_t milliseconds);

private:
    void Run();
    void ApplyPriority();
    void StartLocked();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    int suspendCount_ = 0;
    bool started_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    TThreadPriority priority_ = TThreadPriority::tpNormal;
    std::atomic<pid_t> tid_{0};
    std::exception_ptr fatal_;
};

// Makes a thread object whole, then starts it when it was created running.
template <typename T, typename... Args>
std::unique_ptr<T> NewThread(Args&&... args) {
    auto thread = std::make_unique<T>(std::forward<Args>(args)...);
    thread->AfterConstruction();
    return thread;
}

// The GUI thread: the application (or a test) marks it and says how to wake it when work waits;
// the woken GUI thread calls CheckSynchronize.
void SetGuiThread(std::function<void()> wakeup);
bool IsGuiThread();
// Runs the work handed to the GUI thread; answers whether there was any. GUI thread only.
bool CheckSynchronize();
// Cancels waiting Synchronize calls and refuses later hand-overs (at shutdown).
void ShutdownSynchronize();
// Undoes ShutdownSynchronize and forgets the GUI thread (for tests).
void ResetSynchronize();
