// The CD plug-in installed into the real stand-in player, in a folder of its own with a bus of its own.
#include "windows/PluginInstall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/Spawn.h"
#include "platform/win/WindowBus.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

namespace {

// The condition is checked before the clock on each pass, so it runs at least once and an already
// true one returns without sleeping. The limit is looked at between checks, so a slow condition
// can overrun it.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    for (const auto end = std::chrono::steady_clock::now() + limit; !condition();) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

HWND PlayerWindow() { return FindWindow(kApolloMainWindowClass, nullptr); }

// The real bus, with every message and start written down in order.
class LoggingBus : public TPlayerBus {
public:
    explicit LoggingBus(fs::path plugin) : plugin_(std::move(plugin)) {}
    Lines log;

    // The entry is written before the call goes on to the real bus, so it stands even when the
    // send fails. Code 9 with argument 0 reads "command 9 0".
    LRESULT Send(HWND window, WPARAM code, LPARAM argument) override {
        log.push_back("command " + std::to_string(code) + " " + std::to_string(argument));
        return TPlayerBus::Send(window, code, argument);
    }
    bool Post(HWND window, uint32_t msg) override {
        log.push_back(msg == WM_CLOSE ? "post WM_CLOSE" : "post " + std::to_string(msg));
        return TPlayerBus::Post(window, msg);
    }
    bool Start(const fs::path& program, int showCommand) override {
        // The plug-in's file is looked up at the moment of the start, which lets the log prove
        // that the copy came before it. A folder of that name counts as "without the plug-in",
        // since only a regular file passes.
        log.push_back("start " + program.filename().string() + (showCommand == SW_MINIMIZE ? " minimised" : "") +
                      (fs::is_regular_file(plugin_) ? " with the plug-in" : " without the plug-in"));
        return TPlayerBus::Start(program, showCommand);
    }
    bool Show(HWND window, int showCommand) override {
        log.push_back(showCommand == SW_HIDE ? "hide" : "show " + std::to_string(showCommand));
        return TPlayerBus::Show(window, showCommand);
    }

private:
    fs::path plugin_;
};

class PluginInstallTest : public ::testing::Test {
protected:
    // Leaves the plug-in in ForApollo and the player's own plug-in folder empty, so each test
    // begins with the plug-in missing and a running player.
    void SetUp() override {
        fs::create_directories(dir / "Apollo" / kApolloPluginFolder);
        fs::create_directories(dir / "ForApollo");
        fs::copy_file(APOLLO_PROGRAM, program);
        fs::copy_file(TARNWELL_PLUGIN, dir / "ForApollo" / kPluginFileName);
        ASSERT_EQ(SpawnProgram({program.string()}, SW_SHOWMINNOACTIVE, pid), 0);
        // The assignment inside the condition is meant: it keeps the window once found, so tests
        // can tell this player from a restarted one.
        ASSERT_TRUE(Within(20s, [&] { return (player = PlayerWindow()) != kNoWindow; }));
    }
    void TearDown() override {
        // Closes whichever player is up, which after an install is the restarted one and not the
        // process in pid. Waiting for the window to go keeps the next test's FindWindow from
        // meeting this player.
        if (HWND window = PlayerWindow(); window != kNoWindow) {
            PostMessage(window, WM_CLOSE, 0, 0);
            EXPECT_TRUE(Within(10s, [] { return PlayerWindow() == kNoWindow; }));
        }
        // A test that has already waited for the first player sets pid to -1, so it is not waited
        // for or killed again. After SIGKILL the second wait collects the process.
        if (pid > 0 && WaitForExit(pid, 5000) == -1) {
            ::kill(pid, SIGKILL);
            WaitForExit(pid, 5000);
        }
    }

    testsupport::TempDir dir;
    const fs::path program = dir / "Apollo" / "apollo";
    const fs::path plugin = dir / "Apollo" / kApolloPluginFolder / kPluginFileName;
    pid_t pid = -1;
    HWND player = kNoWindow;
};

}  // namespace

