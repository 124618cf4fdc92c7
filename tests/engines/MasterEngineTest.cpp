/*
 * Drives TMasterEngine, which passes playback calls to the engine selected by name (BASS, FMOD or
 * APOLLO) and carries the current track over when the selection changes. BASS and FMOD play on a
 * manual clock, so their positions are exact after Advance. The external player is a
 * ScriptedPlayer, a small peer program or the real one, found through its window class. Volume, CD
 * queries and the equalizer have tests of their own, because they can reach BASS while another
 * engine is selected.
 */
#include "engines/MasterEngine.h"

#include <csignal>
#include <sys/wait.h>
#include <thread>

#include "engines/spectrum.h"
#include "platform/fmod/FmodCalls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/Spawn.h"
#include "platform/win/WindowBus.h"
#include "tests/engines/ApolloPeer.h"
#include "tests/engines/EngineFixture.h"
#include "tests/engines/ScriptedPlayer.h"

using namespace std::chrono_literals;
using testsupport::AudioFixture;
using testsupport::ReadWav16;
using testsupport::ToneLevelDb;
using Call = ScriptedPlayer::Call;

namespace {

// Paused and stopped channels are not counted, and a handle that no longer leads to a channel is
// skipped by the null check.
int PlayingChannels() {
    int playing = 0;
    for (uint32_t handle : audio::ChannelHandles())
        if (auto channel = audio::FindChannel(handle); channel && channel->State() == audio::ChannelState::Playing)
            ++playing;
    return playing;
}

bool AnyChannelPlays() { return PlayingChannels() > 0; }

// Polls in real time, not on the manual clock, because its callers wait for another process. The
// condition is tested before the deadline, so one that already holds gives true even with a limit
// of 0.
bool Within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
    for (const auto end = std::chrono::steady_clock::now() + limit; !condition();) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Gives each test a front on which no engine has been selected yet.
class MasterEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine = std::make_unique<TMasterEngine>(kNoWindow);
    }
    // Replaces the front from SetUp once the output has changed. Settings made on the old front
    // are lost, so call this before configuring the engine.
    std::filesystem::path Record() {
        std::filesystem::path file = RecordToWav();
        engine = std::make_unique<TMasterEngine>(kNoWindow);
        return file;
    }

    std::unique_ptr<TMasterEngine> engine;
};

// State and position stay 0 and no channel is opened, yet FileName, FileKind and Volume are taken
// over. FileKind is empty for the MP3 path and "CD" for the .CDA path.
TEST_F(MasterEngineTest, BeforeAnEngineIsSelectedNothingIsCalledButTheTrackIsKept) {
    engine->Play(AudioFixture("long.mp3").string(), 0, false);
    engine->Pause();
    engine->Resume();
    engine->SetPosition(5000);
    engine->Stop();
    EXPECT_TRUE(audio::ChannelHandles().empty());
    EXPECT_EQ(engine->GetState(), 0);
    EXPECT_EQ(engine->GetPosition(), 0);
    EXPECT_EQ(engine->FileName, AudioFixture("long.mp3").string());
    EXPECT_EQ(engine->FileKind, "");
    engine->Play("D:\\Track03.CDA", 0, false);
    EXPECT_EQ(engine->FileKind, "CD");
    EXPECT_TRUE(audio::ChannelHandles().empty());
    // The value stays in the front: 400 is remembered while the device remains at 1.0 instead of
    // going to 0.4.
    engine->SetVolume(400);
    EXPECT_EQ(engine->Volume, 400);
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 1.0f);
    // The first selection plays nothing: the kept state is 0.
    engine->SetEngine("BASS");
    EXPECT_TRUE(audio::ChannelHandles().empty());
    EXPECT_EQ(engine->GetEngineName(), "BASS");
}

