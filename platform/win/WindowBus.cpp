/*
 * Carries window messages and commands between windows of one or several processes. A request for
 * a window registered here is run by its handler, normally on the message thread; another goes
 * through the socket that belongs to the window's handle. Windows are found through info files in
 * a shared folder, and files of dead windows are cleared away during searches and failed
 * connections. The tables of windows and class reservations share one mutex, which is released
 * before handlers run, so a handler may call back into these functions.
 */
#include "platform/win/WindowBus.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <unistd.h>

#include "platform/win/BusFolder.h"
#include "platform/win/BusReceiver.h"
#include "platform/win/BusSocket.h"
#include "platform/win/BusWire.h"
#include "platform/win/MessageLoop.h"

namespace {

constexpr uint32_t kSendTimeoutMs = 5000;
// How long a post may take to be read by the receiving process.
constexpr uint32_t kPostTimeoutMs = 1000;
// How long the sender waits to write an answer.
constexpr uint32_t kReplyTimeoutMs = 1000;
// How long a check of a window's socket may take.
constexpr uint32_t kProbeTimeoutMs = 200;

// Held by shared pointer, so a delivery that has looked it up can finish while the window is being
// unregistered. The title and commands change under the bus mutex; visible is touched only when a
// window command is applied.
struct WindowEntry {
    std::string className;
    std::string title;
    TWindowHandler handler;
    TWindowCommandHandler commands;
    bool visible = false;
};

// A class reserved by the single-instance test: its info file, held until a window takes over.
struct Reservation {
    HWND handle = kNoWindow;
    // Keeping this descriptor open keeps the info file held; closing it gives up the claim.
    int heldFd = -1;
};

struct BusState {
    std::mutex mutex;
    std::map<HWND, std::shared_ptr<WindowEntry>> windows;
    std::map<std::string, Reservation> reservations;  // by class name
    pid_t process = ::getpid();
};

// The object is never destroyed, so the exit handler and threads still running at exit can use it.
BusState& State() {
    static BusState* state = new BusState;  // used until the process ends
    return *state;
}

bool IsOwnWindow(HWND window) { return WindowProcess(window) == ::getpid(); }

std::shared_ptr<WindowEntry> Lookup(HWND window) {
    BusState& state = State();
    std::lock_guard lock(state.mutex);
    auto found = state.windows.find(window);
    return found == state.windows.end() ? nullptr : found->second;
}

bool IsReservation(HWND window) {
    BusState& state = State();
    std::lock_guard lock(state.mutex);
    // Reservations are keyed by class name, so finding one by its handle takes a walk through
    // them.
    for (const auto& [className, reservation] : state.reservations)
        if (reservation.handle == window) return true;
    return false;
}

// Takes the files of this process's windows away when it ends.
void RemoveFilesAtExit() {
    BusState& state = State();
    std::lock_guard lock(state.mutex);
    // A forked child inherits both the exit handler and the tables; without this test its exit
    // would delete the files of the parent's living windows.
    if (state.process != ::getpid()) return;  // a forked child
    for (const auto& [window, entry] : state.windows) RemoveBusWindowFiles(window);
    for (const auto& [className, reservation] : state.reservations) RemoveBusWindowFiles(reservation.handle);
}

void InstallExitCleanup() {
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(RemoveFilesAtExit); });
}

// Returns a copy made under the lock. The caller runs it unlocked, so a command may itself replace
// the handlers without a deadlock.
TWindowCommandHandler CommandsOf(const WindowEntry& entry) {
    BusState& state = State();
    std::lock_guard lock(state.mutex);
    return entry.commands;
}

// Window commands run on the message thread, which alone keeps the window's state.
LRESULT ApplyWindowCommand(WindowEntry& entry, uint32_t command, WPARAM wParam) {
    const TWindowCommandHandler commands = CommandsOf(entry);
    if (command == kBusShowWindow) {
        const int showCommand = static_cast<int>(wParam);
        if (commands.showWindow) commands.showWindow(showCommand);
        // Answers the visibility before the call. Windows start hidden, so showing one twice
        // answers 0, then 1, and hiding it afterwards answers 1.
        return std::exchange(entry.visible, showCommand != SW_HIDE) ? 1 : 0;
    }
    // Other values of wParam change nothing but still answer 1.
    if ((wParam == HWND_TOPMOST || wParam == HWND_NOTOPMOST) && commands.setTopmost)
        commands.setTopmost(wParam == HWND_TOPMOST);
    return 1;
}

TMessage ToMessage(const TBusRequest& request) {
    TMessage message;
    message.Msg = request.msg;
    message.WParam = request.wParam;
    message.LParam = request.lParam;
    message.Data = request.data;
    return message;
}