TEST_F(PluginInstallTest, AMissingPlugInIsCopiedWhileThePlayerIsDownAndThePlayerComesBackHidden) {
    LoggingBus bus(plugin);
    EXPECT_EQ(InstallPlayerPlugin(program.string(), dir.path(), bus), TPluginInstall::Installed);
    // The order is what matters: the player is told and closed first, the file is in place before
    // the start, and the new window is hidden last.
    EXPECT_EQ(bus.log, (Lines{"command 9 0", "post WM_CLOSE", "start apollo minimised with the plug-in", "hide"}));
    EXPECT_EQ(WaitForExit(pid, 5000), 0);  // the old player ended
    pid = -1;
    const HWND restarted = PlayerWindow();
    ASSERT_NE(restarted, kNoWindow);
    EXPECT_NE(restarted, player);
    // ShowWindow returns whether the window was visible before the call, so false means the
    // install had hidden it.
    EXPECT_FALSE(ShowWindow(restarted, SW_HIDE));  // hidden already
    EXPECT_EQ(testsupport::ReadFileBytes(plugin), testsupport::ReadFileBytes(dir / "ForApollo" / kPluginFileName));
}

TEST_F(PluginInstallTest, NothingIsSentWhenThePlugInIsThereOrCannotBeInstalled) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::string path;
        TPluginInstall result;
    } cases[] = {
        {"the plug-in present", [&] { fs::copy_file(dir / "ForApollo" / kPluginFileName, plugin); }, program.string(),
         TPluginInstall::Present},
        {"no plug-in file to copy", [&] { fs::remove(dir / "ForApollo" / kPluginFileName); }, program.string(),
         TPluginInstall::NotPossible},
        {"no Plug-ins folder", [&] { fs::remove(dir / "Apollo" / kApolloPluginFolder); }, program.string(),
         TPluginInstall::NotPossible},
        {"no player path", [] {}, "", TPluginInstall::NotPossible},
        {"a player path that is a folder", [] {}, (dir / "Apollo").string(), TPluginInstall::NotPossible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case before: its copied plug-in, its removed folder or its missing source
        // file. Removing a file that is not there is no error. With the plug-in gone the folder is
        // empty, which the case that removes the folder needs.
        fs::remove(plugin);
        fs::create_directories(dir / "Apollo" / kApolloPluginFolder);
        fs::copy_file(TARNWELL_PLUGIN, dir / "ForApollo" / kPluginFileName, fs::copy_options::overwrite_existing);
        c.prepare();
        LoggingBus bus(plugin);
        EXPECT_EQ(InstallPlayerPlugin(c.path, dir.path(), bus), c.result);
        EXPECT_EQ(bus.log, Lines{});
        // The same window shows that the player was neither closed nor restarted.
        EXPECT_EQ(PlayerWindow(), player);
    }
}

TEST_F(PluginInstallTest, APlugInThatDiffersFromTheStartFoldersIsReplaced) {
    const std::string good = testsupport::ReadFileBytes(dir / "ForApollo" / kPluginFileName);
    std::string flipped = good;
    // One bit changes and the size stays, so comparing sizes alone would take this file for the
    // good one.
    flipped[flipped.size() / 2] ^= 1;
    for (const std::string& bad : {good.substr(0, good.size() / 2), flipped}) {
        SCOPED_TRACE(bad.size() == good.size() ? "other bytes" : "a cut file");
        testsupport::WriteFileBytes(plugin, bad);
        LoggingBus bus(plugin);
        EXPECT_EQ(InstallPlayerPlugin(program.string(), dir.path(), bus), TPluginInstall::Installed);
        EXPECT_EQ(bus.log, (Lines{"command 9 0", "post WM_CLOSE", "start apollo minimised with the plug-in", "hide"}));
        // Compared inside EXPECT_TRUE so that a failure does not print two binary files.
        EXPECT_TRUE(testsupport::ReadFileBytes(plugin) == good) << "the plug-in stayed as it was";
    }
}

TEST_F(PluginInstallTest, AFailedCopyIsNotAnInstallButThePlayerStartsAgain) {
    fs::create_directories(plugin / "in the way");  // the rename cannot replace a folder
    LoggingBus bus(plugin);
    // The player is already down when the copy fails, so the install still has to start it; the
    // result tells this case apart from an install.
    EXPECT_EQ(InstallPlayerPlugin(program.string(), dir.path(), bus), TPluginInstall::CopyFailed);
    EXPECT_EQ(bus.log, (Lines{"command 9 0", "post WM_CLOSE", "start apollo minimised without the plug-in", "hide"}));
    EXPECT_NE(PlayerWindow(), kNoWindow);
    Lines left;
    for (const auto& entry : fs::directory_iterator(plugin.parent_path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, Lines{kPluginFileName});  // no temporary copy behind
}
