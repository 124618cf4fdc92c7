#pragma once
// Programs that the desktop tests start around themselves: a private D-Bus session bus and an
// X server (Xvfb), each ended with the object.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/support/TestSupport.h"

namespace desktoptest {

// A program whose standard output (or the descriptor it is told to write to) the test reads.
class TChild {
public:
    // "{fd}" in an argument stands for the descriptor that the child writes to.
    explicit TChild(std::vector<std::string> argv);
    ~TChild();
    TChild(const TChild&) = delete;
    TChild& operator=(const TChild&) = delete;
    bool Started() const { return pid_ > 0; }
    // The next line the child writes; nullopt at the time-out or when it ends.
    std::optional<std::string> ReadLine(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
};

// A session bus of this test alone (no service can be started on it), whose address is put
// into DBUS_SESSION_BUS_ADDRESS. Empty when dbus-daemon cannot start.
std::string StartPrivateSessionBus();

// An X server of this test alone, whose name is put into DISPLAY. Empty when none can start.
std::string StartXServer();

// Runs a program and waits for it; its exit status, or -1.
int RunProgram(const std::vector<std::string>& argv);

// Runs Qt's events (and so the bus's messages) until the condition holds or the time is up.
bool ProcessEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace desktoptest
