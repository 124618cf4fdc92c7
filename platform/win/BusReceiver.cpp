#include "platform/win/BusReceiver.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "platform/win/BusSocket.h"

namespace {

using Clock = std::chrono::steady_clock;

// The process's limit now: it can be lowered while the bus runs.
uint64_t DescriptorLimit() {
    rlimit limit{};
    return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

struct Endpoint {
    HWND window = kNoWindow;
    int fd = -1;
    bool listening = false;
    std::string received;
    Clock::time_point deadline{};  // for the whole request
};

class Receiver {
public:
    // Belongs before the first listener: a request read while there is no sink is dropped and its
    // connection closed.
    void SetSink(TBusRequestSink sink) {
        std::lock_guard lock(mutex_);
        if (!sink_) sink_ = std::move(sink);
    }

    bool AddListener(HWND window, int fd) {
        std::lock_guard lock(mutex_);
        if (!StartLocked()) return false;
        uint64_t key = AddLocked(Endpoint{window, fd, true, {}, {}});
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
        spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        std::thread([this] { Run(); }).detach();
        return true;
    }

    uint64_t AddLocked(Endpoint endpoint) {
        const uint64_t key = ++lastKey_;
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = key;
        if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, endpoint.fd, &event) != 0) return 0;
        if (!endpoint.listening) ++connections_;
        endpoints_.emplace(key, std::move(endpoint));
        return key;
    }

    // Forgets the endpoint; closes its socket unless it was handed on.
    void CloseLocked(uint64_t key, bool handedOn = false) {
        auto found = endpoints_.find(key);
        if (found == endpoints_.end()) return;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, found->second.fd, nullptr);
        if (!handedOn) ::close(found->second.fd);
        if (!found->second.listening) --connections_;
        endpoints_.erase(found);
    }

    void Run() {
        epoll_event events[32];
        int timeoutMs = -1;
        for (;;) {
            int count = ::epoll_wait(epoll_, events, 32, timeoutMs);
            std::lock_guard lock(mutex_);
            for (int i = 0; i < count; ++i) Handle(events[i].data.u64);
            timeoutMs = CloseExpiredLocked();
        }
    }

    // Closes the connections whose time for a whole request is up; answers the milliseconds
    // until the next one's, or -1 without any.
    int CloseExpiredLocked() {
        const Clock::time_point now = Clock::now();
        Clock::time_point next = Clock::time_point::max();
        std::vector<uint64_t> expired;
        for (const auto& [key, endpoint] : endpoints_) {
            if (endpoint.listening) continue;
            if (endpoint.deadline <= now) expired.push_back(key);
            else next = std::min(next, endpoint.deadline);
        }
        for (uint64_t key : expired) CloseLocked(key);
        if (next == Clock::time_point::max()) return -1;
        return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
    }

    void Handle(uint64_t key) {
        auto found = endpoints_.find(key);
        if (found == endpoints_.end()) return;
        if (found->second.listening) Accept(found->second.fd, found->second.window);
        else Read(key, found->second);
    }

    void Accept(int listenFd, HWND window) {
        const size_t most = BusConnectionLimit(DescriptorLimit());
        for (;;) {
            int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE) RefuseWithSpareDescriptor(listenFd);
                return;
            }
            const bool room = connections_ < most;
            if (!room || !PeerIsThisUser(fd) ||
                AddLocked(Endpoint{window, fd, false, {}, Clock::now() + kBusRequestTimeout}) == 0)
                ::close(fd);
        }
    }

    // With no descriptor left the waiting peer would keep the socket readable, and this thread
    // spinning: the spare descriptor makes room to take it and close it.
    void RefuseWithSpareDescriptor(int listenFd) {
        if (spareFd_ < 0) return;
        ::close(spareFd_);
        const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) ::close(fd);
        spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }

    // Takes what has come; a request is handled as soon as it is whole, so nothing past the
    // largest request is ever held.
    void Read(uint64_t key, Endpoint& endpoint) {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(endpoint.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            if (n <= 0) return CloseLocked(key);
            endpoint.received.append(buffer, static_cast<size_t>(n));
            TBusRequest request;
            switch (DecodeBusRequest(endpoint.received, request)) {
            case TBusDecode::Complete: return Deliver(key, endpoint, std::move(request));
            case TBusDecode::Invalid: return CloseLocked(key);
            case TBusDecode::Incomplete: break;
            }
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
    int spareFd_ = -1;
    size_t connections_ = 0;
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

size_t BusConnectionLimit(uint64_t descriptorLimit) {
    const uint64_t room = descriptorLimit > kBusReservedDescriptors ? descriptorLimit - kBusReservedDescriptors : 0;
    return static_cast<size_t>(std::clamp<uint64_t>(room, 1, kBusMaxConnections));
}

void SetBusRequestSink(TBusRequestSink sink) { TheReceiver().SetSink(std::move(sink)); }
bool AddBusListener(HWND window, int listenFd) { return TheReceiver().AddListener(window, listenFd); }
void RemoveBusListener(HWND window) { TheReceiver().RemoveListener(window); }
