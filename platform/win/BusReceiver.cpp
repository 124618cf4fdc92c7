/*
 * Serves listening sockets and accepted connections from one detached thread waiting on one epoll
 * set. Each socket is an Endpoint under a numeric key that epoll hands back with the event: a
 * listener yields connections, and a connection gathers bytes until a request decodes, then leaves
 * the set as the request goes to the sink. One mutex guards all of this and is held during the
 * sink call, so the sink must return soon and must not call the functions of this file.
 */
#include "platform/win/BusReceiver.h"

#include <cerrno>
#include <mutex>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

#include "platform/win/BusSocket.h"

namespace {

struct Endpoint {
    HWND window = kNoWindow;
    int fd = -1;
    bool listening = false;
    std::string received;
};

class Receiver {
public:
    // Belongs before the first listener: a request read while there is no sink is dropped and its
    // connection closed.
    void SetSink(TBusRequestSink sink) {
        std::lock_guard lock(mutex_);
        if (!sink_) sink_ = std::move(sink);
    }

    // On success the receiver owns fd and closes it later; on failure it stays with the caller. It
    // must be non-blocking, because Accept goes on until accept4 fails.
    bool AddListener(HWND window, int fd) {
        std::lock_guard lock(mutex_);
        if (!StartLocked()) return false;
        uint64_t key = AddLocked(Endpoint{window, fd, true, {}});
        if (key == 0) return false;
        listeners_[window] = key;
        return true;
    }

    // Connections already accepted for the window stay, and their requests still reach the sink.
    void RemoveListener(HWND window) {
        std::lock_guard lock(mutex_);
        auto found = listeners_.find(window);
        if (found == listeners_.end()) return;
        CloseLocked(found->second);
        listeners_.erase(found);
    }

private:
    bool StartLocked() {
        if (epoll_ >= 0) return true;
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        if (epoll_ < 0) return false;
        std::thread([this] { Run(); }).detach();
        return true;
    }

    uint64_t AddLocked(Endpoint endpoint) {
        // Keys are not reused, as descriptors are, so an event fetched before its socket was
        // closed finds nothing in Handle instead of hitting a newer socket. Counting starts at 1,
        // which leaves 0 to mean failure.
        const uint64_t key = ++lastKey_;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = key;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, endpoint.fd, &event) != 0) return 0;
        endpoints_.emplace(key, std::move(endpoint));
        return key;
    }

    // Forgets the endpoint; closes its socket unless it was handed on.
    void CloseLocked(uint64_t key, bool handedOn = false) {
        auto found = endpoints_.find(key);
        if (found == endpoints_.end()) return;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, found->second.fd, nullptr);
        // A socket that was handed on stays open for the answer, so closing cannot be relied on to
        // take it out of the epoll set.
        if (!handedOn) ::close(found->second.fd);
        endpoints_.erase(found);
    }

    void Run() {
        epoll_event events[32];
        for (;;) {
            // The wait runs without the mutex, so listeners can come and go meanwhile. An
            // interrupted wait gives -1 and the loop below does nothing.
            int count = ::epoll_wait(epoll_, events, 32, -1);
            std::lock_guard lock(mutex_);
            for (int i = 0; i < count; ++i) Handle(events[i].data.u64);
        }
    }

    void Handle(uint64_t key) {
        auto found = endpoints_.find(key);
        if (found == endpoints_.end()) return;
        if (found->second.listening) Accept(found->second.fd, found->second.window);
        else Read(key, found->second);
    }

    void Accept(int listenFd, HWND window) {
        for (;;) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) return;
            if (!PeerIsThisUser(fd) || AddLocked(Endpoint{window, fd, false, {}}) == 0) ::close(fd);
        }
    }

    void Read(uint64_t key, Endpoint& endpoint) {
        char buffer[16384];
        bool ended = false;
        for (;;) {
            ssize_t n = ::recv(endpoint.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                endpoint.received.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            // The end is only noted here, since a peer may send a whole request and close at once;
            // what arrived is decoded first.
            ended = n == 0 || errno != EAGAIN;
            break;
        }
        TBusRequest request;
        switch (DecodeBusRequest(endpoint.received, request)) {
        case TBusDecode::Complete: return Deliver(key, endpoint, std::move(request));
        case TBusDecode::Invalid: return CloseLocked(key);
        case TBusDecode::Incomplete:
            if (ended) CloseLocked(key);
            return;
        }
    }

    void Deliver(uint64_t key, Endpoint& endpoint, TBusRequest request) {
        // Copied out first, because CloseLocked erases the endpoint that the reference points to.
        const HWND window = endpoint.window;
        const int fd = endpoint.fd;
        const bool post = request.kind == kBusPost;
        // For a post this close lets the sender go on before the sink has run. Its next message
        // still comes after this one, as a single thread reads and hands on the requests.
        CloseLocked(key, !post);
        if (sink_) sink_(window, std::move(request), post ? -1 : fd);
        else if (!post) ::close(fd);
    }

    std::mutex mutex_;
    int epoll_ = -1;
    uint64_t lastKey_ = 0;
    std::unordered_map<uint64_t, Endpoint> endpoints_;
    std::unordered_map<HWND, uint64_t> listeners_;
    TBusRequestSink sink_;
};

Receiver& TheReceiver() {
    static Receiver* receiver = new Receiver;  // its thread runs until the process ends
    return *receiver;
}

}  // namespace

void SetBusRequestSink(TBusRequestSink sink) { TheReceiver().SetSink(std::move(sink)); }
bool AddBusListener(HWND window, int listenFd) { return TheReceiver().AddListener(window, listenFd); }
void RemoveBusListener(HWND window) { TheReceiver().RemoveListener(window); }
