/*
 * Carries out the bus's socket work without blocking past a deadline, which is a point in time and
 * so can be shared by several calls in a row. Sending, receiving and waiting for the close try the
 * call first and poll only when it would block, so data that is ready still moves after the
 * deadline. Connecting sleeps and tries again instead, as there is nothing to poll while the
 * listener's queue is full.
 */
#include "platform/win/BusSocket.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// How long to wait before a connect is tried again while the listener's queue is full.
constexpr auto kConnectRetry = std::chrono::milliseconds(2);

bool MakeAddress(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string& text = path.native();
    // The path must leave room for the closing zero, which the copy below includes.
    if (text.size() >= sizeof(address.sun_path)) return false;
    std::memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

int MillisecondsLeft(TBusDeadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A passed deadline gives 0, so poll looks once without waiting; a negative value would make
    // it wait without limit. The cap keeps far deadlines within an int.
    return left.count() <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left.count(), 1 << 30));
}

// Waits for the events; false at the deadline or on an error.
bool WaitFor(int fd, short events, TBusDeadline deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        int n = ::poll(&entry, 1, MillisecondsLeft(deadline));
        // Also true for an error or hang-up, which the caller's next send or recv then reports.
        if (n > 0) return true;
        if (n == 0) return false;
        // After a signal the time left is worked out anew, so interruptions do not extend the
        // wait.
        if (errno != EINTR) return false;
    }
}

// Moves size bytes with io (which sends or receives from an offset), waiting while the socket is full
// or empty; false at the deadline, on an error or at the end of the stream.
template <typename Io>
bool TransferAll(int fd, size_t size, short events, TBusDeadline deadline, Io io) {
    size_t done = 0;
    while (done < size) {
        // A reply of 8 bytes arriving as 3 and 5 takes io(0) and then io(3). A receive of 0 means
        // the stream has ended and goes to the last branch.
        ssize_t n = io(done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, events, deadline)) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

bool PeerIsThisUser(int fd) {
    // The kernel supplies these, not the peer's messages.
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::geteuid();
}

TBusConnect ConnectBusSocket(const std::filesystem::path& socket, TBusDeadline deadline, int& fd) {
    sockaddr_un address{};
    if (!MakeAddress(socket, address)) return TBusConnect::Missing;
    for (;;) {
        int candidate = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        // TimedOut also covers a socket that could not be created, so that this does not look like
        // a missing window.
        if (candidate < 0) return TBusConnect::TimedOut;
        if (::connect(candidate, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            if (!PeerIsThisUser(candidate)) {
                ::close(candidate);
                return TBusConnect::Foreign;
            }
            fd = candidate;
            return TBusConnect::Connected;
        }
        // Saved before close, which may change errno.
        const int error = errno;
        ::close(candidate);
        if (error == ECONNREFUSED) return TBusConnect::Refused;
        // EAGAIN means the queue is full. Other errors, such as ENOENT for a name that is not
        // there, count as Missing.
        if (error != EAGAIN && error != EINTR) return TBusConnect::Missing;
        // Gives up when the next try would fall on or after the deadline; the first try is made
        // even if it has passed.
        if (std::chrono::steady_clock::now() + kConnectRetry >= deadline) return TBusConnect::TimedOut;
        std::this_thread::sleep_for(kConnectRetry);
    }
}

bool SendBusBytes(int fd, std::string_view bytes, TBusDeadline deadline) {
    return TransferAll(fd, bytes.size(), POLLOUT, deadline, [&](size_t done) {
        // MSG_NOSIGNAL turns a closed peer into an EPIPE error, where SIGPIPE would by default end
        // the process.
        return ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    });
}

bool ReceiveBusBytes(int fd, char* buffer, size_t size, TBusDeadline deadline) {
    return TransferAll(fd, size, POLLIN, deadline,
                       [&](size_t done) { return ::recv(fd, buffer + done, size - done, MSG_DONTWAIT); });
}

bool WaitBusPeerClosed(int fd, TBusDeadline deadline) {
    char byte = 0;
    for (;;) {
        ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (n == 0) return true;
        if (n < 0 && errno == EINTR) continue;
        // A reset connection counts as closed too. Bytes that still arrive are read and thrown
        // away.
        if (n < 0 && errno != EAGAIN) return true;
        if (!WaitFor(fd, POLLIN, deadline)) return false;
    }
}

int ListenBusSocket(const std::filesystem::path& name, const std::filesystem::path& pending) {
    sockaddr_un address{};
    if (!MakeAddress(pending, address)) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    ::unlink(pending.c_str());
    // A leftover file at pending would make bind fail, hence the unlink above. The rename keeps
    // the socket reachable, since connect goes by the file found under the name, and it replaces
    // an older socket there in one step.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::rename(pending.c_str(), name.c_str()) != 0) {
        ::close(fd);
        ::unlink(pending.c_str());
        return -1;
    }
    return fd;
}
