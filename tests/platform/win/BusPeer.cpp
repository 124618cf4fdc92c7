// A second program on the window-message bus for the bus tests, using the plain message loop.
//   serve CLASS HOST_CLASS   two windows (CLASS and "CLASS 2") that answer the test's messages
//   hang CLASS               a window whose process never delivers a message
//   single                   the player's single-instance test and its mini window
//   foreign-send SOCKET      as another user: sends a request to a socket, exit 0 when refused
//   foreign-listen FOLDER    as another user: a window of its own in the folder, until killed
//   few-descriptors CLASS    a window in a process with few descriptors left; after 2 s, exit 0
//                            when its bus took less than half a second of processor time
//   low-limit CLASS FOLDER   a window in a process limited to 64 descriptors; once FOLDER/go
//                            exists, writes five files into FOLDER as the exit save does and
//                            exits 0 when all were written
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform/win/AtomicFile.h"
#include "platform/win/BusWire.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowBus.h"
#include "tests/platform/win/BusPeerMessages.h"

namespace {

// Serves as both the user id and the group id when a mode gives up its rights.
constexpr uid_t kNobody = 65534;

// The test's window, where reports and echoes go. Serve sets it; until then it is kNoWindow.
HWND host = kNoWindow;

// Posts rather than sends, so a handler does not wait for the test, which may itself be waiting
// for this handler's answer.
void Report(uint32_t msg, WPARAM wParam) { PostMessage(host, msg, wParam, 0); }

// Handles a message for either served window; index tells them apart. What is put in Result goes
// back to a sender, while the posted kinds answer with a message of their own.
void Answer(HWND self, int index, TMessage& message) {
    switch (message.Msg) {
    case kPeerAdd: message.Result = static_cast<LRESULT>(message.WParam) + message.LParam; break;
    case kPeerDouble: Report(kHostDoubled, message.WParam * 2); break;
    // The thousands carry the window's number: value 3 at window 2 is reported as 2003.
    case kPeerOrder: Report(kHostOrder, static_cast<WPARAM>(index) * 1000 + message.WParam); break;
    case kPeerRename: message.Result = SetWindowTitle(self, "Renamed") ? 1 : 0; break;
    case WM_COPYDATA:
        // Sent back once this send is answered: the test waits for the answer meanwhile.
        QueueMessageWork([data = message.Data, wParam = message.WParam, kind = message.LParam] {
            // The work owns a copy of the bytes, because it runs after the message is gone. The
            // kind goes back raised by one, so the test can tell the echo from its own data: 2
            // returns as 3.
            COPYDATASTRUCT echo{static_cast<uintptr_t>(kind) + 1, static_cast<uint32_t>(data.size()), data.data()};
            SendMessage(host, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&echo));
        });
        message.Result = static_cast<LRESULT>(message.Data.size());
        break;
    case WM_CLOSE: PostQuitMessage(0); break;
    default: break;
    }
}

HWND Open(const std::string& className, int index) {
    HWND window = AllocateWindowHandle();
    RegisterWindow(window, className, "Peer title", [window, index](TMessage& m) { Answer(window, index, m); });
    SetWindowCommandHandler(window, {[](int showCommand) { Report(kHostShown, static_cast<WPARAM>(showCommand)); },
                                     [](bool topmost) { Report(kHostTopmost, topmost ? 1 : 0); }});
    return window;
}

// Both windows are registered before the hello is posted, so a test that has received it can look
// up the second one straight away.
int Serve(const std::string& className, const std::string& hostClass) {
    HWND first = Open(className, 1);
    Open(className + " 2", 2);
    host = FindWindow(hostClass.c_str(), nullptr);
    PostMessage(host, kHostHello, first, 0);
    return RunMessageLoop();
}

// The window is registered but no loop runs, so messages for it are not delivered. The sleep ends
// the process after a minute if nobody kills it.
int Hang(const std::string& className) {
    RegisterWindow(AllocateWindowHandle(), className, "", [](TMessage& m) { m.Result = 1; });
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 0;
}

int Single() {
    // The class is reserved before its window exists. That covers the 300 ms gap below, in which a
    // second instance would find no window by its class.
    if (!ReserveWindowClass("TMinFrm")) return kPeerFoundRunning;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the main window comes first
    HWND mini = AllocateWindowHandle();
    RegisterWindow(mini, "TMinFrm", "", [](TMessage& m) {
        if (m.Msg == WM_CLOSE) PostQuitMessage(0);
    });
    return RunMessageLoop();
}