// Runs a request at its window, on the message thread. A handler's exception answers 0.
LRESULT Deliver(HWND window, const TBusRequest& request) {
    // The look-up happens when the request runs, not when it was queued, so a window unregistered
    // in between answers 0.
    std::shared_ptr<WindowEntry> entry = Lookup(window);
    if (!entry) return 0;
    if (request.kind == kBusWindowCommand) return ApplyWindowCommand(*entry, request.msg, request.wParam);
    if (!entry->handler) return 0;
    TMessage message = ToMessage(request);
    try {
        entry->handler(message);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "sorvek: window message %u failed: %s\n", request.msg, error.what());
        return 0;
    } catch (...) {
        std::fprintf(stderr, "sorvek: window message %u failed\n", request.msg);
        return 0;
    }
    return message.Result;
}

// Takes ownership of replyFd and closes it after the answer was tried. A negative value means that
// nobody waits for one.
void DeliverArrived(HWND window, TBusRequest request, int replyFd) {
    QueueMessageWork([window, request = std::move(request), replyFd] {
        const LRESULT result = Deliver(window, request);
        if (replyFd < 0) return;
        SendBusBytes(replyFd, EncodeBusReply(result), BusDeadlineIn(kReplyTimeoutMs));
        ::close(replyFd);
    });
}

// The answer of a queued call, which the caller may stop waiting for.
struct PendingAnswer {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    LRESULT result = 0;
};

bool TransactLocally(HWND window, TBusRequest request, uint32_t timeoutMs, LRESULT& result) {
    // A post counts as done once queued, whatever becomes of the window before it runs.
    if (request.kind == kBusPost) {
        QueueMessageWork([window, request = std::move(request)] { Deliver(window, request); });
        return true;
    }
    // On the message thread the call must run directly: queueing it and waiting would block the
    // very thread that has to run it. Without a message thread it runs on the caller's.
    if (!HasMessageThread() || IsMessageThread()) {
        result = Deliver(window, request);
        return true;
    }
    // Shared between the waiting caller and the queued work. After a timeout the caller leaves,
    // but the work stays queued, may still run and then needs a place for its answer.
    auto answer = std::make_shared<PendingAnswer>();
    QueueMessageWork([window, request = std::move(request), answer] {
        const LRESULT value = Deliver(window, request);
        std::lock_guard lock(answer->mutex);
        answer->result = value;
        answer->answered = true;
        answer->done.notify_all();
    });
    std::unique_lock lock(answer->mutex);
    // The condition covers an answer that came before the wait began as well as false wake-ups.
    if (!answer->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return answer->answered; })) return false;
    result = answer->result;
    return true;
}

bool TransactRemotely(HWND window, const TBusRequest& request, uint32_t timeoutMs, LRESULT& result) {
    if (!BusFolder()) return false;
    const TBusDeadline deadline = BusDeadlineIn(timeoutMs);
    // The extra wait never outlasts the caller's own time: with 5000 ms it is at most 200 ms, with
    // 50 ms at most 50.
    const TBusDeadline comingUp = std::min(deadline, BusDeadlineIn(kProbeTimeoutMs));
    int fd = -1;
    TBusConnect connection = ConnectBusSocket(BusSocketPath(window), deadline, fd);
    // A window found while its socket is still coming up is waited for a little.
    while (connection == TBusConnect::Missing && std::chrono::steady_clock::now() < comingUp &&
           BusWindowInfoIsHeld(window)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        connection = ConnectBusSocket(BusSocketPath(window), deadline, fd);
    }
    // A refused connection means a socket file without a listener, so the leftover files are
    // removed.
    if (connection == TBusConnect::Refused) RemoveBusWindowFiles(window);
    if (connection != TBusConnect::Connected) return false;
    bool answered = SendBusBytes(fd, EncodeBusRequest(request), deadline);
    if (answered && request.kind == kBusPost) {
        // A post gets no reply; the sender waits for the receiver to close the connection. The
        // outcome is not looked at, so a fully written post counts as sent.
        WaitBusPeerClosed(fd, deadline);
    } else if (answered) {
        char reply[kBusReplySize];
        answered = ReceiveBusBytes(fd, reply, sizeof(reply), deadline);
        if (answered) result = DecodeBusReply(reply);
    }
    ::close(fd);
    return answered;
}

// A window of this process that another copy of the bus in it (a plug-in's) registered is
// reached through its socket, like a window of another process.
bool Transact(HWND window, TBusRequest request, uint32_t timeoutMs, LRESULT& result) {
    // Cleared first, so a failed transaction leaves 0 as its answer.
    result = 0;
    if (window == kNoWindow) return false;
    if (Lookup(window)) return TransactLocally(window, std::move(request), timeoutMs, result);
    return TransactRemotely(window, request, timeoutMs, result);
}

