/*
 * Represents Win32 handles as file descriptors, the handle's value being the descriptor number,
 * and builds events on eventfd counters that are non-zero while set. HandleFromDescriptor makes
 * the handles and the other calls turn them back with DescriptorOfHandle. Whether an event is
 * manual-reset is known only from a set kept beside the descriptor, which shares one mutex with
 * the list of owner callbacks.
 */
#include "platform/win/Handles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win/LastError.h"

namespace {

std::mutex tableMutex;
std::set<int> manualResetEvents;
std::vector<THandleOwner> owners;

bool IsManualReset(int fd) {
    std::lock_guard lock(tableMutex);
    return manualResetEvents.count(fd) != 0;
}

bool Fail(DWORD code) {
    SetLastError(code);
    return false;
}

// Takes the event's count when it is set; false when it was not.
bool TakeSignal(int fd) {
    uint64_t value = 0;
    // Reading returns the whole count and zeroes it, so three SetEvent calls before a wait release
    // one auto-reset waiter, not three.
    return ::read(fd, &value, sizeof value) == static_cast<ssize_t>(sizeof value);
}

}  // namespace

HANDLE HandleFromDescriptor(int descriptor) {
    if (descriptor < 0) return nullptr;
    // Descriptor 0 would look like a null handle, and DescriptorOfHandle rejects 0 to 2, so these
    // are moved to 3 or above. The original is closed even when the move fails.
    if (descriptor <= STDERR_FILENO) {
        int moved = ::fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        ::close(descriptor);
        if (moved < 0) return nullptr;
        descriptor = moved;
    }
    return reinterpret_cast<HANDLE>(static_cast<intptr_t>(descriptor));
}

int DescriptorOfHandle(HANDLE handle) {
    intptr_t value = reinterpret_cast<intptr_t>(handle);
    return value > STDERR_FILENO && value <= INT32_MAX ? static_cast<int>(value) : -1;
}

HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, const char* name) {
    if (name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Non-blocking: a wait polls first and takes the signal only when it is still there.
    HANDLE event = HandleFromDescriptor(::eventfd(initialState ? 1 : 0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!event) {
        SetLastError(Win32ErrorFromErrno(errno));
        return nullptr;
    }
    if (manualReset) {
        std::lock_guard lock(tableMutex);
        manualResetEvents.insert(DescriptorOfHandle(event));
    }
    return event;
}

BOOL SetEvent(HANDLE event) {
    int fd = DescriptorOfHandle(event);
    const uint64_t one = 1;
    if (fd < 0 || ::write(fd, &one, sizeof one) != static_cast<ssize_t>(sizeof one)) return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    int fd = DescriptorOfHandle(event);
    if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
    // The result does not matter: an event that was not set is already reset.
    TakeSignal(fd);
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    int fd = DescriptorOfHandle(handle);
    if (fd < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    const bool manual = IsManualReset(fd);
    // A fixed deadline keeps retries within the total: interrupted after 300 of 1000 ms, the next
    // poll gets about 700.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int timeout = -1;
        if (milliseconds != INFINITE) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // Clamped at 0 because poll takes a negative timeout as no limit.
            timeout = static_cast<int>(std::max<int64_t>(0, left.count()));
        }
        pollfd entry{fd, POLLIN, 0};
        int ready = ::poll(&entry, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || (entry.revents & (POLLNVAL | POLLERR))) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        if (ready == 0) return WAIT_TIMEOUT;
        // Another waiter may have taken an auto-reset signal first: then wait on.
        if (manual || TakeSignal(fd)) return WAIT_OBJECT_0;
    }
}

BOOL CloseHandle(HANDLE handle) {
    int fd = DescriptorOfHandle(handle);
    if (fd < 0) return Fail(ERROR_INVALID_HANDLE);
    std::vector<THandleOwner> current;
    {
        std::lock_guard lock(tableMutex);
        // Forgotten before the close, because the system may give the same number to a new
        // auto-reset event at once.
        manualResetEvents.erase(fd);
        current = owners;
    }
    // Owners run on a copy, outside the mutex, so they may use this table themselves. They are
    // asked while the descriptor is still open, until one answers true.
    for (const auto& owner : current)
        if (owner(handle)) break;
    if (::close(fd) != 0) return Fail(ERROR_INVALID_HANDLE);
    return TRUE;
}

void RegisterHandleOwner(THandleOwner owner) {
    std::lock_guard lock(tableMutex);
    owners.push_back(std::move(owner));
}

void Sleep(DWORD milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
