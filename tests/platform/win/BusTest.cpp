/*
 * Runs the window-message bus between this test process, child processes of the peer program and a
 * second copy of the bus in a loaded library. The fixture registers one host window whose handler
 * stores what arrives in received and answers 7; a serving peer reports back to it. Delivery on
 * this side needs the message loop to run, so tests wait with PumpUntil and then look through
 * received. Peer owns a child process and ends it with the test. Later tests go below the messages
 * to raw sockets, descriptor limits, the bus folder and the wire format.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <dlfcn.h>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/win/BusFolder.h"
#include "platform/win/BusReceiver.h"
#include "platform/win/BusSocket.h"
#include "platform/win/BusWire.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Spawn.h"
#include "platform/win/WindowBus.h"
#include "tests/platform/win/BusPeerMessages.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

// Runs the loop until the condition holds or the time is up.
bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5s) {
    const auto end = Clock::now() + limit;
    // The condition is tested before the time, so one that already holds passes without running
    // the loop. The wait below is short so that a change that brings no message, such as a file
    // appearing, is noticed too.
    while (!condition()) {
        if (Clock::now() >= end) return false;
        WaitMessage(20);
        ProcessMessages();
    }
    return true;
}

// Owns one child process. pid_ is above 0 while there is a child to end and reap, and goes back to
// -1 once Wait or Kill has done so.
class Peer {
public:
    explicit Peer(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), BUS_PEER_PROGRAM);
        EXPECT_EQ(SpawnProgram(arguments, -1, pid_), 0);
    }
    ~Peer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    // The exit code, or -1 when it is still running at the end of the time.
    int Wait(std::chrono::milliseconds limit = 5s) {
        const auto end = Clock::now() + limit;
        int status = 0;
        // Sleeps without running the message loop, so this thread delivers nothing to the host
        // window meanwhile. A test that needs messages has to pump first.
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (Clock::now() >= end) return -1;
            std::this_thread::sleep_for(5ms);
        }
        // Reaped: the system may give the id to another process, which the destructor must not
        // kill.
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }
    // Waits for the child as well, so the process is gone, not a zombie, when this returns.
    void Kill() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
};

class BusTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = AllocateWindowHandle();
        ASSERT_TRUE(RegisterWindow(host, HostClass(), "Bus test", [this](TMessage& m) {
            received.push_back(m);
            m.Result = 7;
        }));
    }
    void TearDown() override { UnregisterWindow(host); }

    // The process id in the class names keeps test processes that run at the same time apart.
    std::string HostClass() const { return "BusTestHost " + std::to_string(::getpid()); }
    std::string PeerClass() const { return "BusTestPeer " + std::to_string(::getpid()); }

    // Starts a serving peer and waits for its hello; answers its first window.
    HWND StartPeer(std::unique_ptr<Peer>& peer) {
        peer = std::make_unique<Peer>(std::vector<std::string>{"serve", PeerClass(), HostClass()});
        // The peer posts its hello after both its windows are registered, so from here on the
        // second one can be looked up without waiting.
        EXPECT_TRUE(PumpUntil([&] { return Find(kHostHello) != nullptr; }));
        const TMessage* hello = Find(kHostHello);
        return hello ? static_cast<HWND>(hello->WParam) : kNoWindow;
    }

    // The pointer leads into received and is good until the next message is stored, so use it
    // before pumping again.
    const TMessage* Find(uint32_t msg) const {
        for (const TMessage& m : received)
            if (m.Msg == msg) return &m;
        return nullptr;
    }
    std::vector<WPARAM> Values(uint32_t msg) const {
        std::vector<WPARAM> values;
        for (const TMessage& m : received)
            if (m.Msg == msg) values.push_back(m.WParam);
        return values;
    }

    HWND host = kNoWindow;
    std::vector<TMessage> received;
};

TEST_F(BusTest, TwoProcessesFindEachOtherAndTalk) {
    std::unique_ptr<Peer> peer;
    const HWND window = StartPeer(peer);
    ASSERT_NE(window, kNoWindow);
    EXPECT_EQ(WindowProcess(window), peer->pid());
    EXPECT_EQ(FindWindow(PeerClass().c_str(), nullptr), window);
    EXPECT_EQ(FindWindow(PeerClass().c_str(), "Peer title"), window);
    EXPECT_EQ(FindWindow(PeerClass().c_str(), "Other title"), kNoWindow);

    EXPECT_EQ(SendMessage(window, kPeerAdd, 40, 2), 42);
    // lParam is signed and must keep its sign across processes: 1 + -3 = -2.
    EXPECT_EQ(SendMessage(window, kPeerAdd, 1, -3), -2);

    ASSERT_TRUE(PostMessage(window, kPeerDouble, 21, 0));
    EXPECT_TRUE(PumpUntil([&] { return Find(kHostDoubled) != nullptr; }));
    EXPECT_EQ(Values(kHostDoubled), std::vector<WPARAM>{42});

    EXPECT_EQ(SendMessage(window, kPeerRename, 0, 0), 1);
    EXPECT_EQ(FindWindow(PeerClass().c_str(), "Renamed"), window);
    EXPECT_EQ(FindWindow(PeerClass().c_str(), "Peer title"), kNoWindow);
}

TEST_F(BusTest, CopyDataCarriesBytesBothWays) {
    std::unique_ptr<Peer> peer;
    const HWND window = StartPeer(peer);
    // The length is given because of the zero byte inside: 14 bytes here, 300014 with the padding.
    std::string bytes("C:\\Music\\a\0b\xff\n", 14);
    bytes += std::string(300000, 'x');  // more than one socket buffer
    COPYDATASTRUCT data{2, static_cast<uint32_t>(bytes.size()), bytes.data()};
    EXPECT_EQ(SendMessage(window, WM_COPYDATA, 5, reinterpret_cast<LPARAM>(&data)),
              static_cast<LRESULT>(bytes.size()));
    const TMessage* echo = nullptr;  // the peer sends it back after its answer
    ASSERT_TRUE(PumpUntil([&] { return (echo = Find(WM_COPYDATA)) != nullptr; }));
    EXPECT_EQ(echo->WParam, 5u);
    EXPECT_EQ(echo->LParam, 3);
    EXPECT_EQ(echo->Data, bytes);
    // A post returns before the receiver has read the sender's buffer, so copy data goes by send
    // alone.
    EXPECT_FALSE(PostMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
}

TEST_F(BusTest, WindowCommandsAreAppliedByTheReceivingBus) {
    std::unique_ptr<Peer> peer;
    const HWND window = StartPeer(peer);
    EXPECT_FALSE(ShowWindow(window, SW_SHOW));  // it was hidden
    EXPECT_TRUE(SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(ShowWindow(window, SW_HIDE));
    // The peer reports what it applied by posts of its own, which may arrive after the calls above
    // have returned.
    EXPECT_TRUE(PumpUntil([&] { return Values(kHostShown).size() == 2; }));
    EXPECT_TRUE(PumpUntil([&] { return !Values(kHostTopmost).empty(); }));
    EXPECT_EQ(Values(kHostShown), (std::vector<WPARAM>{SW_SHOW, SW_HIDE}));
    EXPECT_EQ(Values(kHostTopmost), std::vector<WPARAM>{1});
}

TEST_F(BusTest, PostsKeepTheirOrderAcrossTheWindowsOfAProcess) {
    std::unique_ptr<Peer> peer;
    const HWND first = StartPeer(peer);
    const HWND second = FindWindow((PeerClass() + " 2").c_str(), nullptr);
    ASSERT_NE(second, kNoWindow);
    std::vector<WPARAM> expected;
    for (WPARAM i = 1; i <= 20; ++i) {
        const bool toSecond = i % 3 == 0;
        ASSERT_TRUE(PostMessage(toSecond ? second : first, kPeerOrder, i, 0));
        // The peer reports the window's number * 1000 + i, so 3 comes back as 2003 and 4 as 1004.
        // Posts to two windows of one process must keep a single order.
        expected.push_back((toSecond ? 2000 : 1000) + i);
    }
    EXPECT_TRUE(PumpUntil([&] { return Values(kHostOrder).size() == expected.size(); }));
    EXPECT_EQ(Values(kHostOrder), expected);
}

TEST_F(BusTest, SendTimesOutAgainstAWindowThatNeverAnswers) {
    Peer peer({"hang", PeerClass()});
    HWND window = kNoWindow;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindWindow(PeerClass().c_str(), nullptr)) != kNoWindow; }));
    // The window can be found before its socket exists; a send that early could fail at once
    // instead of timing out.
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(BusSocketPath(window)); }));
    LRESULT result = 5;
    const auto start = Clock::now();
    EXPECT_FALSE(SendMessageTimeout(window, kPeerAdd, 1, 1, 300, &result));
    const auto waited = Clock::now() - start;
    EXPECT_EQ(result, 0);
    EXPECT_GE(waited, 290ms);
    EXPECT_LT(waited, 3s);
    EXPECT_TRUE(PostMessage(window, kPeerAdd, 0, 0));  // read at once, even if never delivered
}

TEST_F(BusTest, ADeadProcessWindowIsRemovedByTheNextLookUp) {
    std::unique_ptr<Peer> peer;
    const HWND window = StartPeer(peer);
    ASSERT_NE(window, kNoWindow);
    peer->Kill();
    ASSERT_TRUE(fs::exists(BusInfoPath(window)));  // killed: nothing took its files away
    EXPECT_EQ(FindWindow(PeerClass().c_str(), nullptr), kNoWindow);
    // The one look-up above has to notice the dead process and remove both of its files.
    EXPECT_FALSE(fs::exists(BusInfoPath(window)));
    EXPECT_FALSE(fs::exists(BusSocketPath(window)));
    EXPECT_EQ(SendMessage(window, kPeerAdd, 1, 1), 0);
}

TEST_F(BusTest, StaleFilesOfAProcessIdInUseAreRemoved) {
    // Left by programs that ended abnormally, under process ids that now belong to others.
    const HWND ofThisId = static_cast<HWND>(static_cast<uint64_t>(::getpid()) << 32 | 0xFFFF0001u);
    // A handle holds the process id in its upper 32 bits and the window's number in the lower.
    // Process 1 is running, so a live process id alone does not show that the window exists.
    const HWND ofInit = static_cast<HWND>(uint64_t{1} << 32 | 0xFFFF0002u);
    const HWND closedSocket = static_cast<HWND>(uint64_t{1} << 32 | 0xFFFF0003u);
    // The third also gets a socket file below: closing a listening Unix socket leaves its path on
    // disk, with nobody behind it.
    for (HWND window : {ofThisId, ofInit, closedSocket}) testsupport::WriteFileBytes(BusInfoPath(window), "Stale\n\n");
    ::close(ListenBusSocket(BusSocketPath(closedSocket), BusPendingSocketPath(closedSocket)));

    EXPECT_EQ(FindWindow("Stale", nullptr), kNoWindow);
    for (HWND window : {ofThisId, ofInit, closedSocket}) {
        EXPECT_FALSE(fs::exists(BusInfoPath(window)));
        EXPECT_FALSE(fs::exists(BusSocketPath(window)));
    }
}

TEST_F(BusTest, ANormalExitTakesTheWindowFilesAway) {
    std::unique_ptr<Peer> peer;
    const HWND window = StartPeer(peer);
    ASSERT_TRUE(PostMessage(window, WM_CLOSE, 0, 0));
    EXPECT_EQ(peer->Wait(), 0);
    // Checked before any look-up, which would itself remove stale files and hide a peer that left
    // them.
    EXPECT_FALSE(fs::exists(BusInfoPath(window)));
    EXPECT_FALSE(fs::exists(BusSocketPath(window)));
}

TEST_F(BusTest, SingleInstanceAcrossRealProcesses) {
    // Two start at once: exactly one goes on, although its mini window comes 300 ms later.
    Peer first({"single"}), second({"single"});
    // The one that finds the class reserved exits with kPeerFoundRunning; the one that goes on is
    // still running after 1500 ms and gives -1.
    const int firstCode = first.Wait(1500ms), secondCode = second.Wait(1500ms);
    EXPECT_EQ((firstCode == kPeerFoundRunning) + (secondCode == kPeerFoundRunning), 1);
    EXPECT_EQ((firstCode == -1) + (secondCode == -1), 1);
    HWND mini = kNoWindow;
    ASSERT_TRUE(PumpUntil([&] { return (mini = FindWindow("TMinFrm", nullptr)) != kNoWindow; }));
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(BusSocketPath(mini)); }));
    EXPECT_EQ(ReserveWindowClass("TMinFrm"), false);  // this process too finds the running one

    Peer third({"single"});
    EXPECT_EQ(third.Wait(), kPeerFoundRunning);

    ASSERT_TRUE(PostMessage(mini, WM_CLOSE, 0, 0));
    Peer& running = firstCode == -1 ? first : second;
    EXPECT_EQ(running.Wait(), 0);
    EXPECT_EQ(FindWindow("TMinFrm", nullptr), kNoWindow);
    Peer fourth({"single"});
    EXPECT_EQ(fourth.Wait(500ms), -1);  // nothing runs any more: it goes on
}

TEST_F(BusTest, OwnWindowsOnTheMessageThreadAndFromOtherThreads) {
    BindMessageThread();
    std::vector<std::string> seen;
    const HWND own = AllocateWindowHandle();
    ASSERT_TRUE(RegisterWindow(own, "Own " + std::to_string(::getpid()), "", [&](TMessage& m) {
        seen.push_back(std::to_string(m.Msg));
        m.Result = static_cast<LRESULT>(m.WParam) * 3;
    }));
    EXPECT_EQ(SendMessage(own, 1, 5, 0), 15);  // at once
    EXPECT_EQ(seen.size(), 1u);

    ASSERT_TRUE(PostMessage(own, 2, 0, 0));
    EXPECT_EQ(seen.size(), 1u);  // queued
    LRESULT fromThread = 0;
    // The send comes from another thread and waits for this one to run the handler, so the loop
    // must be pumped before the join, or both threads would wait on each other.
    std::thread worker([&] { fromThread = SendMessage(own, 3, 7, 0); });
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
    worker.join();
    EXPECT_EQ(fromThread, 21);
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "3"}));

    EXPECT_FALSE(ShowWindow(own, SW_SHOW));  // was hidden
    EXPECT_TRUE(ShowWindow(own, SW_HIDE));
    UnregisterWindow(own);
    EXPECT_EQ(SendMessage(own, 1, 5, 0), 0);
    EXPECT_FALSE(PostMessage(own, 1, 5, 0));
}

TEST_F(BusTest, AnotherCopyOfTheBusInThisProcessReachesItsWindows) {
    // RTLD_LOCAL keeps the library's symbols out of later symbol resolution, so its bus stays a
    // separate copy with its own state.
    void* library = ::dlopen(BUS_COPY_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    auto find = reinterpret_cast<HWND (*)(const char*)>(::dlsym(library, "BusCopyFindWindow"));
    auto post = reinterpret_cast<int (*)(HWND, uint32_t, WPARAM)>(::dlsym(library, "BusCopyPostMessage"));
    auto send = reinterpret_cast<LRESULT (*)(HWND, uint32_t, WPARAM)>(::dlsym(library, "BusCopySendMessage"));
    ASSERT_TRUE(find && post && send);

    EXPECT_EQ(find(HostClass().c_str()), host);
    EXPECT_TRUE(fs::exists(BusInfoPath(host)));  // not taken for a stale file of this process id
    EXPECT_TRUE(post(host, WM_USER + 50, 3));
    LRESULT answer = 0;
    // On a thread of its own, because the host's handler runs in this thread's loop; the 7 checked
    // below is that handler's answer.
    std::thread worker([&] { answer = send(host, WM_USER + 51, 4); });
    EXPECT_TRUE(PumpUntil([&] { return received.size() == 2; }));
    worker.join();
    EXPECT_EQ(answer, 7);
    EXPECT_EQ(received[0].Msg, WM_USER + 50);
    EXPECT_EQ(received[1].WParam, 4u);  // the library stays, as a plug-in does
}

TEST_F(BusTest, PeersOfAnotherUserAreRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    const fs::path& folder = testsupport::TestBusFolder();
    // Folder and socket are opened to everyone so that file modes do not stop the other user; the
    // refusal has to come from the bus itself.
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(BusSocketPath(host).c_str(), 0777), 0);
    // Restores the folder's mode even when an ASSERT leaves the test early.
    struct RestoreMode {
        const fs::path& folder;
        ~RestoreMode() { ::chmod(folder.c_str(), 0700); }
    } restore{folder};

    // Another user's request to our window gets no answer and reaches no handler.
    Peer sender({"foreign-send", BusSocketPath(host).string()});
    // 0 means the request brought no whole reply; 1 would be an answer, 2 and 3 a peer that could
    // not switch user or connect.
    EXPECT_EQ(sender.Wait(), 0);
    ProcessMessages();
    EXPECT_TRUE(received.empty());

    // Another user's window is neither found nor sent to.
    Peer listener({"foreign-listen", folder.string()});
    const HWND foreign = static_cast<HWND>(static_cast<uint64_t>(listener.pid()) << 32 | 1);
    ASSERT_TRUE(PumpUntil([&] { return fs::exists(BusSocketPath(foreign)); }));
    EXPECT_EQ(FindWindow("Foreign", nullptr), kNoWindow);
    LRESULT result = 0;
    const auto start = Clock::now();
    EXPECT_FALSE(SendMessageTimeout(foreign, kPeerAdd, 1, 1, 2000, &result));
    // Well under the 2000 ms limit: the send is refused, not timed out. The listener answers a
    // request with 99, so a result of 0 also shows that no such reply was taken.
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(result, 0);
    listener.Kill();
    RemoveBusWindowFiles(foreign);
}

namespace {

// The count includes the descriptor that reads the directory. It is there in both counts being
// compared, so the difference is not affected.
size_t OpenDescriptors() {
    return static_cast<size_t>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Client sockets of the host's window; answers how many the receiver has closed.
size_t ClosedByReceiver(const std::vector<int>& clients) {
    size_t closed = 0;
    for (int fd : clients) {
        char byte = 0;
        // recv gives 0 at the end of the stream and -1 while the connection is open with nothing
        // to read, so open ones add nothing.
        closed += ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    return closed;
}

// count peers of the window, each connected and holding half a request; fewer when a connect failed.
std::vector<int> PeersHoldingHalfARequest(HWND window, size_t count) {
    std::vector<int> clients;
    // The ten bytes sent end inside the header, where the data length alone starts at byte 28, so
    // the receiver has to wait for more.
    for (size_t i = 0; i < count; ++i) {
        int fd = -1;
        if (ConnectBusSocket(BusSocketPath(window), BusDeadlineIn(5000), fd) != TBusConnect::Connected) break;
        clients.push_back(fd);
        // One past the most may be closed before its bytes go.
        SendBusBytes(fd, EncodeBusRequest(TBusRequest{}).substr(0, 10), BusDeadlineIn(5000));
    }
    return clients;
}

}  // namespace

TEST_F(BusTest, PeersHoldingHalfARequestAreBoundedAndTimedOut) {
    const size_t before = OpenDescriptors();
    constexpr size_t kClients = 200;
    const std::vector<int> clients = PeersHoldingHalfARequest(host, kClients);
    ASSERT_EQ(clients.size(), kClients);
    // Past the most connections at once, each is closed as it comes.
    ASSERT_TRUE(PumpUntil([&] { return ClosedByReceiver(clients) >= kClients - kBusMaxConnections; }));
    // Both ends are in this process: the clients' 200, at most kBusMaxConnections accepted ones
    // and 2 to spare.
    EXPECT_LE(OpenDescriptors(), before + kClients + kBusMaxConnections + 2);
    // The others are closed when their time for a whole request is up.
    EXPECT_TRUE(PumpUntil([&] { return ClosedByReceiver(clients) == kClients; }, kBusRequestTimeout + 5s));
    for (int fd : clients) ::close(fd);
    EXPECT_LE(OpenDescriptors(), before + 2);
    EXPECT_TRUE(received.empty());
}

TEST_F(BusTest, APeerOutOfDescriptorsRefusesConnectionsWithoutSpinning) {
    Peer peer({"few-descriptors", PeerClass()});
    HWND window = kNoWindow;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindWindow(PeerClass().c_str(), nullptr)) != kNoWindow; }));
    std::this_thread::sleep_for(100ms);  // its limit is set
    std::vector<int> clients;
    for (int i = 0; i < 30; ++i) {
        int fd = -1;
        // A connect may fail here and is skipped: the peer has room for 8 more descriptors against
        // 30 clients.
        if (ConnectBusSocket(BusSocketPath(window), BusDeadlineIn(1000), fd) != TBusConnect::Connected) continue;
        clients.push_back(fd);
        SendBusBytes(fd, EncodeBusRequest(TBusRequest{}).substr(0, 10), BusDeadlineIn(1000));
    }
    const int exitCode = peer.Wait(10s);
    EXPECT_EQ(exitCode, 0) << "the receiving thread spun";
    for (int fd : clients) ::close(fd);
}

TEST(BusLimits, ConnectionsLeaveDescriptorsInReserve) {
    // 32 descriptors stay in reserve: 95 - 32 = 63, and from 96 on the cap applies. At 33 and
    // below the result is 1, so a limit under the reserve neither wraps round nor leaves the
    // window without a connection.
    const struct {
        uint64_t descriptorLimit;
        size_t connections;
    } cases[] = {
        {RLIM_INFINITY, kBusMaxConnections}, {1024, kBusMaxConnections}, {96, kBusMaxConnections},
        {95, 63}, {64, 32}, {34, 2}, {33, 1}, {32, 1}, {0, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(BusConnectionLimit(c.descriptorLimit), c.connections) << c.descriptorLimit;
}

TEST_F(BusTest, PeersFloodingAWindowUnderALowLimitLeaveRoomForTheSave) {
    testsupport::TempDir saves;
    Peer peer({"low-limit", PeerClass(), saves.path().string()});
    HWND window = kNoWindow;
    ASSERT_TRUE(PumpUntil([&] { return (window = FindWindow(PeerClass().c_str(), nullptr)) != kNoWindow; }));
    // The window is found as soon as its name is written, a moment before its socket listens.
    ASSERT_TRUE(PumpUntil([&] {
        int probe = -1;
        const TBusConnect connect = ConnectBusSocket(BusSocketPath(window), BusDeadlineIn(1000), probe);
        if (connect == TBusConnect::Connected) ::close(probe);
        return connect == TBusConnect::Connected;
    }));
    constexpr size_t kClients = 100;
    const std::vector<int> clients = PeersHoldingHalfARequest(window, kClients);
    ASSERT_EQ(clients.size(), kClients);
    // Whatever the limit, the window is full by now; the held connections last 5 s.
    ASSERT_TRUE(PumpUntil([&] { return ClosedByReceiver(clients) >= kClients - kBusMaxConnections; }));
    // The peer starts saving when this file appears, so it is written once the window is full;
    // written earlier, the save could finish before the flood.
    testsupport::WriteFileBytes(saves / "go", "");
    EXPECT_EQ(peer.Wait(10s), 0) << "a save ran out of descriptors";
    for (int fd : clients) ::close(fd);
}

TEST_F(BusTest, ARequestBodyHoldsAtMostOneMebibyte) {
    const auto post = [&](size_t bytes) {
        TBusRequest request;
        request.kind = kBusPost;
        request.msg = WM_USER + 9;
        request.wParam = bytes;
        std::string wire = EncodeBusRequest(request);
        // The header is encoded for an empty request and its length patched, so that a length past
        // the most can be sent too. The first 4 bytes of the size_t are its low ones on a
        // little-endian machine.
        wire.replace(28, 4, std::string(reinterpret_cast<const char*>(&bytes), 4));  // the data length
        wire.append(bytes, 'x');
        int fd = -1;
        EXPECT_EQ(ConnectBusSocket(BusSocketPath(host), BusDeadlineIn(5000), fd), TBusConnect::Connected);
        SendBusBytes(fd, wire, BusDeadlineIn(5000));  // a refused one is cut short
        // Waiting for the receiver to close shows that it is done with this request before the
        // next one starts.
        EXPECT_TRUE(WaitBusPeerClosed(fd, BusDeadlineIn(5000)));
        ::close(fd);
    };
    post(kBusMaxDataLength + 1);
    post(kBusMaxDataLength);
    ASSERT_TRUE(PumpUntil([&] { return !received.empty(); }));
    // Gives a second message the chance to show up before the count. wParam carries the size, so
    // it tells which of the two bodies was delivered.
    ProcessMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].WParam, kBusMaxDataLength);
}

TEST(BusFolderTest, RefusesFoldersThatAreTooLongOrShared) {
    testsupport::TempDir dir;
    std::string error;
    // A Unix socket path has 108 bytes on Linux, and the temporary folder in front and the
    // socket's name behind need room as well.
    const fs::path longFolder = dir / std::string(90, 'f');
    EXPECT_FALSE(PrepareBusFolder(longFolder, error));
    EXPECT_NE(error.find("too long for a socket path"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(longFolder));

    const fs::path shared = dir / "shared";
    fs::create_directory(shared);
    ::chmod(shared.c_str(), 0755);
    EXPECT_FALSE(PrepareBusFolder(shared, error));
    EXPECT_NE(error.find("not a private folder"), std::string::npos) << error;

    const fs::path fresh = dir / "fresh";
    EXPECT_TRUE(PrepareBusFolder(fresh, error));
    struct stat st {};
    ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(BusWireTest, RequestsRoundTripAndBadOnesAreRefused) {
    TBusRequest request;
    request.kind = kBusSend;
    request.msg = WM_COPYDATA;
    request.wParam = 0xFFFFFFFFFFFFFFFFull;
    request.lParam = -2;
    request.data = std::string("a\0b", 3);
    const std::string bytes = EncodeBusRequest(request);
    ASSERT_EQ(bytes.size(), kBusHeaderSize + 3);
    EXPECT_EQ(bytes.substr(0, 4), "VROS");  // 0x534F5256 little-endian

    TBusRequest decoded;
    EXPECT_EQ(DecodeBusRequest(bytes, decoded), TBusDecode::Complete);
    EXPECT_EQ(decoded.wParam, request.wParam);
    EXPECT_EQ(decoded.lParam, -2);
    EXPECT_EQ(decoded.data, request.data);
    // A message cut short is Incomplete, not Invalid, so a receiver can go on reading.
    EXPECT_EQ(DecodeBusRequest(std::string_view(bytes).substr(0, bytes.size() - 1), decoded), TBusDecode::Incomplete);
    EXPECT_EQ(DecodeBusRequest(std::string_view(bytes).substr(0, 10), decoded), TBusDecode::Incomplete);

    // Overwrites four bytes of a copy of the valid request, low byte first as on the wire, so a
    // case differs from it in one field.
    auto withField = [&](size_t offset, uint32_t value) {
        std::string changed = bytes;
        for (int i = 0; i < 4; ++i) changed[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return DecodeBusRequest(changed, decoded);
    };
    EXPECT_EQ(withField(0, 0x12345678), TBusDecode::Invalid);                 // magic
    EXPECT_EQ(withField(4, 4), TBusDecode::Invalid);                          // kind
    // The length is judged from the header: the oversized data is not there, and still the answer
    // is Invalid, not Incomplete.
    EXPECT_EQ(withField(28, kBusMaxDataLength + 1), TBusDecode::Invalid);     // data length
    request.kind = kBusWindowCommand;
    // For a window command msg picks the command; 3 is none the decoder takes, kBusSetWindowPos is
    // one.
    request.msg = 3;
    EXPECT_EQ(DecodeBusRequest(EncodeBusRequest(request), decoded), TBusDecode::Invalid);
    request.msg = kBusSetWindowPos;
    EXPECT_EQ(DecodeBusRequest(EncodeBusRequest(request), decoded), TBusDecode::Complete);

    const std::string reply = EncodeBusReply(-42);
    char raw[kBusReplySize];
    std::copy(reply.begin(), reply.end(), raw);
    EXPECT_EQ(DecodeBusReply(raw), -42);
}

}  // namespace