TEST_F(MasterEngineTest, EngineNamesAreComparedExactly) {
    // These differ from valid names in case or by a trailing blank, or are empty. The exact name
    // after the loop plays the same file, which shows that the silence came from the name and not
    // from the file.
    for (const char* name : {"bass", "Bass", "fmod", "APOLLO ", ""}) {
        engine->SetEngine(name);
        engine->Play(AudioFixture("long.mp3").string(), 0, false);
        EXPECT_FALSE(AnyChannelPlays()) << name;
        EXPECT_EQ(engine->GetState(), 0) << name;
    }
    engine->SetEngine("BASS");
    engine->Play(AudioFixture("long.mp3").string(), 0, false);
    EXPECT_TRUE(AnyChannelPlays());
    EXPECT_EQ(engine->GetState(), 1);
    EXPECT_EQ(engine->LastState, 1);
}

TEST_F(MasterEngineTest, SelectingTheSameEngineAgainDoesNothing) {
    engine->SetEngine("BASS");
    engine->Play(AudioFixture("long.mp3").string(), 0, false);
    Advance(2s);
    engine->SetEngine("BASS");
    Advance(1s);
    // 2 s before and 1 s after the repeated selection add up to 3000, so the track was neither
    // restarted from 0 nor stopped.
    EXPECT_EQ(engine->GetPosition(), 3000);
    EXPECT_EQ(engine->GetState(), 1);
}

TEST_F(MasterEngineTest, VolumeGoesToTheDeviceThroughBassForEveryEngine) {
    ScriptedPlayer player;
    engine->SetEngine("BASS");
    // Volumes count in thousandths of the device level, so 800 gives 0.8. The external player gets
    // the same number times 66: the 300 below reaches it as 19800.
    engine->SetVolume(800);
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 0.8f);
    engine->SetVolume(500);
    engine->SetEngine("APOLLO");
    // Selecting the player sends it the volume as well, so the record is emptied before the call
    // under test.
    player.Clear();
    engine->SetVolume(300);
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 0.3f);
    EXPECT_EQ(player.Calls(), (std::vector<Call>{Call{WM_APOLLO_COMMAND, kApolloSetVolume, 300 * 66, ""}}));
}

TEST_F(MasterEngineTest, SwitchingToTheExternalPlayerContinuesTheTrackThere) {
    ScriptedPlayer player;
    const std::string song = AudioFixture("long.mp3").string();
    engine->SetVolume(500);
    engine->SetEngine("BASS");
    engine->Play(song, 73000, false);
    Advance(500ms);
    engine->SetEngine("APOLLO");
    EXPECT_FALSE(AnyChannelPlays());
    EXPECT_FALSE(player.Visible());
    // BASS stands at 73500 when the switch comes, but the seek says 73000: the position is handed
    // over in whole seconds. The first volume command belongs to the selection. The other four are
    // an ordinary Play, which mutes, sends the file, seeks and restores 500 * 66 = 33000.
    std::vector<Call> expected = {Call{WM_APOLLO_COMMAND, kApolloSetVolume, 33000, ""},
                                  Call{WM_APOLLO_COMMAND, kApolloSetVolume, 0, ""},
                                  Call{WM_COPYDATA, 0, 2, song + '\0'},
                                  Call{WM_APOLLO_COMMAND, kApolloSeek, 73000, ""},
                                  Call{WM_APOLLO_COMMAND, kApolloSetVolume, 33000, ""}};
    EXPECT_EQ(player.Calls(), expected);
}

