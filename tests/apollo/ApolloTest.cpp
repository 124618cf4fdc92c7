// The installed player with the installed plug-in, driven as the external-player engine drives it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/IniFile.h"
#include "platform/win/Spawn.h"
#include "platform/win/VirtualKeys.h"
#include "platform/win/WindowBus.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ShellQuote;

namespace {

// The condition is tried before the clock is looked at, so it runs at least once even with a limit
// of zero. A slow condition can overrun the limit, since time is checked only between tries.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    for (const auto end = Clock::now() + limit; !condition();) {
        if (Clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Each test gets its own installation in a temporary folder and runs the player as a child
// process, reached only through window messages. A positive pid means that the child has still to
// be ended: Close clears it after a seen exit, and TearDown kills what is left.
class ApolloTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* component : {"tarnwell", "apollo"})
            ASSERT_EQ(testsupport::RunCommand("cmake --install " + ShellQuote(testsupport::BinaryDir().string()) +
                                              " --prefix " + ShellQuote(dir.path().string()) + " --component " +
                                              component + " >/dev/null"),
                      0);
        // As the player installs it.
        fs::create_directories(dir / "Apollo" / "Plug-ins");
        fs::copy_file(dir / "ForApollo" / "Tarnwell.so", dir / "Apollo" / "Plug-ins" / "Tarnwell.so");
        ASSERT_TRUE(testsupport::MakeCdImage(dir / "disc.cue", "1 3"));
        // Two seconds of a 440 Hz tone, for the part of the test that plays a file without the
        // plug-in.
        ASSERT_EQ(testsupport::RunCommand("sox -q -n -r 44100 -c 2 -b 16 " + ShellQuote((dir / "tone.wav").string()) +
                                          " synth 2 sine 440"),
                  0);
        ::setenv("SORVEK_ASPI_LIBRARY", SORVEK_WNASPI32, 1);
        // A default mapping without options. A test that needs others calls MapDisc again before
        // Start, because a running player does not see later changes to this process's
        // environment.
        MapDisc("");
    }
    void TearDown() override {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }

    void MapDisc(const std::string& options) {
        ::setenv("SORVEK_CDROM", ("D=" + (dir / "disc.cue").string() + options).c_str(), 1);
    }

    // Starts the player minimised and waits for its window.
    HWND Start() {
        // The pid goes into the fixture, so TearDown can end the player even when its window never
        // appears.
        EXPECT_EQ(SpawnProgram({(dir / "Apollo" / "apollo").string()}, SW_SHOWMINNOACTIVE, pid), 0);
        HWND window = kNoWindow;
        // The condition also stores the handle it finds. After 20 seconds without a window the
        // answer is kNoWindow, which each test asserts against before sending anything.
        EXPECT_TRUE(Within(20s, [&] { return (window = FindWindow(kApolloMainWindowClass, nullptr)) != kNoWindow; }));
        return window;
    }

    LRESULT Command(WPARAM code, LPARAM argument = 0) { return SendMessage(player, WM_APOLLO_COMMAND, code, argument); }

    LRESULT PlayFile(const std::string& file) {
        // The closing zero is sent as part of the data: "D:\Track02.cda" has 14 characters and
        // goes out as 15 bytes.
        std::string bytes = file + '\0';
        COPYDATASTRUCT data{kApolloPlayFileDataKind, static_cast<uint32_t>(bytes.size()), bytes.data()};
        return SendMessage(player, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data));
    }

    bool StateBecomes(LRESULT state, std::chrono::milliseconds limit = 5s) {
        return Within(limit, [&] { return Command(kApolloGetState) == state; });
    }

    int Close() {
        EXPECT_TRUE(PostMessage(player, WM_CLOSE, 0, 0));
        const int status = WaitForExit(pid, 10000);
        // A status of -1 keeps pid, so TearDown still kills the player. After any other status the
        // number must not be signalled again, as the system may give it to another process.
        if (status != -1) pid = -1;
        return status;
    }

    testsupport::TempDir dir;
    pid_t pid = -1;
    HWND player = kNoWindow;
};

}  // namespace

