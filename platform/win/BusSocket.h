#pragma once
// Unix-domain stream sockets of the bus. Every peer must run as this user (SO_PEERCRED).
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string_view>

using TBusDeadline = std::chrono::steady_clock::time_point;

inline TBusDeadline BusDeadlineIn(uint32_t milliseconds) {
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

bool PeerIsThisUser(int fd);

enum class TBusConnect { Connected, Missing, Refused, Foreign, TimedOut };
// Connects to a window's socket; fd is set only when Connected. Refused means no one listens
// there any more; Foreign that the listener runs as another user.
TBusConnect ConnectBusSocket(const std::filesystem::path& socket, TBusDeadline deadline, int& fd);

bool SendBusBytes(int fd, std::string_view bytes, TBusDeadline deadline);
bool ReceiveBusBytes(int fd, char* buffer, size_t size, TBusDeadline deadline);
// Waits until the peer closes its end (it has read what was sent).
bool WaitBusPeerClosed(int fd, TBusDeadline deadline);

// A non-blocking listening socket bound at pending and then renamed to its name, so that the
// name only appears once someone listens. -1 on failure.
int ListenBusSocket(const std::filesystem::path& name, const std::filesystem::path& pending);
