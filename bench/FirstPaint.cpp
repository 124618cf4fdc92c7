/*
 * Measures how long a program takes from spawn to its first fully painted window, by listening to
 * the X server. XServer starts Xvfb and learns its display number through a pipe.
 * StartToFirstPaint then opens a Connection, spawns the program and feeds the events to a
 * PaintWatch until that reports a covered window. The connection has to select its events before
 * the spawn, or early windows would go unseen. Failures go through Fail, which also ends the
 * server recorded in runningServer.
 */
#include "bench/FirstPaint.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/damage.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

extern char** environ;

namespace firstpaint {

namespace {

using Clock = std::chrono::steady_clock;

// The private X server of the run, ended by a failure too, so that none outlives the benchmark.
pid_t runningServer = 0;

// abort() runs no destructors, so ~XServer never gets its turn and the server has to be signalled
// here.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "startup bench: %s\n", message.c_str());
    if (runningServer != 0) ::kill(runningServer, SIGTERM);
    std::abort();
}

// This process's environment with the given NAME=VALUE entries put over it.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
    // Inherited entries with an overridden name are left out instead of being followed by a second
    // one, because getenv would find the first. The comparison includes the '=': "DISPLAY=:1"
    // replaces "DISPLAY=:0" but leaves "DISPLAYS=x" alone.
    std::vector<std::string> merged;
    auto overridden = [&](const char* entry) {
        for (const std::string& o : overrides)
            if (std::strncmp(entry, o.c_str(), o.find('=') + 1) == 0) return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!overridden(*e)) merged.emplace_back(*e);
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

// Builds the null-terminated array that exec-style calls expect. The pointers lead into texts,
// which must stay alive and unchanged while they are used.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& t : texts) pointers.push_back(t.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Spawns a program with its output going nowhere; 0 when it cannot start. Descriptors without
// close-on-exec are passed on.
pid_t Spawn(std::vector<std::string> argv, std::vector<std::string> env, const std::string& folder) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> vars = Pointers(env);
    pid_t pid = 0;
    // posix_spawnp looks a name without a slash up in PATH, which is how plain "Xvfb" is found. It
    // returns the error number itself, not through errno.
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// Kills and then reaps the child, so that no zombie stays behind; a wait interrupted by a signal
// is repeated.
void EndProcess(pid_t pid) {
    ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// The server assigns extension event numbers at run time, so these bases are added to the notify
// offsets before comparing.
struct TEventBases {
    uint8_t damage = 0;
    uint8_t shape = 0;
};

// The top-level windows of one started program, and whether one of them has been painted whole:
// what was drawn into it since its map covers its shape (a window without a shape of its own is
// its rectangle).
class PaintWatch {
public:
    PaintWatch(xcb_connection_t* x, TEventBases bases) : x_(x), bases_(bases) {}

    ~PaintWatch() {
        for (const auto& [window, w] : windows_) xcb_damage_destroy(x_, w.damage);
        xcb_flush(x_);
    }

    // True once a mapped window has been drawn over its whole shape.
    bool Handle(xcb_generic_event_t* event) {
        // The top bit only marks events sent by another client with SendEvent; the type is in the
        // lower seven.
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            Watch(*reinterpret_cast<xcb_create_notify_event_t*>(event));
        } else if (type == XCB_MAP_NOTIFY) {
            if (Window* w = Find(reinterpret_cast<xcb_map_notify_event_t*>(event)->window)) w->mapped = true;
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            // A resize changes the area to be covered, but must not overwrite the extents of a
            // window with its own shape.
            if (Window* w = Find(e->window); w && !w->shaped) w->shape = {0, 0, e->width, e->height};
        } else if (type == bases_.shape + XCB_SHAPE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_shape_notify_event_t*>(event);
            Window* w = Find(e->affected_window);
            if (w && e->shape_kind == XCB_SHAPE_SK_BOUNDING) {
                w->shaped = e->shaped;
                w->shape = {e->extents_x, e->extents_y, e->extents_width, e->extents_height};
            }
        } else if (type == bases_.damage + XCB_DAMAGE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_damage_notify_event_t*>(event);
            const Window* w = Find(e->drawable);
            // The damage is never subtracted, so e->area is the bounding box of all drawing so
            // far, and several partial paints can add up to a covered window.
            return w && w->mapped && Covers(e->area, w->shape);
        }
        return false;
    }

private:
    struct Window {
        xcb_damage_damage_t damage = 0;
        bool mapped = false;
        bool shaped = false;
        xcb_rectangle_t shape{};
    };

    // Watched from its creation, so no drawing after its map can slip by.
    void Watch(const xcb_create_notify_event_t& e) {
        // Override-redirect windows, such as menus and tooltips, are not counted as the program's
        // window.
        if (e.override_redirect) return;
        Window& w = windows_[e.window];
        w.shape = {0, 0, e.width, e.height};
        w.damage = xcb_generate_id(x_);
        xcb_damage_create(x_, w.damage, e.window, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
        xcb_shape_select_input(x_, e.window, 1);
        // Without the flush the requests could wait in xcb's buffer while the program is already
        // drawing.
        xcb_flush(x_);
    }

    Window* Find(xcb_window_t window) {
        auto w = windows_.find(window);
        return w == windows_.end() ? nullptr : &w->second;
    }

    // Both rectangles are relative to the window's origin. For an 800x600 window, drawn 0,0
    // 800x560 fails because 560 < 600, and 0,0 800x600 passes. The width test keeps an empty
    // drawing from covering an empty shape.
    static bool Covers(const xcb_rectangle_t& drawn, const xcb_rectangle_t& shape) {
        return drawn.width > 0 && drawn.x <= shape.x && drawn.y <= shape.y &&
               drawn.x + drawn.width >= shape.x + shape.width && drawn.y + drawn.height >= shape.y + shape.height;
    }

    xcb_connection_t* x_;
    TEventBases bases_;
    std::map<xcb_window_t, Window> windows_;
};

uint8_t FirstEvent(xcb_connection_t* x, xcb_extension_t* extension, const char* name) {
    const xcb_query_extension_reply_t* reply = xcb_get_extension_data(x, extension);
    if (!reply || !reply->present) Fail(std::string("the X server has no ") + name + " extension");
    return reply->first_event;
}

class Connection {
public:
    explicit Connection(const std::string& display) : x_(xcb_connect(display.c_str(), nullptr)) {
        if (xcb_connection_has_error(x_)) Fail("cannot connect to the X server " + display);
        bases_.damage = FirstEvent(x_, &xcb_damage_id, "DAMAGE");
        bases_.shape = FirstEvent(x_, &xcb_shape_id, "SHAPE");
        // DAMAGE expects the client to negotiate a version before its other requests. The reply is
        // allocated by xcb and is freed unread.
        free(xcb_damage_query_version_reply(x_, xcb_damage_query_version(x_, 1, 1), nullptr));
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x_)).data;
        // On the root window this mask reports the creation, mapping and resizing of its direct
        // children, the top-level windows.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x_, screen->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x_);
    }
    ~Connection() { xcb_disconnect(x_); }