TEST_F(MasterEngineTest, SwitchingWhilePausedLeavesTheNewEnginePaused) {
    ScriptedPlayer player;
    const std::string song = AudioFixture("long.mp3").string();
    engine->SetEngine("APOLLO");
    engine->Play(song, 0, false);
    // Describes a track paused in the middle of a second: state 2 at 80500. The switch below reads
    // both answers.
    player.SetAnswer(kApolloGetState, 2);
    player.SetAnswer(kApolloGetPosition, 80500);
    player.Clear();
    engine->SetEngine("BASS");
    // Position and state are asked for before the stop, since the new engine is started from them.
    EXPECT_EQ(player.Calls(), (std::vector<Call>{Call{WM_APOLLO_COMMAND, kApolloGetPosition, 0, ""},
                                                 Call{WM_APOLLO_COMMAND, kApolloGetState, 0, ""},
                                                 Call{WM_APOLLO_COMMAND, kApolloStop, 0, ""},
                                                 Call{WM_APOLLO_COMMAND, kApolloFinish, 0, ""}}));
    EXPECT_EQ(engine->GetState(), 2);
    // 80500 is cut to 80000. Another second on the clock changes nothing until Resume, which shows
    // that the channel is really paused.
    EXPECT_EQ(engine->GetPosition(), 80000);
    Advance(1s);
    EXPECT_EQ(engine->GetPosition(), 80000);
    engine->Resume();
    Advance(1s);
    EXPECT_EQ(engine->GetPosition(), 81000);
    // A stopped player gives nothing to continue.
    player.SetAnswer(kApolloGetState, 0);
    // The player takes the track over from BASS, but answers state 0 at the next switch, so BASS
    // has nothing to start.
    engine->SetEngine("APOLLO");
    engine->SetEngine("BASS");
    EXPECT_FALSE(AnyChannelPlays());
}

TEST_F(MasterEngineTest, EqualizerBandsReachBassOnlyWhileItIsSelectedExceptThroughSetBassEQBand) {
    auto wav = Record();
    const std::string tone = CopyAs("tone560.wav", "tone.mp3");
    engine->SetEngine("FMOD");
    engine->EnableEQ();
    // FMOD is selected, so this gain of 6 does not reach BASS, and the first recorded section has
    // the plain level.
    engine->SetEQBand(5, 6);
    EXPECT_TRUE(engine->EQEnabled());
    engine->SetEngine("BASS");
    engine->Play(tone, 0, false);
    Advance(500ms);
    // The clock stands still while FMOD is selected, so nothing is written between the two BASS
    // sections and the sample offsets below hold.
    engine->SetEngine("FMOD");
    engine->SetBassEQBand(5, 6);
    engine->SetEngine("BASS");
    engine->Play(tone, 0, false);
    Advance(500ms);
    auto out = ReadWav16(wav);
    // At 44100 samples a second each 500 ms section is 22050 samples long. A measurement starts
    // 2205 samples (50 ms) into its section and covers 17640 (400 ms), which keeps it clear of
    // both edges. The gain of 6 lifts the tone from -12.04 to -6.04 dB.
    EXPECT_NEAR(ToneLevelDb(out, 560, 2205, 17640), -12.04, 0.5);
    EXPECT_NEAR(ToneLevelDb(out, 560, 22050 + 2205, 17640), -6.04, 0.5);
    // BASS is selected now, so the band changes on the playing channel without a new Play.
    engine->SetEQBand(5, 0);
    Advance(500ms);
    EXPECT_NEAR(ToneLevelDb(ReadWav16(wav), 560, 44100 + 2205, 17640), -12.04, 0.5);
    engine->DisableEQ();
    EXPECT_FALSE(engine->EQEnabled());
}

TEST_F(MasterEngineTest, CdQueriesAnswerThroughBassWhateverEngineIsSelected) {
    ScriptedPlayer player;
    for (const char* name : {"FMOD", "APOLLO"}) {
        engine->SetEngine(name);
        EXPECT_EQ(engine->GetCDTrackCount(), 2) << name;
        EXPECT_EQ(engine->GetCDTrackLength(1), 20000) << name;
        EXPECT_EQ(engine->GetCDTrackLength(2), 1000) << name;
        EXPECT_EQ(engine->GetCDTrackLength(3), -1) << name;
        // The first eight characters are skipped. After them come the track count, the start of
        // each track in frames of 1/75 s and the length in seconds: 150 is the 2 s lead-in, 150 +
        // 20 * 75 = 1650, and 2 + 20 + 1 = 23.
        EXPECT_EQ(engine->GetCDID().substr(8), " 2 150 1650 23") << name;
    }
}