TBusRequest MessageRequest(uint32_t kind, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    TBusRequest request;
    request.kind = kind;
    request.msg = msg;
    request.wParam = wParam;
    request.lParam = lParam;
    return request;
}

// Unpacks a WM_COPYDATA record into the request; false without one.
bool TakeCopyData(TBusRequest& request) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(request.lParam);
    // Turned down are a missing record, a length without bytes behind it, and more bytes than a
    // request may carry.
    if (!data || (data->cbData > 0 && !data->lpData) || data->cbData > kBusMaxDataLength) return false;
    // The pointer in lParam means nothing in another process, so dwData takes its place and the
    // bytes are copied into the request.
    request.lParam = static_cast<int64_t>(data->dwData);
    request.data.assign(static_cast<const char*>(data->lpData), data->cbData);
    return true;
}

// Signal 0 sends nothing and just tests the pid. Only ESRCH proves that the process is gone;
// EPERM, for one, means that it exists but may not be signalled.
bool ProcessIsGone(pid_t process) { return ::kill(process, 0) != 0 && errno == ESRCH; }

// Whether a window file that another bus wrote stands for a window: its socket listens, or its
// info is held (a reservation, or a socket about to come up). Stale files are removed.
bool ListensOrComesUp(HWND window) {
    int fd = -1;
    switch (ConnectBusSocket(BusSocketPath(window), BusDeadlineIn(kProbeTimeoutMs), fd)) {
    case TBusConnect::Connected: ::close(fd); return true;
    // A slow owner is still an owner, so a timeout keeps the files.
    case TBusConnect::TimedOut: return true;
    case TBusConnect::Foreign: return false;
    // The hold is tested before the socket. In the other order, a socket put in place and its info
    // released between the two tests would be missed and the living window's files removed.
    case TBusConnect::Missing:
        // The holder puts the socket in place before it lets go of the info.
        if (BusWindowInfoIsHeld(window) || std::filesystem::exists(BusSocketPath(window))) return true;
        break;
    case TBusConnect::Refused: break;
    }
    RemoveBusWindowFiles(window);
    return false;
}

bool Matches(const TBusWindowFile& file, const char* className, const char* windowName) {
    // A null name matches anything, while an empty one matches only an empty name.
    return (!className || file.className == className) && (!windowName || file.title == windowName);
}

bool IsOurs(HWND window) { return Lookup(window) || IsReservation(window); }

// Removes the files of a window whose process is gone; answers whether the window may live.
bool SweepIfGone(const TBusWindowFile& file) {
    const pid_t process = WindowProcess(file.handle);
    if (process == ::getpid() || !ProcessIsGone(process)) return true;
    RemoveBusWindowFiles(file.handle);
    return false;
}

// A window of the reserved class has come: the reservation goes.
void EndReservation(const std::string& className) {
    Reservation reservation;
    {
        BusState& state = State();
        std::lock_guard lock(state.mutex);
        auto found = state.reservations.find(className);
        if (found == state.reservations.end()) return;
        // The record is copied out so that the file work below happens without the mutex.
        reservation = found->second;
        state.reservations.erase(found);
    }
    RemoveBusWindowFiles(reservation.handle);
    ::close(reservation.heldFd);
}

}  // namespace

bool RegisterWindow(HWND window, const std::string& className, const std::string& title, TWindowHandler handler) {
    if (!IsOwnWindow(window) || !BusFolder()) return false;
    // The sink is set before the socket listens, so the first request to arrive has somewhere to
    // go.
    SetBusRequestSink(DeliverArrived);
    auto entry = std::make_shared<WindowEntry>();
    entry->className = className;
    entry->title = title;
    entry->handler = std::move(handler);
    BusState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // A handle already registered is refused before files are touched. Entering the window
        // first also lets a request that arrives as soon as the socket listens find its handler.
        if (!state.windows.emplace(window, entry).second) return false;
    }
    InstallExitCleanup();
    // The info stays held until the socket listens and is released only then, so a search
    // meanwhile sees a window coming up and not a stale file.
    const int held = WriteHeldBusWindowInfo(window, className, title);
    const int fd = held < 0 ? -1 : ListenBusSocket(BusSocketPath(window), BusPendingSocketPath(window));
    const bool listening = fd >= 0 && AddBusListener(window, fd);
    if (held >= 0) ::close(held);
    // Undoes the steps so far: the socket, the table entry and the files. A reservation of the
    // class stays in force.
    if (!listening) {
        if (fd >= 0) ::close(fd);
        std::lock_guard lock(state.mutex);
        state.windows.erase(window);
        RemoveBusWindowFiles(window);
        return false;
    }
    // Comes last, so the class can be found without a gap: first by the reservation, then by the
    // listening window.
    EndReservation(className);
    return true;
}

