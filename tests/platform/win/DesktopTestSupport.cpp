/*
 * Starts helper programs for the desktop tests and reads what they report through a pipe. The bus
 * and X server starters both create a TChild, wait for its first line, and publish the address or
 * display number in the environment, so they must run before the code that looks there. Each keeps
 * its child in a function static: later calls return the first result, and the child ends with the
 * process. The other helpers run a program to its end and drive Qt's event loop up to a deadline.
 */
#include "tests/platform/win/DesktopTestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/win/Spawn.h"

extern char** environ;

namespace desktoptest {

namespace {

// Fixed, so that the number can be written into the arguments before the child exists; 0 to 2 are
// the standard streams.
constexpr int kChildFd = 3;

// The result points into the strings, which must stay alive and unchanged until the spawn. The
// closing null is what ends an argv.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

TChild::TChild(std::vector<std::string> argv) {
    int pipeFds[2];
    // The flag closes both original pipe ends in the child; the copy made by dup2 lacks it and
    // stays open. On failure pid_ and fd_ keep their -1.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return;
    bool toStdout = true;
    for (std::string& argument : argv) {
        if (argument == "{fd}") {
            argument = std::to_string(kChildFd);
            toStdout = false;
        }
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], toStdout ? 1 : kChildFd);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments = Pointers(argv);
    // The error comes back as the return value, and pid_ may then hold anything, so it is reset
    // for Started and the destructor.
    if (posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) pid_ = -1;
    // The parent's write end is closed next; left open, it would keep read from reporting the end
    // of the child's output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    fd_ = pipeFds[0];
}

TChild::~TChild() {
    // The check matters: kill with -1 would signal every process it may. The wait then reaps the
    // child.
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
}

std::optional<std::string> TChild::ReadLine(std::chrono::milliseconds limit) {
    // One deadline covers all reads, so output that trickles in cannot stretch the limit.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // A read may bring part of a line or several. From "ab\ncd" this returns "ab" and keeps
        // "cd" for the next call.
        if (size_t newline = pending_.find('\n'); newline != std::string::npos) {
            std::string line = pending_.substr(0, newline);
            pending_.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd entry{fd_, POLLIN, 0};
        // Time already used up is caught first, because poll takes a negative time-out as no
        // limit.
        if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        char buffer[256];
        ssize_t n = ::read(fd_, buffer, sizeof(buffer));
        if (n <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

std::string StartPrivateSessionBus() {
    // Statics are destroyed in reverse order, so the daemon stops before the folder with its
    // socket goes.
    static testsupport::TempDir folder;
    static std::unique_ptr<TChild> daemon;
    static std::string address;
    // The test is on the child, not the address, so a failed start is not tried again and keeps
    // giving an empty text.
    if (daemon) return address;
    const std::string config = (folder / "session.conf").string();
    testsupport::WriteFileBytes(config,
                                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>unix:dir=" + folder.path().string() +
                                "</listen><auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\""
                                " eavesdrop=\"true\"/><allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    daemon = std::make_unique<TChild>(
        std::vector<std::string>{"dbus-daemon", "--config-file=" + config, "--nofork", "--nopidfile", "--print-address"});
    address = daemon->ReadLine(std::chrono::seconds(10)).value_or("");
    if (!address.empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    return address;
}

std::string StartXServer() {
    static std::unique_ptr<TChild> server;
    static std::string display;
    if (server) return display;
    // With -displayfd the server picks a free display itself and writes its number, so 99 becomes
    // ":99".
    server = std::make_unique<TChild>(
        std::vector<std::string>{"Xvfb", "-displayfd", "{fd}", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
    std::optional<std::string> number = server->ReadLine(std::chrono::seconds(15));
    if (number && !number->empty()) {
        display = ":" + *number;
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    return display;
}

int RunProgram(const std::vector<std::string>& argv) {
    pid_t pid = 0;
    if (SpawnProgram(argv, -1, pid) != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Death by a signal gives -1, the same as a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool ProcessEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents may return at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace desktoptest