TEST_F(MasterEngineTest, WithFmodTheVolumeAlsoSetsTheCdVolumeWhileACdTrackIsCurrent) {
    std::vector<std::string> calls;
    fsound::WatchCalls([&](const std::string& call) {
        if (call.find("SetVolume") != std::string::npos) calls.push_back(call);
    });
    engine->SetEngine("FMOD");
    engine->Play(AudioFixture("long.mp3").string(), 0, false);
    // Volume calls made during Play do not count; the list is to show what SetVolume alone causes,
    // which is nothing while an ordinary file is current.
    calls.clear();
    engine->SetVolume(800);
    EXPECT_TRUE(calls.empty());
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 0.8f);
    engine->Play("D:\\Track01.CDA", 0, false);
    engine->SetVolume(600);
    // The watcher refers to the local list, so it has to be removed before the test returns.
    fsound::WatchCalls(nullptr);
    // 600 thousandths of 255 are 153.
    EXPECT_EQ(calls, std::vector<std::string>{"FSOUND_CD_SetVolume(0, 153)"});
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 0.6f);
}

TEST_F(MasterEngineTest, TheSpectrumOfFmodIsItsControlOnThePanel) {
    TForm form("TSpectrumForm", false);
    form.SetBounds(0, 0, 300, 50);
    TPanel* panel = new TPanel(&form);
    panel->SetBounds(0, 0, 248, 17);
    form.Show();
    // Nothing happens to it while another engine is selected.
    engine->SetEngine("BASS");
    engine->SetSpectrumOutput(nullptr, panel);
    EXPECT_EQ(panel->ControlCount(), 0);
    engine->SetEngine("FMOD");
    // With the spectrum switched on first, the following SetSpectrumOutput puts one TMiniSpectrum
    // on the panel, already enabled.
    engine->SpectrumOn(248, 17);
    engine->SetSpectrumOutput(nullptr, panel);
    ASSERT_EQ(panel->ControlCount(), 1);
    auto* analyser = dynamic_cast<TMiniSpectrum*>(panel->Controls(0));
    ASSERT_NE(analyser, nullptr);
    EXPECT_TRUE(analyser->Enabled());
    std::vector<float> magnitudes(512, 0.0f);
    magnitudes[0] = 0.2f;
    // Hands out a pointer into the vector, so a value changed later is seen by the next draw. The
    // 0.2 in the first place is enough to drive the first level to its full 1.0.
    analyser->SpectrumSource = [&] { return magnitudes.data(); };
    engine->DrawSpectrum(nullptr);
    EXPECT_FLOAT_EQ(analyser->Levels()[0], 1.0f);
    engine->SpectrumOff();
    EXPECT_FALSE(analyser->Enabled());
    magnitudes[0] = 0.0f;
    engine->DrawSpectrum(nullptr);
    // The source has fallen to 0, but a draw after SpectrumOff leaves the level where it was.
    EXPECT_FLOAT_EQ(analyser->Levels()[0], 1.0f);
}

TEST_F(MasterEngineTest, SelectingTheExternalPlayerStartsItMinimisedAndHidesIt) {
    engine->SetApolloPath(APOLLO_PEER_PROGRAM);
    // Set before the player exists. The peer reports -1 until a volume command arrives, so 200 *
    // 66 = 13200 proves that the selection sent it.
    engine->SetVolume(200);
    engine->SetEngine("APOLLO");
    HWND window = FindWindow(kApolloMainWindowClass, nullptr);
    ASSERT_NE(window, kNoWindow);
    EXPECT_EQ(SendMessage(window, kPeerIsVisible, 0, 0), 0);
    EXPECT_EQ(SendMessage(window, kPeerShowCommand, 0, 0), SW_SHOWMINIMIZED);
    EXPECT_EQ(SendMessage(window, kPeerVolume, 0, 0), 200 * 66);
    // A player the front started hidden ends with the front.
    engine.reset();
    EXPECT_TRUE(Within(5s, [] { return FindWindow(kApolloMainWindowClass, nullptr) == kNoWindow; }));
}

