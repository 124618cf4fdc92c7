/*
 * Gives the lookup waits that end on readiness, time-out or cancellation, whichever comes first.
 * Sockets are non-blocking and name look-ups asynchronous, so the thread sleeps only in WaitFor,
 * which polls the awaited descriptor together with the cancellation's eventfd. TConnection tries
 * each operation first and waits only when the socket is not ready, with StepTimeout cutting the
 * wait to what the deadline leaves. A name look-up can outlive its waiter, so its state is on the
 * heap and a mutex settles which side frees it.
 */
#include "plugin/CDDBNetwork.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits until fd is ready for events; false on the time-out, the cancellation or an error.
bool WaitFor(int fd, short events, const TCancellation& cancel, TMilliseconds timeout) {
    // The end is fixed once, so a poll restarted after a signal waits only for the time left.
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        pollfd fds[] = {{fd, events, 0}, {cancel.Descriptor(), POLLIN, 0}};
        const auto left = std::chrono::duration_cast<TMilliseconds>(end - Clock::now()).count();
        const int ready = ::poll(fds, 2, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR) continue;
        // Cancellation wins even when fd became ready in the same poll.
        if (ready <= 0 || fds[1].revents || cancel.Cancelled()) return false;
        // Errors and hang-ups count as ready too; the socket call that follows reports them.
        return fds[0].revents != 0;
    }
}

// One asynchronous look-up. Whoever finishes last frees it: the waiter, or the completion
// notice when the waiter gave up on a look-up that was already running.
struct TPendingLookup {
    // The request keeps a pointer to this text, so it has to live as long as the look-up does.
    std::string name;
    addrinfo hints{};
    gaicb request{};
    int doneFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    std::mutex mutex;
    bool finished = false;
    bool abandoned = false;

    ~TPendingLookup() {
        if (request.ar_result) ::freeaddrinfo(request.ar_result);
        if (doneFd >= 0) ::close(doneFd);
    }
};

// Runs on a thread of the system's choosing once the look-up ends. The flag and the write both
// happen under the lock, so a waiter woken by the write cannot delete the struct before the write
// has returned.
void LookupFinished(sigval value) {
    auto* lookup = static_cast<TPendingLookup*>(value.sival_ptr);
    std::unique_lock lock(lookup->mutex);
    lookup->finished = true;
    if (lookup->abandoned) {
        // The mutex is part of the struct, so it is released before the delete.
        lock.unlock();
        delete lookup;
        return;
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(lookup->doneFd, &one, sizeof one);
}

std::optional<TResolvedHost> ResultOf(const TPendingLookup& lookup) {
    if (::gai_error(const_cast<gaicb*>(&lookup.request)) != 0) return std::nullopt;
    for (const addrinfo* info = lookup.request.ar_result; info; info = info->ai_next) {
        if (info->ai_family != AF_INET || !info->ai_addr) continue;
        TResolvedHost host;
        host.Address = reinterpret_cast<const sockaddr_in*>(info->ai_addr)->sin_addr;
        // With AI_CANONNAME the resolver puts the official name in the first entry alone,
        // whichever entry supplies the address.
        if (lookup.request.ar_result->ai_canonname) host.OfficialName = lookup.request.ar_result->ai_canonname;
        return host;
    }
    return std::nullopt;
}

class TSystemResolver : public TResolver {
public:
    std::optional<TResolvedHost> Resolve(const std::string& name, const TCancellation& cancel,
                                         TMilliseconds timeout) override {
        if (cancel.Cancelled()) return std::nullopt;
        auto* lookup = new TPendingLookup;
        lookup->name = name;
        lookup->hints.ai_family = AF_INET;
        lookup->hints.ai_socktype = SOCK_STREAM;
        lookup->hints.ai_flags = AI_CANONNAME;
        lookup->request.ar_name = lookup->name.c_str();
        lookup->request.ar_request = &lookup->hints;
        sigevent notice{};
        notice.sigev_notify = SIGEV_THREAD;
        notice.sigev_notify_function = LookupFinished;
        notice.sigev_value.sival_ptr = lookup;
        gaicb* list[] = {&lookup->request};
        if (lookup->doneFd < 0 || ::getaddrinfo_a(GAI_NOWAIT, list, 1, &notice) != 0) {
            delete lookup;
            return std::nullopt;
        }
        const bool done = WaitFor(lookup->doneFd, POLLIN, cancel, timeout);
        // A look-up taken off the queue gets no completion notice.
        if (!done && ::gai_cancel(&lookup->request) == EAI_CANCELED) {
            delete lookup;
            return std::nullopt;
        }
        // The look-up was not taken off the queue, so its notice has come or will come. Under the
        // lock, either it has finished and this side frees it, or it is marked abandoned and the
        // notice does.
        std::unique_lock lock(lookup->mutex);
        if (!lookup->finished) {
            lookup->abandoned = true;
            return std::nullopt;
        }
        lock.unlock();
        // A result that came in after the wait had failed is dropped, so a cancelled or late
        // look-up answers none.
        std::optional<TResolvedHost> host = done ? ResultOf(*lookup) : std::nullopt;
        delete lookup;
        return host;
    }
};

}  // namespace

