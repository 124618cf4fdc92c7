/*
 * Checks which messages TApollo sends to an external player's window, in what order and with what
 * delays, and what it makes of the answers. A ScriptedPlayer is put in place before the front and
 * records what arrives; the tests compare that record with a written-out list. Delays are measured
 * in real time, so a test lasts as long as the wait it checks. Two tests cover a player that is
 * absent or silent.
 */
#include "engines/ApolloEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowBus.h"
#include "tests/engines/ScriptedPlayer.h"

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

using Call = ScriptedPlayer::Call;

std::vector<Call> Commands(std::vector<std::pair<WPARAM, LPARAM>> codes) {
    std::vector<Call> calls;
    for (auto [code, argument] : codes) calls.push_back(Call{WM_APOLLO_COMMAND, code, argument, ""});
    return calls;
}

TEST(ApolloEngine, PlayAtTheStartMutesSendsTheFileWaitsAndRestoresTheVolume) {
    ScriptedPlayer player;
    TApollo apollo;
    apollo.SetVolume(33000);
    // Drops the volume command that SetVolume has just sent, so that call 0 below is the mute sent
    // by Play.
    player.Clear();
    auto start = Clock::now();
    apollo.Play("/music/a song.mp3", 0, false);
    EXPECT_GE(Clock::now() - start, 400ms);
    // A start at 0 without pause sends neither a seek nor a pause command. The path travels with
    // its closing zero byte.
    std::vector<Call> expected = {Call{WM_APOLLO_COMMAND, kApolloSetVolume, 0, ""},
                                  Call{WM_COPYDATA, 0, 2, std::string("/music/a song.mp3") + '\0'},
                                  Call{WM_APOLLO_COMMAND, kApolloSetVolume, 33000, ""}};
    EXPECT_EQ(player.Calls(), expected);
    // The volume comes back only after the player had its time to load.
    EXPECT_GE(player.TimeBetween(1, 2), 400ms);
    EXPECT_EQ(apollo.Volume, 33000);
}

TEST(ApolloEngine, PausedPlayLaterInTheTrackSeeksAndPausesBeforeTheVolumeReturns) {
    ScriptedPlayer player;
    TApollo apollo;
    // Setting the field sends no message, so no Clear is needed before Play. 500 * 66 is the 33000
    // expected back at the end.
    apollo.Volume = 500 * 66;
    apollo.Play("x.ogg", 65000, true);
    std::vector<Call> expected = {Call{WM_APOLLO_COMMAND, kApolloSetVolume, 0, ""},
                                  Call{WM_COPYDATA, 0, 2, std::string("x.ogg") + '\0'},
                                  Call{WM_APOLLO_COMMAND, kApolloSeek, 65000, ""},
                                  Call{WM_APOLLO_COMMAND, kApolloPauseResume, 0, ""},
                                  Call{WM_APOLLO_COMMAND, kApolloSetVolume, 33000, ""}};
    EXPECT_EQ(player.Calls(), expected);
    // Calls 1 and 2 are the file and the seek here, so the wait lies before the seek and not just
    // before the volume returns.
    EXPECT_GE(player.TimeBetween(1, 2), 400ms);
}

TEST(ApolloEngine, CommandsAndTheAnswersTheyUse) {
    ScriptedPlayer player;
    player.SetAnswer(kApolloGetState, 0x102);
    player.SetAnswer(kApolloGetPosition, 73900);
    TApollo apollo;
    apollo.Pause();
    apollo.Pause();
    apollo.Resume();
    apollo.Stop();
    apollo.SetPosition(1234);
    EXPECT_EQ(apollo.GetState(), 0x102);
    EXPECT_EQ(apollo.GetPosition(), 73900);
    // Pause and Resume send the same toggle, and a second Pause sends it again: the front does not
    // filter repeated calls. Stop takes two commands.
    EXPECT_EQ(player.Calls(), Commands({{kApolloPauseResume, 0},
                                        {kApolloPauseResume, 0},
                                        {kApolloPauseResume, 0},
                                        {kApolloStop, 0},
                                        {kApolloFinish, 0},
                                        {kApolloSeek, 1234},
                                        {kApolloGetState, 0},
                                        {kApolloGetPosition, 0}}));
    // A negative position is raised to 0, while 73900 above came through unchanged.
    player.SetAnswer(kApolloGetPosition, -5);
    EXPECT_EQ(apollo.GetPosition(), 0);
}

TEST(ApolloEngine, WithoutAPlayerEveryAnswerIsZero) {
    TApollo apollo;
    EXPECT_EQ(apollo.GetState(), 0);
    EXPECT_EQ(apollo.GetPosition(), 0);
    apollo.SetVolume(700);
    EXPECT_EQ(apollo.Volume, 700);
    auto start = Clock::now();
    apollo.Play("x.mp3", 1000, true);
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_EQ(apollo.Volume, 700);
}

TEST(ApolloEngine, APlayerThatNeverAnswersTimesOutAndIsLeftAloneAWhile) {
    ScriptedPlayer player(ScriptedPlayer::kNeverAnswers);
    TApollo apollo;
    auto start = Clock::now();
    EXPECT_EQ(apollo.GetPosition(), 0);
    auto waited = Clock::now() - start;
    EXPECT_GE(waited, 1900ms);
    EXPECT_LT(waited, 3s);
    // Must follow the timeout directly: two more calls within 100 ms show that neither of them
    // waited for the player again.
    start = Clock::now();
    EXPECT_EQ(apollo.GetState(), 0);
    apollo.Pause();
    EXPECT_LT(Clock::now() - start, 100ms);
}

}  // namespace
