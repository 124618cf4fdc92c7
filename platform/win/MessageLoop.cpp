/*
 * Runs queued closures on the bound thread. QueueMessageWork appends to a deque under the mutex
 * and then writes an eventfd; WaitMessage polls that descriptor, and ProcessMessages drains it and
 * takes closures until the deque is empty. A quit request travels through the same deque, so
 * RunMessageLoop sees it between two rounds of work.
 */
#include "platform/win/MessageLoop.h"

#include <cerrno>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace {

struct LoopState {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // Non-blocking, so Drain returns at once when nothing has been signalled.
    int eventFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::thread::id thread;
    bool bound = false;
    bool quit = false;
    int exitCode = 0;
};

LoopState& State() {
    static LoopState* state = new LoopState;  // used until the process ends
    return *state;
}

void Signal(LoopState& state) {
    uint64_t one = 1;
    while (::write(state.eventFd, &one, sizeof(one)) < 0 && errno == EINTR) {
    }
}

void Drain(LoopState& state) {
    uint64_t count = 0;
    while (::read(state.eventFd, &count, sizeof(count)) < 0 && errno == EINTR) {
    }
}

// Moves the front closure out under the lock; the caller runs it unlocked, so a closure may queue
// more work without deadlocking on this mutex.
bool TakeWork(LoopState& state, std::function<void()>& work) {
    std::lock_guard lock(state.mutex);
    if (state.work.empty()) return false;
    work = std::move(state.work.front());
    state.work.pop_front();
    return true;
}

// An exception ends only the closure that threw it, and the loop goes on with the next.
void RunGuarded(const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sorvek: a window message failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "sorvek: a window message failed\n");
    }
}

}  // namespace

void BindMessageThread() {
    LoopState& state = State();
    std::lock_guard lock(state.mutex);
    state.thread = std::this_thread::get_id();
    state.bound = true;
}

bool HasMessageThread() {
    LoopState& state = State();
    std::lock_guard lock(state.mutex);
    return state.bound;
}

bool IsMessageThread() {
    LoopState& state = State();
    std::lock_guard lock(state.mutex);
    return state.bound && state.thread == std::this_thread::get_id();
}

int MessageEventFd() { return State().eventFd; }

bool ProcessMessages() {
    LoopState& state = State();
    if (!HasMessageThread()) BindMessageThread();
    if (!IsMessageThread()) return false;
    // Must come before the deque is read: draining afterwards could swallow the signal for work
    // pushed after the last look, and an event loop watching the descriptor would not wake for it.
    Drain(state);
    bool ran = false;
    std::function<void()> work;
    while (TakeWork(state, work)) {
        RunGuarded(work);
        ran = true;
    }
    return ran;
}

bool WaitMessage(int timeoutMs) {
    LoopState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (!state.work.empty()) return true;
    }
    pollfd entry{state.eventFd, POLLIN, 0};
    return ::poll(&entry, 1, timeoutMs) > 0;
}

int RunMessageLoop() {
    LoopState& state = State();
    BindMessageThread();
    for (;;) {
        {
            std::lock_guard lock(state.mutex);
            if (state.quit) {
                // Cleared so that a later RunMessageLoop starts afresh.
                state.quit = false;
                return state.exitCode;
            }
        }
        WaitMessage(-1);
        ProcessMessages();
    }
}

void PostQuitMessage(int exitCode) {
    QueueMessageWork([exitCode] {
        LoopState& state = State();
        std::lock_guard lock(state.mutex);
        state.quit = true;
        state.exitCode = exitCode;
    });
}

void QueueMessageWork(std::function<void()> work) {
    LoopState& state = State();
    {
        std::lock_guard lock(state.mutex);
        state.work.push_back(std::move(work));
    }
    Signal(state);
}
