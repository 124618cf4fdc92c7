#pragma once
// The bus's reader thread: it accepts connections at the sockets of this process's windows,
// refuses peers of another user, reads each request whole and hands it on. A post is taken as
// delivered when it has been read: its connection is closed then, which tells the sender that
// the next message it sends comes after it. A send or window command keeps its connection for
// the answer. Peers are bounded: a connection that has not sent a whole request within
// kBusRequestTimeout is closed, and at most BusConnectionLimit are read at once (one more is
// closed as it comes).
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/win/BusWire.h"
#include "platform/win/Messages.h"

inline constexpr std::chrono::milliseconds kBusRequestTimeout{5000};
inline constexpr size_t kBusMaxConnections = 64;
// Descriptors that peers never take, so that the process can still write its files.
inline constexpr size_t kBusReservedDescriptors = 32;

// The most connections read at once under a descriptor limit (RLIMIT_NOFILE): at most
// kBusMaxConnections, at most the limit less kBusReservedDescriptors, and never fewer than 1.
size_t BusConnectionLimit(uint64_t descriptorLimit);

// replyFd is -1 for a post; otherwise the receiver owns it and writes the answer there.
using TBusRequestSink = std::function<void(HWND window, TBusRequest request, int replyFd)>;

// Installs the sink (once) and starts the thread on first use.
void SetBusRequestSink(TBusRequestSink sink);
// Takes over the listening socket of a window.
bool AddBusListener(HWND window, int listenFd);
// Stops listening for the window and closes its socket.
void RemoveBusListener(HWND window);
