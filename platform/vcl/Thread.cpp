#include "platform/vcl/Thread.h"

#include <chrono>
#include <deque>
#include <memory>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// One piece of work handed to the GUI thread.
struct SyncItem {
    std::function<void()> fn;
    bool waited = false;
    bool done = false;
    bool cancelled = false;
    std::exception_ptr error;
};

struct SyncState {
    std::mutex mutex;
    // Shared by all waiting callers, so it is signalled with notify_all and each waiter checks its
    // own item.
    std::condition_variable changed;
    std::deque<std::shared_ptr<SyncItem>> queue;
    std::function<void()> wakeup;
    std::thread::id guiThread;
    bool hasGuiThread = false;
    bool shutdown = false;
};

SyncState& State() {
    static SyncState* state = new SyncState;  // lives until the process ends, threads may outlive main
    return *state;
}

// Hands an item over; false when refused.
bool Post(const std::shared_ptr<SyncItem>& item) {
    SyncState& s = State();
    std::function<void()> wakeup;
    {
        std::lock_guard lock(s.mutex);
        if (s.shutdown) return false;
        s.queue.push_back(item);
        wakeup = s.wakeup;
    }
    // Called on a copy after the lock is released: the mutex is not recursive, so a hook that came
    // back into this queue under the lock would deadlock.
    if (wakeup) wakeup();
    return true;
}

// Stays null on threads that no TThread started, the GUI thread for one; the static Synchronize
// and Queue then skip the suspend check.
thread_local TThread* currentThread = nullptr;

}  // namespace

void SetGuiThread(std::function<void()> wakeup) {
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    s.guiThread = std::this_thread::get_id();
    s.hasGuiThread = true;
    s.wakeup = std::move(wakeup);
}

bool IsGuiThread() {
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    return s.hasGuiThread && s.guiThread == std::this_thread::get_id();
}

bool CheckSynchronize() {
    SyncState& s = State();
    bool ran = false;
    for (;;) {
        std::shared_ptr<SyncItem> item;
        {
            std::lock_guard lock(s.mutex);
            if (s.queue.empty()) break;
            item = s.queue.front();
            s.queue.pop_front();
        }
        try {
            // Runs without the lock, so the work may itself call Queue or IsGuiThread, which take
            // the same mutex.
            item->fn();
        } catch (...) {
            // Only a waiting caller can receive the exception; one thrown by queued work is
            // dropped here.
            if (item->waited) item->error = std::current_exception();
        }
        ran = true;
        std::lock_guard lock(s.mutex);
        // Set under the mutex and after error, so a waiter that sees done also sees the exception.
        item->done = true;
        s.changed.notify_all();
    }
    return ran;
}

void ShutdownSynchronize() {
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    s.shutdown = true;
    for (auto& item : s.queue) item->cancelled = true;
    s.queue.clear();
    s.changed.notify_all();
}

void ResetSynchronize() {
    SyncState& s = State();
    std::lock_guard lock(s.mutex);
    s.shutdown = false;
    s.queue.clear();
    s.hasGuiThread = false;
    s.wakeup = nullptr;
}

bool TThread::Synchronize(const std::function<void()>& fn) {
    if (currentThread) currentThread->CheckSuspended();
    if (IsGuiThread()) {
        fn();
        return true;
    }
    auto item = std::make_shared<SyncItem>();
    item->fn = fn;
    item->waited = true;
    if (!Post(item)) return false;
    SyncState& s = State();
    {
        std::unique_lock lock(s.mutex);
        s.changed.wait(lock, [&] { return item->done || item->cancelled; });
    }
    if (item->error) std::rethrow_exception(item->error);
    if (currentThread) currentThread->CheckSuspended();
    // False only for an item cancelled while still queued; one already taken off the queue at
    // shutdown finishes and gives true.
    return item->done;
}

void TThread::Queue(std::function<void()> fn) {
    if (currentThread) currentThread->CheckSuspended();
    auto item = std::make_shared<SyncItem>();
    item->fn = std::move(fn);
    Post(item);
}