    xcb_connection_t* get() const { return x_; }
    TEventBases bases() const { return bases_; }

private:
    xcb_connection_t* x_;
    TEventBases bases_;
};

}  // namespace

XServer::XServer() {
    int ready[2];
    if (::pipe(ready) != 0) {
        reason_ = "no pipe";
        return;
    }
    ::fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    // With -displayfd Xvfb picks a free display number and writes it, with a newline, to the
    // inherited write end. The read end is close-on-exec, so it stays here. The parent then closes
    // its own write end, so a server that dies early gives end-of-file instead of a full timeout.
    pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-nolisten", "tcp", "-screen", "0", "1280x1024x24",
                  "-noreset"},
                 MergedEnvironment({}), "");
    ::close(ready[1]);
    if (pid_ == 0) {
        reason_ = "Xvfb cannot be started";
        ::close(ready[0]);
        return;
    }
    // Collects digits up to the newline, waiting at most ten seconds for each byte: "7\n" becomes
    // display ":7".
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 10000) > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(ready[0]);
    if (number.empty()) {
        reason_ = "Xvfb did not start a display";
        EndProcess(pid_);
        pid_ = 0;
        return;
    }
    display_ = ":" + number;
    runningServer = pid_;
}

XServer::~XServer() {
    // Cleared first, so that a later Fail cannot signal a process id that is no longer ours.
    runningServer = 0;
    if (pid_ != 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

double StartToFirstPaint(const std::string& display, const TStartOptions& options) {
    Connection connection(display);
    // Declared after connection and so destroyed before it, while its damage objects can still be
    // released.
    PaintWatch watch(connection.get(), connection.bases());
    std::vector<std::string> environment = options.environment;
    environment.push_back("DISPLAY=" + display);
    // Keeps a Qt program on this X server even if the inherited environment names another platform
    // plugin.
    environment.push_back("QT_QPA_PLATFORM=xcb");
    // Taken before the spawn, so process creation and loading count towards the result.
    const Clock::time_point begin = Clock::now();
    const pid_t pid = Spawn({options.program}, MergedEnvironment(environment), options.folder);
    if (pid == 0) Fail("cannot start " + options.program);
    const Clock::time_point deadline = begin + std::chrono::minutes(1);
    pollfd events{xcb_get_file_descriptor(connection.get()), POLLIN, 0};
    for (;;) {
        // Empties the queue before sleeping: events xcb has already read from the socket would not
        // wake the poll below. That poll ends after 20 ms at the latest, so an exit or the
        // deadline is noticed without any event.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection.get())) {
            const bool painted = watch.Handle(event);
            free(event);
            if (painted) {
                // Read before EndProcess, which keeps the time for killing and reaping out of the
                // measurement.
                const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
                EndProcess(pid);
                return seconds;
            }
        }
        if (xcb_connection_has_error(connection.get())) Fail("the X server went away");
        int status = 0;
        // WNOHANG only looks; if the program has exited, this call has also reaped it, so no
        // EndProcess is needed.
        if (::waitpid(pid, &status, WNOHANG) == pid) Fail(options.program + " ended before it painted a window");
        if (Clock::now() > deadline) {
            EndProcess(pid);
            Fail(options.program + " painted no window within a minute");
        }
        ::poll(&events, 1, 20);
    }
}

}  // namespace firstpaint
