/*
 * Plays the server side of a CDDB session on a loopback socket, using prepared replies. The
 * constructor already opens the port, so a test can read it before Start launches the thread that
 * runs Serve. That thread reads the replies, the greeting and the other public settings without
 * the mutex, so they must be in place before Start; the received lines and both flags are shared
 * under it. The destructor ends the thread from either of its waits, for the socket or for
 * Release.
 */
#include "tests/plugin/FakeCddbServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Waits for fd or the stop event; false when stopped.
bool WaitReadable(int fd, int stop) {
    pollfd fds[] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
    while (::poll(fds, 2, -1) < 0) {
    }
    // The event is not read back, so once written it ends later waits too, and it wins when both
    // are ready.
    return !fds[1].revents;
}

}  // namespace

TFakeCddbServer::TFakeCddbServer()
    : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), stop_(::eventfd(0, EFD_CLOEXEC)) {
    // The port is left at zero, so the kernel picks a free one and getsockname reads it back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(listener_, 4) == 0 &&
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port_ = ntohs(address.sin_port);
}

TFakeCddbServer::~TFakeCddbServer() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = ::write(stop_, &one, sizeof one);
    // The thread may be held on the condition variable, which the stop event does not wake;
    // without this, join could wait forever.
    Release();
    if (thread_.joinable()) thread_.join();
    ::close(listener_);
    ::close(stop_);
}

void TFakeCddbServer::Answer(const std::string& prefix, std::string reply) {
    for (auto& [known, answer] : answers_)
        if (known == prefix) {
            answer = std::move(reply);
            return;
        }
    // Serve takes the first prefix that fits, in this order, so "cddb" added before "cddb query"
    // would answer both.
    answers_.emplace_back(prefix, std::move(reply));
}

void TFakeCddbServer::Start() { thread_ = std::thread([this] { Serve(); }); }

void TFakeCddbServer::Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
}

std::vector<std::string> TFakeCddbServer::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool TFakeCddbServer::Accepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

bool TFakeCddbServer::WaitForLine(const std::string& prefix) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] {
        for (const std::string& line : lines_)
            if (line.starts_with(prefix)) return true;
        return false;
    });
}

void TFakeCddbServer::SendReply(int client, const std::string& reply) {
    // With ChunkSize 4, a 10-byte reply leaves as 4, 4 and 2 bytes.
    const size_t piece = ChunkSize ? ChunkSize : reply.size();
    for (size_t at = 0; at < reply.size(); at += piece) {
        // MSG_NOSIGNAL turns a client that has hung up into an error here instead of a SIGPIPE
        // that would end the test program.
        if (::send(client, reply.data() + at, std::min(piece, reply.size() - at), MSG_NOSIGNAL) < 0) return;
        if (ChunkSize) std::this_thread::sleep_for(ChunkPause);
    }
}

void TFakeCddbServer::Serve() {
    if (!WaitReadable(listener_, stop_)) return;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    // Without this the kernel could hold back small pieces and join them, undoing ChunkSize.
    const int noDelay = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    {
        std::lock_guard lock(mutex_);
        accepted_ = true;
    }
    SendReply(client, Greeting);
    std::string received;
    char buffer[4096];
    while (WaitReadable(client, stop_)) {
        const ssize_t count = ::recv(client, buffer, sizeof buffer, 0);
        if (count <= 0) break;
        received.append(buffer, static_cast<size_t>(count));
        // One read may bring several lines or part of one; an unfinished rest stays in received
        // for the next read.
        for (size_t end; (end = received.find("\r\n")) != std::string::npos;) {
            const std::string line = received.substr(0, end);
            received.erase(0, end + 2);
            {
                std::unique_lock lock(mutex_);
                // Recorded before the hold, so WaitForLine can see a line whose reply is still
                // held back.
                lines_.push_back(line);
                changed_.notify_all();
                if (!HoldBefore.empty() && line.starts_with(HoldBefore)) changed_.wait(lock, [&] { return released_; });
            }
            for (const auto& [prefix, reply] : answers_)
                if (line.starts_with(prefix)) {
                    SendReply(client, reply);
                    break;
                }
        }
    }
    ::close(client);
}

void AnswerLikeARealServer(TFakeCddbServer& server, const std::string& entry) {
    server.Answer("cddb hello", "200 Hello and welcome tester@localhost running Apollo_Tarnwell_plugin v1.21.\r\n");
    server.Answer("cddb query", "200 rock 08025803 Nightfall Quartet / Harbour Lights\r\n");
    // The entry must be empty or end in CR LF, so that the final dot stands on a line of its own.
    server.Answer("cddb read", "210 rock 08025803 CD database entry follows (until terminating `.')\r\n" + entry + ".\r\n");
    server.Answer("quit", "230 localhost Closing connection.  Goodbye.\r\n");
}