TThread::TThread(bool createSuspended) : suspendCount_(createSuspended ? 1 : 0) {}

void TThread::AfterConstruction() {
    std::lock_guard lock(mutex_);
    if (suspendCount_ == 0 && !started_) StartLocked();
}

void TThread::StartLocked() {
    started_ = true;
    thread_ = std::thread([this] { Run(); });
}

TThread::~TThread() {
    if (currentThread == this) {  // freeing itself from its own thread
        if (thread_.joinable()) thread_.detach();
        return;
    }
    Terminate();
    {
        std::lock_guard lock(mutex_);
        // Drops every outstanding suspend, since a parked thread would otherwise never reach its
        // end and the wait below would hang.
        suspendCount_ = 0;
        wake_.notify_all();
    }
    if (!started_) return;
    WaitFor();
    if (thread_.joinable()) thread_.join();
}

void TThread::Resume() {
    std::lock_guard lock(mutex_);
    if (suspendCount_ == 0) return;
    if (--suspendCount_ > 0) return;
    if (!started_) StartLocked();
    wake_.notify_all();
}

void TThread::Suspend() {
    {
        std::lock_guard lock(mutex_);
        ++suspendCount_;
    }
    if (currentThread == this) CheckSuspended();
}

bool TThread::Suspended() const {
    std::lock_guard lock(mutex_);
    return suspendCount_ > 0;
}

void TThread::Terminate() {
    terminated_ = true;
    // Taking the mutex before notifying closes the gap in which Sleep has tested the flag but is
    // not yet waiting and would miss the signal.
    std::lock_guard lock(mutex_);
    wake_.notify_all();
}

void TThread::CheckSuspended() {
    std::unique_lock lock(mutex_);
    // A terminated thread no longer parks, so waiting for its end never hangs.
    wake_.wait(lock, [this] { return suspendCount_ == 0 || terminated_.load(); });
}

void TThread::Sleep(uint32_t milliseconds) {
    CheckSuspended();
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return terminated_.load(); });
}

void TThread::WaitFor() {
    if (!started_) return;
    const bool gui = IsGuiThread();
    std::unique_lock lock(mutex_);
    while (!finished_) {
        if (gui) {
            lock.unlock();
            // The worker's Synchronize calls, OnTerminate included, need this thread; blocking
            // here without running them would deadlock. New work does not signal wake_, hence the
            // short timed wait.
            CheckSynchronize();
            lock.lock();
            wake_.wait_for(lock, std::chrono::milliseconds(5), [this] { return finished_.load(); });
        } else {
            wake_.wait(lock, [this] { return finished_.load(); });
        }
    }
}

void TThread::SetPriority(TThreadPriority priority) {
    priority_ = priority;
    ApplyPriority();
}

void TThread::ApplyPriority() {
    pid_t tid = tid_.load();
    // Not running yet: the priority is kept and Run applies it once the thread id is known.
    if (tid == 0) return;
    // Lower priorities are niced; higher ones need rights an ordinary user lacks and run normal.
    int nice = 0;
    switch (priority_) {
    case TThreadPriority::tpIdle: nice = 19; break;
    case TThreadPriority::tpLowest: nice = 10; break;
    case TThreadPriority::tpLower: nice = 5; break;
    default: nice = 0; break;
    }
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);
}

void TThread::Run() {
    currentThread = this;
    tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
    ApplyPriority();
    try {
        Execute();
    } catch (...) {
        fatal_ = std::current_exception();
    }
    if (OnTerminate) {
        try {
            // Comes before finished_ is set, so WaitFor returns only after the handler has run or
            // its hand-over was refused or cancelled.
            Synchronize(OnTerminate);
        } catch (...) {
        }
    }
    bool freeSelf = FreeOnTerminate;
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        wake_.notify_all();
    }
    if (freeSelf) delete this;
    currentThread = nullptr;
}
