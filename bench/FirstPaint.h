#pragma once
// Times a program's start to its first mapped and painted top-level window on a private X
// server, seen from outside through the X server's own events: a window counts as painted once
// what was drawn into it after its map covers its whole shape.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace firstpaint {

// A private Xvfb server for one benchmark run.
class XServer {
public:
    // Starts one; an empty display() with reason() set when none could start.
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    const std::string& reason() const { return reason_; }

private:
    pid_t pid_ = 0;
    std::string display_;
    std::string reason_;
};

struct TStartOptions {
    std::string program;
    std::string folder;                 // the current folder of the started program
    std::vector<std::string> environment;  // NAME=VALUE, over this process's environment
};

// Starts the program on the display, waits for its first painted window, ends it (SIGKILL, so
// it saves nothing) and answers the seconds from its start to that paint. Aborts when the
// program ends or does not paint within a minute.
double StartToFirstPaint(const std::string& display, const TStartOptions& options);

}  // namespace firstpaint