TEST_F(MasterEngineTest, AnExternalPlayerThatCannotStartLeavesItsCommandsUnanswered) {
    engine->SetApolloPath((dir / "no such player").string());
    auto start = std::chrono::steady_clock::now();
    engine->SetEngine("APOLLO");
    // A failed start must be noticed at once instead of waiting for a window. The engine stays
    // selected all the same, and its answers are 0.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(engine->GetEngineName(), "APOLLO");
    engine->Play(AudioFixture("second.mp3").string(), 0, false);
    EXPECT_EQ(engine->GetState(), 0);
    EXPECT_EQ(engine->GetPosition(), 0);
}

// The real external player, started beforehand, in a folder of its own (its INI file lies beside it).
class EngineSwitchTest : public MasterEngineTest {
protected:
    void SetUp() override {
        MasterEngineTest::SetUp();
        const std::filesystem::path program = dir / "Apollo" / "apollo";
        std::filesystem::create_directories(program.parent_path());
        std::filesystem::copy_file(APOLLO_PROGRAM, program);
        ASSERT_EQ(SpawnProgram({program.string()}, SW_SHOWMINIMIZED, pid), 0);
        // The window appears some time after the program starts, so it is polled for. The lambda
        // also stores the handle in player, which TearDown and the test use.
        ASSERT_TRUE(Within(30s, [&] { return (player = FindWindow(kApolloMainWindowClass, nullptr)) != kNoWindow; }));
        engine->SetApolloPath(program.string());
    }
    // GoogleTest calls this even after a failed assertion in SetUp; pid is still -1 if that
    // happened before the spawn. The player is first asked to close and is killed only when the
    // wait for its exit gives up.
    void TearDown() override {
        if (pid > 0) {
            PostMessage(player, WM_CLOSE, 0, 0);
            if (WaitForExit(pid, 10000) == -1) ::kill(pid, SIGKILL);
        }
        MasterEngineTest::TearDown();
    }

    pid_t pid = -1;
    HWND player = kNoWindow;
};

TEST_F(EngineSwitchTest, BassFmodApolloAndBassAgainEachGoOnWhereTheLastLeftOff) {
    const std::string song = AudioFixture("long.mp3").string();
    engine->SetEngine("BASS");
    engine->Play(song, 0, false);
    Advance(3s);
    ASSERT_EQ(engine->GetPosition(), 3000);

    engine->SetEngine("FMOD");
    EXPECT_EQ(engine->GetState(), 1);
    EXPECT_EQ(engine->GetPosition(), 3000);
    EXPECT_EQ(PlayingChannels(), 1);  // BASS stopped
    Advance(2500ms);
    EXPECT_EQ(engine->GetPosition(), 5500);

    engine->SetEngine("APOLLO");
    EXPECT_FALSE(AnyChannelPlays());
    // Asked at the window itself, past the front, so the answer shows what the player is doing
    // whatever the front believes: 1 here, and 0 once BASS has taken over.
    EXPECT_EQ(SendMessage(player, WM_APOLLO_COMMAND, kApolloGetState, 0), 1);
    const int32_t there = engine->GetPosition();
    EXPECT_GE(there, 5500);
    EXPECT_LT(there, 5500 + 5000);

    engine->SetEngine("BASS");
    EXPECT_EQ(SendMessage(player, WM_APOLLO_COMMAND, kApolloGetState, 0), 0);
    EXPECT_EQ(engine->GetState(), 1);
    EXPECT_EQ(PlayingChannels(), 1);
    const int32_t back = engine->GetPosition();
    // The player runs in real time, so the exact value is unknown. BASS starts at a whole second:
    // a position of 6300 would allow anything from 6000. The upper bound leaves room for the time
    // that passes during the switch.
    EXPECT_GE(back, there / 1000 * 1000);
    EXPECT_LT(back, there + 5000);
    Advance(1s);
    EXPECT_EQ(engine->GetPosition(), back + 1000);
    // The player was running before: it outlives the front.
    engine.reset();
    // Leaves the player time to disappear if the front had told it to end; the same handle
    // afterwards shows that it did not.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(FindWindow(kApolloMainWindowClass, nullptr), player);
}

}  // namespace
