#pragma once
// The network side of a CDDB lookup: a cancellation that wakes every wait of the lookup, name
// resolution that a cancellation or its time-out ends at once, and a TCP connection whose
// connect, send and receive end the same way. Every wait also ends at the lookup's deadline.
#include <netinet/in.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

using TMilliseconds = std::chrono::milliseconds;
using TDeadline = std::chrono::steady_clock::time_point;

class TCancellation {
public:
    TCancellation();
    ~TCancellation();
    TCancellation(const TCancellation&) = delete;
    TCancellation& operator=(const TCancellation&) = delete;

    void Cancel();
    bool Cancelled() const { return cancelled_; }
    // Readable once cancelled.
    int Descriptor() const { return fd_; }

private:
    int fd_;
    std::atomic<bool> cancelled_ = false;
};

struct TResolvedHost {
    in_addr Address{};
    std::string OfficialName;  // empty when the resolver has none
};

class TResolver {
public:
    virtual ~TResolver() = default;
    // The first IPv4 address of a host name and its official name; none when the name does not
    // resolve within the time-out or the cancellation comes first.
    virtual std::optional<TResolvedHost> Resolve(const std::string& name, const TCancellation& cancel,
                                                 TMilliseconds timeout) = 0;
};

// The system's resolver, asked asynchronously, so that a cancelled or late look-up is left at once.
std::shared_ptr<TResolver> SystemResolver();

// Where and how patiently a lookup talks to its server.
struct TCDDBNetwork {
    std::shared_ptr<TResolver> Resolver = SystemResolver();
    uint16_t Port = 8880;
    TMilliseconds Timeout{20000};  // each resolution, connect, send and receive
    TMilliseconds Deadline{60000};  // the whole lookup, whatever the server sends
};

// The time left for one step: its time-out, or less when the deadline comes first.
TMilliseconds StepTimeout(TMilliseconds timeout, TDeadline deadline);

class TConnection {
public:
    TConnection(const TCancellation& cancel, TMilliseconds timeout, TDeadline deadline);
    ~TConnection();
    TConnection(const TConnection&) = delete;
    TConnection& operator=(const TConnection&) = delete;

    // Whether the socket could be made.
    bool Valid() const { return fd_ >= 0; }
    bool Connect(in_addr address, uint16_t port);
    // Sends every byte.
    bool Send(std::string_view bytes);
    // Up to size bytes; 0 when the peer closed; -1 on an error, the time-out or the cancellation.
    long Receive(char* buffer, size_t size);

private:
    bool Wait(short events);

    const TCancellation& cancel_;
    TMilliseconds timeout_;
    TDeadline deadline_;
    int fd_;
};
