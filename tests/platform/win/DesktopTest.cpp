// The Qt side of the desktop services under the offscreen platform: bus delivery on the GUI
// thread, the file manager over D-Bus, and hot keys and tray where the desktop has neither.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QThread>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

#include "platform/win/BusDelivery.h"
#include "platform/win/FileManager.h"
#include "platform/win/HotKeys.h"
#include "platform/win/Spawn.h"
#include "platform/win/TrayIcon.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"
#include "tests/platform/win/BusPeerMessages.h"
#include "tests/platform/win/DesktopTestSupport.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using desktoptest::ProcessEventsUntil;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

TEST(QtBusDeliveryTest, AnotherProcessReachesAWindowThroughTheEventLoop) {
    std::vector<TMessage> received;
    const HWND window = AllocateWindowHandle();
    const std::string hostClass = "QtHost " + std::to_string(::getpid());
    const std::string peerClass = "QtPeer " + std::to_string(::getpid());
    // The handler fills the vector without a lock, which holds only because each message is
    // delivered on the GUI thread. It sets no result, so a sender gets 0.
    ASSERT_TRUE(RegisterWindow(window, hostClass, "", [&](TMessage& m) {
        EXPECT_TRUE(qApp->thread() == QThread::currentThread());
        received.push_back(m);
    }));
    pid_t peer = 0;
    ASSERT_EQ(SpawnProgram({BUS_PEER_PROGRAM, "serve", peerClass, hostClass}, -1, peer), 0);
    ASSERT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
    // The peer's greeting carries its own window handle, the address for everything sent to it
    // below.
    const HWND peerWindow = static_cast<HWND>(received[0].WParam);
    EXPECT_EQ(received[0].Msg, kHostHello);
    // A send waits for the peer's reply, here 2 + 3. The post after it returns at once, and the
    // doubled 4 comes back later as a message of its own.
    EXPECT_EQ(SendMessage(peerWindow, kPeerAdd, 2, 3), 5);
    ASSERT_TRUE(PostMessage(peerWindow, kPeerDouble, 4, 0));
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1].WParam, 8u);

    // A worker's send to our own window waits for the GUI thread.
    LRESULT answer = 0;
    // The added 1 tells a reply of 0 from an answer that was never stored.
    std::thread worker([&] { answer = SendMessage(window, WM_USER, 0, 0) + 1; });
    // Events must run before the join: the worker waits for the GUI thread, and a GUI thread
    // blocked in join would never answer it.
    ASSERT_TRUE(ProcessEventsUntil([&] { return received.size() == 3; }));
    worker.join();
    EXPECT_EQ(answer, 1);

    PostMessage(peerWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForExit(peer, 5000), 0);
    // The handler refers to the local vector, so it must be gone before the test returns.
    UnregisterWindow(window);
}

TEST(HotKeyTest, WithoutX11RegistrationFailsQuietly) {
    const HWND window = AllocateWindowHandle();
    EXPECT_FALSE(RegisterHotKey(window, 1, MOD_WIN, VK_UP));
    EXPECT_FALSE(UnregisterHotKey(window, 1));
}

TEST(TrayTest, WithoutATrayNoIconIsAdded) {
    EXPECT_FALSE(IsSystemTrayAvailable());
    NOTIFYICONDATA data;
    data.hWnd = AllocateWindowHandle();
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_USER + 123;
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));  // harmless
}

// Records what the file manager is asked to show.
class FakeFileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() != "ShowItems") return false;
        // The first argument of ShowItems is the list of file URIs.
        shown = message.arguments().value(0).toStringList();
        connection.send(message.createReply());
        return true;
    }
    QStringList shown;
};

class ShowFileLocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before the possible skip, because TearDown also runs for a skipped test and writes
        // this value back.
        savedOpener = std::getenv("SORVEK_OPEN_COMMAND");
        if (desktoptest::StartPrivateSessionBus().empty()) GTEST_SKIP() << "dbus-daemon cannot start";
    }
    void TearDown() override {
        ::setenv("SORVEK_OPEN_COMMAND", savedOpener.c_str(), 1);
        ::setenv("PATH", savedPath.c_str(), 1);
    }
    // An xdg-open of the test's own, first in PATH, that writes down its argument.
    fs::path InstallRecordingOpener() {
        fs::create_directories(dir / "bin");
        // The script appends, so a second call would add a line and break an exact comparison of
        // the file.
        WriteFileBytes(dir / "bin" / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + (dir / "opened").string() + "\"\n");
        ::chmod((dir / "bin" / "xdg-open").c_str(), 0755);
        ::setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);
        ::unsetenv("SORVEK_OPEN_COMMAND");
        // The file does not exist until the script runs, so its presence shows that the opener was
        // called.
        return dir / "opened";
    }

    TempDir dir;
    std::string savedOpener;
    // Taken when the fixture is built, before a test can put its own folder in front.
    std::string savedPath = std::getenv("PATH");
};

TEST_F(ShowFileLocationTest, AsksTheFileManagerToSelectTheFile) {
    FakeFileManager manager;
    // A second, named connection plays the file manager, so the request really crosses the bus.
    // The object is registered before the service name, so whoever finds the name also finds the
    // object.
    QDBusConnection service = QDBusConnection::connectToBus(QString::fromStdString(std::getenv("DBUS_SESSION_BUS_ADDRESS")), "file-manager");
    ASSERT_TRUE(service.registerVirtualObject("/org/freedesktop/FileManager1", &manager));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    const fs::path opened = InstallRecordingOpener();

    ShowFileLocation("/music/Ария & Co/100% #1.mp3");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !manager.shown.isEmpty(); }));
    // The path must arrive as a URI: % turns into %25 and # into %23, since a bare # would begin a
    // fragment. The Cyrillic letters are escaped byte by byte from their UTF-8 form.
    EXPECT_EQ(manager.shown, QStringList{"file:///music/%D0%90%D1%80%D0%B8%D1%8F%20%26%20Co/100%25%20%231.mp3"});
    // An unwanted fallback would run in a process of its own, so it gets time to leave its trace
    // before the absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(opened));  // no fallback

    // Taken off the bus while the manager object still exists.
    service.unregisterService("org.freedesktop.FileManager1");
    service.unregisterObject("/org/freedesktop/FileManager1");
    QDBusConnection::disconnectFromBus("file-manager");
}

// Nobody owns the file manager's name on this private bus, so the containing folder goes to
// xdg-open instead, without the file name.
TEST_F(ShowFileLocationTest, WithoutAFileManagerTheFolderOpens) {
    const fs::path opened = InstallRecordingOpener();
    ShowFileLocation("/music/a b/song.mp3");
    // The shell creates the file before printf writes to it, so existence alone could still mean
    // an empty read.
    ASSERT_TRUE(ProcessEventsUntil([&] { return fs::exists(opened) && !ReadFileBytes(opened).empty(); }));
    EXPECT_EQ(ReadFileBytes(opened), "/music/a b\n");
}

TEST_F(ShowFileLocationTest, TheOpenCommandReplacesTheFileManager) {
    // printf repeats its format for each argument, so the bars show where one ends: the path with
    // a space must arrive as a single argument.
    WriteFileBytes(dir / "opener", "#!/bin/sh\nprintf '%s|' \"$@\" > \"" + (dir / "opened").string() + "\"\n");
    ::chmod((dir / "opener").c_str(), 0755);
    ::setenv("SORVEK_OPEN_COMMAND", (dir / "opener").c_str(), 1);
    ShowFileLocation("/music/a b/song.mp3");
    ASSERT_TRUE(ProcessEventsUntil([&] { return fs::exists(dir / "opened"); }));
    // The redirection creates the file first; the pause lets the script finish writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ReadFileBytes(dir / "opened"), "--show-location|/music/a b/song.mp3|");
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);  // also when the tests are only listed
    // The platform has to be in the environment by now, because Qt chooses its platform plugin
    // while the application is constructed. The 0 passed to setenv keeps a value the caller has
    // already set.
    QApplication application(argc, argv);
    InstallBusDelivery();
    return RUN_ALL_TESTS();
}