TEST_F(ApolloTest, PlaysWhatItIsSentAndAnswersEveryCode) {
    player = Start();
    ASSERT_NE(player, kNoWindow);
    // In the state answers checked here, 0 is stopped, 1 playing and 2 paused.
    EXPECT_EQ(Command(kApolloGetState), 0);
    EXPECT_EQ(Command(kApolloGetPosition), 0);
    // Looked for again at the end of the test, in the ini file the player leaves behind.
    Command(kApolloSetVolume, 33000);

    // A CD track, through the plug-in.
    EXPECT_EQ(PlayFile("D:\\Track02.cda"), 1);
    EXPECT_EQ(Command(kApolloGetState), 1);
    EXPECT_TRUE(Within(3s, [&] { return Command(kApolloGetPosition) >= 300; }));

    Command(kApolloPauseResume);
    EXPECT_EQ(Command(kApolloGetState), 2);
    const LRESULT paused = Command(kApolloGetPosition);
    std::this_thread::sleep_for(300ms);
    // A player that had only changed its state, and not halted, would have moved on during the 300
    // ms.
    EXPECT_EQ(Command(kApolloGetPosition), paused);
    Command(kApolloPauseResume);
    EXPECT_EQ(Command(kApolloGetState), 1);

    Command(kApolloSeek, 2000);
    const LRESULT sought = Command(kApolloGetPosition);
    EXPECT_GE(sought, 2000);
    // The upper bound leaves room for what is played between the seek and the question.
    EXPECT_LT(sought, 2500);
    // The track ends by itself a second later.
    EXPECT_TRUE(StateBecomes(0, 4s));

    // A sound file, through the audio core; the stop codes end it.
    EXPECT_EQ(PlayFile((dir / "tone.wav").string()), 1);
    EXPECT_TRUE(Within(3s, [&] { return Command(kApolloGetPosition) >= 200; }));
    EXPECT_EQ(Command(kApolloGetState), 1);
    Command(kApolloStop);
    Command(kApolloFinish);
    EXPECT_EQ(Command(kApolloGetState), 0);

    // What nothing can play leaves the player stopped.
    EXPECT_EQ(PlayFile((dir / "missing.mp3").string()), 0);
    EXPECT_EQ(PlayFile("D:\\Track09.cda"), 0);
    EXPECT_EQ(Command(kApolloGetState), 0);

    // The equalizer window opens on E and closes on Escape, both posted.
    EXPECT_TRUE(PostMessage(player, WM_KEYDOWN, VkKeyScan('e'), MapVirtualKey(101, MAPVK_VK_TO_VSC)));
    HWND equalizer = kNoWindow;
    // The key was only posted, so the window may appear a while later and has to be waited for.
    EXPECT_TRUE(Within(3s, [&] { return (equalizer = FindWindow(nullptr, kApolloEqualizerTitle)) != kNoWindow; }));
    ShowWindow(equalizer, SW_SHOW);
    // The flags make the position and size zeros count for nothing; only the stacking order is
    // asked to change.
    EXPECT_TRUE(SetWindowPos(equalizer, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(PostMessage(equalizer, WM_KEYDOWN, VkKeyScan(27), MapVirtualKey(27, MAPVK_VK_TO_VSC)));
    ShowWindow(player, SW_HIDE);
    EXPECT_EQ(Command(kApolloGetState), 0);  // still answering

    EXPECT_EQ(Close(), 0);
    // Read after the player has exited. The default of -1 tells a missing entry from any volume
    // that was set.
    EXPECT_EQ(GetPrivateProfileInt("Apollo", "Volume", -1, dir / "Apollo" / "apollo.ini"), 33000);
}

TEST_F(ApolloTest, ATrackWhoseDiscGoesStops) {
    // Replaces the mapping from SetUp, and must come before Start for the player to get it.
    MapDisc("?notready_after=3");
    player = Start();
    ASSERT_NE(player, kNoWindow);
    EXPECT_EQ(PlayFile("D:\\Track02.cda"), 1);
    // The decoder answers -1 after a few blocks; the plug-in's notice comes too.
    EXPECT_TRUE(StateBecomes(0, 5s));
    // In the test above this track still had about a second to go at 2000, so a position under
    // 3000 tells this stop from playing to the natural end.
    EXPECT_LT(Command(kApolloGetPosition), 3000);
    EXPECT_EQ(Close(), 0);
}