void SetWindowCommandHandler(HWND window, TWindowCommandHandler commands) {
    if (std::shared_ptr<WindowEntry> entry = Lookup(window)) {
        BusState& state = State();
        std::lock_guard lock(state.mutex);
        entry->commands = std::move(commands);
    }
}

void UnregisterWindow(HWND window) {
    BusState& state = State();
    {
        std::lock_guard lock(state.mutex);
        // The entry goes first, so requests already queued find no window, and a second call for
        // the same handle stops here.
        if (state.windows.erase(window) == 0) return;
    }
    RemoveBusListener(window);
    RemoveBusWindowFiles(window);
}

bool SetWindowTitle(HWND window, const std::string& title) {
    std::shared_ptr<WindowEntry> entry = Lookup(window);
    if (!entry) return false;
    std::string className;
    {
        BusState& state = State();
        std::lock_guard lock(state.mutex);
        entry->title = title;
        className = entry->className;
    }
    // Searches read titles from the info files, so other processes find the new title only once
    // this write is done.
    return WriteBusWindowInfo(window, className, title);
}

bool ReserveWindowClass(const std::string& className) {
    if (!BusFolder()) return true;  // no bus: nothing can be found, so this program goes on
    // Held across the search and the write, so that two programs taking this lock cannot both find
    // the class free and reserve it.
    TBusFolderLock lock;
    if (FindWindow(className.c_str(), nullptr) != kNoWindow) return false;
    Reservation reservation{AllocateWindowHandle(), -1};
    InstallExitCleanup();
    BusState& state = State();
    // Locked only after FindWindow, which takes the same non-recursive mutex for its own look-ups.
    std::lock_guard guard(state.mutex);
    reservation.heldFd = WriteHeldBusWindowInfo(reservation.handle, className, "");
    // If the info could not be written, no reservation is recorded, yet the answer is still true
    // and the program goes on.
    if (reservation.heldFd >= 0) state.reservations[className] = reservation;
    return true;
}

HWND FindWindow(const char* className, const char* windowName) {
    HWND best = kNoWindow;
    int64_t bestChanged = 0;
    for (const TBusWindowFile& file : ReadBusWindowFiles()) {
        // The sweep comes before the name test, so files of ended processes go whatever their
        // class. Connecting to a socket, the slowest test, is left for files that match.
        if (!SweepIfGone(file) || !Matches(file, className, windowName)) continue;
        if (!IsOurs(file.handle) && !ListensOrComesUp(file.handle)) continue;
        // The most recently changed file wins and a tie goes to the higher handle: of handle 7
        // changed at 100, and 5 and 9 both changed at 200, 9 is chosen.
        if (best == kNoWindow || file.changedNs > bestChanged || (file.changedNs == bestChanged && file.handle > best)) {
            best = file.handle;
            bestChanged = file.changedNs;
        }
    }
    return best;
}

LRESULT SendMessage(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // An answer of 0 may come from the handler or from a failure; SendMessageTimeout tells the two
    // apart.
    SendMessageTimeout(window, msg, wParam, lParam, kSendTimeoutMs, &result);
    return result;
}

bool SendMessageTimeout(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam, uint32_t timeoutMs,
                        LRESULT* result) {
    TBusRequest request = MessageRequest(kBusSend, msg, wParam, lParam);
    LRESULT answer = 0;
    // A record that cannot be unpacked stops here: nothing is sent, and the result is 0.
    bool answered = (msg != WM_COPYDATA || TakeCopyData(request)) && Transact(window, std::move(request), timeoutMs, answer);
    if (result) *result = answer;
    return answered;
}

bool PostMessage(HWND window, uint32_t msg, WPARAM wParam, LPARAM lParam) {
    // A post may return before the message is handled, when the record that lParam points to could
    // already be gone.
    if (msg == WM_COPYDATA) return false;
    LRESULT ignored = 0;
    return Transact(window, MessageRequest(kBusPost, msg, wParam, lParam), kPostTimeoutMs, ignored);
}

bool ShowWindow(HWND window, int showCommand) {
    LRESULT wasVisible = 0;
    Transact(window, MessageRequest(kBusWindowCommand, kBusShowWindow, static_cast<WPARAM>(showCommand), 0),
             kSendTimeoutMs, wasVisible);
    // False means hidden before, but also that the window could not be reached.
    return wasVisible != 0;
}

// Only insertAfter is passed on, so a call can change whether the window stays on top but not its
// place or size.
bool SetWindowPos(HWND window, HWND insertAfter, int, int, int, int, uint32_t) {
    LRESULT done = 0;
    return Transact(window, MessageRequest(kBusWindowCommand, kBusSetWindowPos, insertAfter, 0), kSendTimeoutMs,
                    done) &&
           done != 0;
}