TMilliseconds StepTimeout(TMilliseconds timeout, TDeadline deadline) {
    // Rounded up, so 0.4 ms left becomes 1 ms instead of 0. With a 20000 ms time-out and 5000 ms
    // left the step gets 5000; past the deadline it gets 0.
    const auto left = std::chrono::ceil<TMilliseconds>(deadline - Clock::now());
    return std::max(TMilliseconds(0), std::min(timeout, left));
}

std::shared_ptr<TResolver> SystemResolver() {
    static const std::shared_ptr<TResolver> resolver = std::make_shared<TSystemResolver>();
    return resolver;
}

// ---- TCancellation

TCancellation::TCancellation() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TCancellation::~TCancellation() {
    if (fd_ >= 0) ::close(fd_);
}

// The eventfd is not read anywhere here, so it stays readable and ends later waits as well as the
// current one. The flag is set first, so a waiter woken by the descriptor already sees it.
void TCancellation::Cancel() {
    cancelled_ = true;
    const uint64_t one = 1;
    if (fd_ >= 0) [[maybe_unused]] ssize_t written = ::write(fd_, &one, sizeof one);
}

// ---- TConnection

TConnection::TConnection(const TCancellation& cancel, TMilliseconds timeout, TDeadline deadline)
    : cancel_(cancel), timeout_(timeout), deadline_(deadline), fd_(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)) {}

// Closes only its own socket; the cancellation is held by reference and has to outlive the
// connection.
TConnection::~TConnection() {
    if (fd_ >= 0) ::close(fd_);
}

bool TConnection::Wait(short events) { return WaitFor(fd_, events, cancel_, StepTimeout(timeout_, deadline_)); }

bool TConnection::Connect(in_addr address, uint16_t port) {
    if (fd_ < 0 || cancel_.Cancelled()) return false;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    peer.sin_addr = address;
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return true;
    if (errno != EINPROGRESS || !Wait(POLLOUT)) return false;
    // The socket turns writable when the connect fails as well, so SO_ERROR decides whether it
    // succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool TConnection::Send(std::string_view bytes) {
    while (!bytes.empty()) {
        // Tested on each round because a peer that keeps accepting bytes would never lead to Wait,
        // where the deadline is otherwise applied.
        if (cancel_.Cancelled() || Clock::now() >= deadline_) return false;
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process. A partial send is continued with the rest.
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<size_t>(sent));
        } else if (sent < 0 && errno == EINTR) {
            continue;
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!Wait(POLLOUT)) return false;
        } else {
            return false;
        }
    }
    return true;
}

long TConnection::Receive(char* buffer, size_t size) {
    for (;;) {
        // As in Send, this stops a server that always has data ready from running past the
        // deadline.
        if (cancel_.Cancelled() || Clock::now() >= deadline_) return -1;
        const ssize_t received = ::recv(fd_, buffer, size, 0);
        if (received >= 0) return received;
        if (errno == EINTR) continue;
        if ((errno != EAGAIN && errno != EWOULDBLOCK) || !Wait(POLLIN)) return -1;
    }
}