// The group has to change first: once the user id is given up, the process may no longer change
// its group.
bool BecomeNobody() { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

// Talks to the socket directly, without the bus code's own checks. With listen set, binding
// creates the socket file. The address is zeroed and at most its size less one is copied, so the
// path stays terminated. Gives -1 on failure.
int ConnectRaw(const char* path, bool listen) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof(address.sun_path) - 1);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    bool ok = listen ? ::bind(fd, raw, sizeof(address)) == 0 && ::listen(fd, 4) == 0
                     : ::connect(fd, raw, sizeof(address)) == 0;
    return ok ? fd : -1;
}

// Exit codes: 0 when no full reply came, 1 when the request was answered, 2 when the user could
// not be changed, 3 when connecting failed.
int ForeignSend(const char* socketPath) {
    if (!BecomeNobody()) return 2;
    int fd = ConnectRaw(socketPath, false);
    if (fd < 0) return 3;
    TBusRequest request;
    request.msg = kPeerAdd;
    std::string bytes = EncodeBusRequest(request);
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    char reply[kBusReplySize];
    // MSG_WAITALL waits for the whole reply, so a shorter count means the other side closed the
    // connection without answering.
    return ::recv(fd, reply, sizeof(reply), MSG_WAITALL) == static_cast<ssize_t>(sizeof(reply)) ? 1 : 0;
}

int ForeignListen(const std::string& folder) {
    if (!BecomeNobody()) return 2;
    // The file name holds the process id and window number 1, from which the test can work out the
    // window handle.
    const std::string name = folder + "/" + std::to_string(::getpid()) + ".1";
    // Written before the socket is bound, so the description is already there when the test sees
    // the socket file.
    if (FILE* info = std::fopen((name + ".info").c_str(), "w")) {
        std::fputs("Foreign\n\n", info);
        std::fclose(info);
    }
    int fd = ConnectRaw((name + ".sock").c_str(), true);
    if (fd < 0) return 3;
    std::puts("listening");
    std::fflush(stdout);
    for (;;) {
        int peer = ::accept(fd, nullptr, nullptr);
        TBusRequest request;
        std::string received(kBusHeaderSize, '\0');
        if (::recv(peer, received.data(), received.size(), MSG_WAITALL) > 0) {
            // Any request that gets through is answered with 99, which would show up in the test's
            // result.
            std::string reply = EncodeBusReply(99);
            ::send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
        }
        ::close(peer);
    }
}

int FewDescriptors(const std::string& className) {
    RegisterWindow(AllocateWindowHandle(), className, "", [](TMessage& m) { m.Result = 1; });
    const auto open = std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    const rlimit limit{static_cast<rlim_t>(open + 8), before.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ::setrlimit(RLIMIT_NOFILE, &before);  // the leak check at exit needs descriptors too
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return seconds < 0.5 ? 0 : 1;
}

int LowLimit(const std::string& className, const std::filesystem::path& folder) {
    rlimit before{};
    ::getrlimit(RLIMIT_NOFILE, &before);
    const rlimit limit{64, before.rlim_max};
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 2;
    RegisterWindow(AllocateWindowHandle(), className, "", [](TMessage& m) { m.Result = 1; });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(folder / "go")) {
        if (std::chrono::steady_clock::now() >= end) return 3;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int failed = 0;
    for (const char* name : {"Conf.scf", "Equalizer.sef", "PL1.spl", "CD.spl", "PL2.spl"}) {
        std::error_code error;
        if (ReplaceFileContents(folder / name, "saved", error)) continue;
        std::fprintf(stderr, "bus peer: cannot write %s: %s\n", name, error.message().c_str());
        failed = 1;
    }
    ::setrlimit(RLIMIT_NOFILE, &before);  // the leak check at exit needs descriptors too
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "serve" && argc == 4) return Serve(argv[2], argv[3]);
    if (mode == "hang" && argc == 3) return Hang(argv[2]);
    if (mode == "single") return Single();
    if (mode == "foreign-send" && argc == 3) return ForeignSend(argv[2]);
    if (mode == "foreign-listen" && argc == 3) return ForeignListen(argv[2]);
    if (mode == "few-descriptors" && argc == 3) return FewDescriptors(argv[2]);
    if (mode == "low-limit" && argc == 4) return LowLimit(argv[2], argv[3]);
    std::fprintf(stderr, "bus peer: unknown mode\n");
    return 64;
}
