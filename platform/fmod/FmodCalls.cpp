/*
 * Turns the library's calls into text and passes them to one replaceable watcher. NoteCall asks
 * Watched first, so no text is built while nobody listens; otherwise it joins the described
 * arguments and hands the line to Report. A mutex guards the watcher itself, and an atomic flag
 * mirrors whether one is set.
 */
#include "platform/fmod/FmodCalls.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace fsound {
namespace {

std::mutex watcherMutex;
std::function<void(const std::string&)> currentWatcher;
std::atomic<bool> watching{false};

std::string HandleText(const void* handle, const char* kind) { return handle ? kind : "null"; }

}  // namespace

void WatchCalls(std::function<void(const std::string& call)> watcher) {
    std::lock_guard lock(watcherMutex);
    currentWatcher = std::move(watcher);
    watching = currentWatcher != nullptr;
}

namespace detail {

// Relaxed order is enough: the flag only saves work, and Report looks at the watcher again under
// the lock.
bool Watched() { return watching.load(std::memory_order_relaxed); }

void Report(const std::string& call) {
    // Copied under the lock but called outside it, so a watcher may call WatchCalls or the library
    // itself without deadlock.
    std::function<void(const std::string&)> watcher;
    {
        std::lock_guard lock(watcherMutex);
        watcher = currentWatcher;
    }
    if (watcher) watcher(call);
}

std::string Describe(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }
std::string Describe(const FSOUND_STREAM* stream) { return HandleText(stream, "stream"); }
std::string Describe(const FMUSIC_MODULE* module) { return HandleText(module, "module"); }
std::string Describe(const FSOUND_DSPUNIT* unit) { return HandleText(unit, "unit"); }

std::string DescribeNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

std::string DescribeNumber(long long value) { return std::to_string(value); }

}  // namespace detail
}  // namespace fsound
