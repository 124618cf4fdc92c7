/*
 * Checks TFmod in two ways: by the exact library calls it makes, recorded through
 * fsound::WatchCalls, and by the state, position and sound that result. The fixture gives a test a
 * new engine and a made-up CD. Watch empties the record and starts it again, so a test calls it
 * right before the step it examines. In the states compared here 0 is stopped, 1 playing and 2
 * paused. Positions are in milliseconds and move on by what Advance is given.
 */
#include "engines/FmodEngine.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "platform/fmod/FmodCalls.h"
#include "tests/engines/EngineFixture.h"

using namespace std::chrono_literals;
using testsupport::AudioFixture;
using testsupport::ReadWav16;
using testsupport::ToneLevelDb;
using Calls = std::vector<std::string>;

namespace {

class FmodEngineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Twelve tracks; track 3 lasts 40 s.
        ::setenv("SORVEK_CDROM", "D=synthetic:75,75,3000,75,75,75,75,75,75,75,75,75", 1);
        // The lengths above count CD frames, 75 to the second: 3000 / 75 gives the 40 s of track
        // 3, and 75 frames make a track of 1 s.
        fmod = std::make_unique<TFmod>(kNoWindow);
    }
    void TearDown() override {
        // The watcher holds this fixture's address and several tests leave it in place, so it must
        // go before the fixture does.
        fsound::WatchCalls(nullptr);
        fmod.reset();
        EngineTest::TearDown();
    }
    // A new engine on the WAV output.
    std::filesystem::path Record() {
        std::filesystem::path file = RecordToWav();
        // The new engine is fully made before the assignment destroys the old one, so for a moment
        // both exist.
        fmod = std::make_unique<TFmod>(kNoWindow);
        return file;
    }
    // The library calls made from now on.
    void Watch() {
        calls.clear();
        fsound::WatchCalls([this](const std::string& call) { calls.push_back(call); });
    }
    // Compares only the beginning of a call, so a bare function name matches whatever the
    // arguments are.
    bool Called(const std::string& prefix) const {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& call) { return call.starts_with(prefix); });
    }

    std::unique_ptr<TFmod> fmod;
    Calls calls;
};

TEST_F(FmodEngineTest, MakesItsDisabledAnalyserThenStartsTheLibrary) {
    // The engine from SetUp has already made its calls, so the list holds those of the second
    // engine alone.
    Watch();
    TFmod another(kNoWindow);
    EXPECT_EQ(calls, (Calls{"FSOUND_DSP_GetFFTUnit()", "FSOUND_DSP_SetActive(unit, 0)", "FSOUND_GetVersion()",
                            "FSOUND_SetOutput(1)", "FSOUND_SetDriver(0)", "FSOUND_SetMixer(7)", "FSOUND_SetHWND(0)",
                            "FSOUND_Init(44100, 128, 0)", "FSOUND_SetVolume(-3, 255)"}));
}

TEST_F(FmodEngineTest, VolumeIsTheLibrarysScaleRoundedHalvesToEven) {
    struct Case {
        int32_t value, level;
    };
    // The level is value x 255 / 1000: 500 gives 127.5, which goes to the even 128; 255 gives
    // 65.025, so 65; 49 gives 12.495, so 12.
    const Case table[] = {{1000, 255}, {500, 128}, {255, 65}, {0, 0}, {49, 12}};
    for (const Case& c : table) {
        Watch();
        fmod->SetVolume(c.value);
        EXPECT_EQ(calls, Calls{"FSOUND_SetVolume(-3, " + std::to_string(c.level) + ")"}) << c.value;
    }
    // Once a CD track is current, the same levels go to the drive instead of to the library's
    // channels.
    fmod->Play("D:\\Track01.cda", 0, false);
    for (const Case& c : table) {
        Watch();
        fmod->SetVolume(c.value);
        EXPECT_EQ(calls, Calls{"FSOUND_CD_SetVolume(0, " + std::to_string(c.level) + ")"}) << c.value;
    }
}

TEST_F(FmodEngineTest, CdTracksStartedElsewhereThanAtTheBeginningOrPausedStartMuted) {
    struct Case {
        std::string name;
        int32_t start;
        bool paused;
        int32_t volumeBefore;  // -1: none set
        Calls expected;
        uint8_t state;
        int32_t position;
    };
    // The name supplies just the track number: E: leads to the same calls on drive 0 as D:. Play
    // comes before the seek and the pause, so the drive is silenced around them. With no volume
    // asked for, the level given back is 255; after 500 it is 128.
    const Case table[] = {
        {"D:\\Track12.cda", 0, false, -1, {"FSOUND_CD_SetPlayMode(0, 1)", "FSOUND_CD_Play(0, 12)"}, 1, 0},
        {"D:\\Track03.cda",
         30000,
         true,
         -1,
         {"FSOUND_CD_SetPlayMode(0, 1)", "FSOUND_CD_SetVolume(0, 0)", "FSOUND_CD_Play(0, 3)",
          "FSOUND_CD_SetTrackTime(0, 30000)", "FSOUND_CD_SetPaused(0, 1)", "FSOUND_CD_SetVolume(0, 255)"},
         2,
         30000},
        // The level restored is that of the last volume asked for.
        {"E:\\Track03.cda",
         30000,
         false,
         500,
         {"FSOUND_CD_SetPlayMode(0, 1)", "FSOUND_CD_SetVolume(0, 0)", "FSOUND_CD_Play(0, 3)",
          "FSOUND_CD_SetTrackTime(0, 30000)", "FSOUND_CD_SetVolume(0, 128)"},
         1,
         30000},
        {"D:\\Track02.cda",
         0,
         true,
         -1,
         {"FSOUND_CD_SetPlayMode(0, 1)", "FSOUND_CD_SetVolume(0, 0)", "FSOUND_CD_Play(0, 2)",
          "FSOUND_CD_SetPaused(0, 1)", "FSOUND_CD_SetVolume(0, 255)"},
         2,
         0},
    };
    for (const Case& c : table) {
        // A new engine for each case, or the 500 asked for in one would be the level restored in
        // the next. The volume is set before Watch so that its own call stays out of the list.
        fmod = std::make_unique<TFmod>(kNoWindow);
        if (c.volumeBefore >= 0) fmod->SetVolume(c.volumeBefore);
        Watch();
        fmod->Play(c.name, c.start, c.paused);
        EXPECT_EQ(calls, c.expected) << c.name;
        fsound::WatchCalls(nullptr);
        EXPECT_EQ(fmod->GetState(), c.state) << c.name;
        EXPECT_EQ(fmod->GetPosition(), c.position) << c.name;
        fmod->Stop();
    }
}

TEST_F(FmodEngineTest, CdTracksPauseResumeAndEnd) {
    fmod->Play("D:\\Track03.cda", 30000, true);
    Advance(500ms);
    EXPECT_EQ(fmod->GetPosition(), 30000);
    fmod->Resume();
    EXPECT_EQ(fmod->GetState(), 1);
    Advance(500ms);
    EXPECT_EQ(fmod->GetPosition(), 30500);
    fmod->Pause();
    EXPECT_EQ(fmod->GetState(), 2);
    // Playing another track while one is paused starts it at once; the pause is not carried over.
    // Track 1 lasts 1 s, so after 1100 ms it has ended.
    fmod->Play("D:\\Track01.cda", 0, false);
    EXPECT_EQ(fmod->GetState(), 1);
    Advance(1100ms);
    EXPECT_EQ(fmod->GetState(), 0);
    // No such track, no number in the name: nothing plays.
    for (const char* name : {"D:\\Track13.cda", "D:\\Trackxx.cda"}) {
        fmod->Play(name, 0, false);
        EXPECT_EQ(fmod->GetState(), 0) << name;
    }
}

TEST_F(FmodEngineTest, ModulesOpenAsModulesWithoutAStreamAttemptAndModOrS3mNarrowed) {
    struct Case {
        const char* fixture;
        const char* name;
        bool narrowed;
    };
    // The last case is a module under an .mp3 name. It must still open as a module, and be
    // narrowed, so neither choice can rest on a .mod or .s3m extension alone.
    for (const Case& c : {Case{"song.xm", "song.xm", false}, Case{"song.mod", "song.mod", true},
                          Case{"song.s3m", "song.s3m", true}, Case{"module.mp3", "tracker.mp3", true}}) {
        const std::string file = CopyAs(c.fixture, c.name);
        Watch();
        fmod->Play(file, 0, false);
        EXPECT_TRUE(Called("FMUSIC_LoadSong(\"" + file + "\")")) << c.name;
        EXPECT_FALSE(Called("FSOUND_Stream_Open")) << c.name;
        EXPECT_TRUE(Called("FMUSIC_SetMasterVolume(module, 255)")) << c.name;
        EXPECT_EQ(Called("FMUSIC_SetPanSeperation(module, 0.15)"), c.narrowed) << c.name;
        EXPECT_TRUE(Called("FMUSIC_PlaySong(module)")) << c.name;
        fsound::WatchCalls(nullptr);
        EXPECT_EQ(fmod->GetState(), 1) << c.name;
    }
}

TEST_F(FmodEngineTest, OtherFilesAreStreamsInFullStereoAtFullVolume) {
    // Record replaces the engine, so it has to come before Watch and Play.
    auto wav = Record();
    const std::string tone = CopyAs("tone560.wav", "tone.mp3");
    Watch();
    fmod->Play(tone, 0, false);
    // The channel's number is the library's own.
    for (std::string& call : calls) call = std::regex_replace(call, std::regex(R"(^(FSOUND_Set\w+)\(\d+,)"), "$1(N,");
    // The file is offered as a module first, and the stream is opened after that has failed.
    EXPECT_EQ(calls, (Calls{"FMUSIC_LoadSong(\"" + tone + "\")", "FSOUND_Stream_Open(\"" + tone + "\", 304, 0, 0)",
                            "FSOUND_Stream_Play(-1, stream)", "FSOUND_SetPan(N, -1)", "FSOUND_SetVolume(N, 255)"}));
    EXPECT_EQ(fmod->GetState(), 1);
    Advance(500ms);
    auto out = ReadWav16(wav);
    // The window starts 2205 frames (50 ms) in and lasts 17640 (400 ms), inside the 500 ms just
    // played and clear of its start. A quarter of full amplitude is 20 x log10(0.25) = -12.04 dB,
    // expected on both channels.
    EXPECT_NEAR(ToneLevelDb(out, 560, 2205, 17640, 0), -12.04, 0.5);
    EXPECT_NEAR(ToneLevelDb(out, 560, 2205, 17640, 1), -12.04, 0.5);
}

TEST_F(FmodEngineTest, StreamsStartPausedAtTheirPositionAndCountMilliseconds) {
    fmod->Play(AudioFixture("long.mp3").string(), 30000, true);
    EXPECT_EQ(fmod->GetState(), 2);
    // Paused time does not count: after this second the position is still 30000, and only the 1500
    // ms after Resume bring it to 31500.
    Advance(1s);
    EXPECT_EQ(fmod->GetPosition(), 30000);
    fmod->Resume();
    EXPECT_EQ(fmod->GetState(), 1);
    Advance(1500ms);
    EXPECT_EQ(fmod->GetPosition(), 31500);
    fmod->SetPosition(73900);
    EXPECT_EQ(fmod->GetPosition(), 73900);
    fmod->Stop();
    EXPECT_EQ(fmod->GetState(), 0);
    // Pause and resume do nothing to a stopped engine.
    fmod->Resume();
    EXPECT_EQ(fmod->GetState(), 0);
}

TEST_F(FmodEngineTest, AMissingFileLeavesNothingPlaying) {
    fmod->Play(AudioFixture("long.mp3").string(), 0, false);
    Advance(200ms);
    // Without something playing first, the checks below would hold even if Play left the earlier
    // stream alone.
    ASSERT_EQ(fmod->GetState(), 1);
    fmod->Play((dir / "missing.mp3").string(), 0, false);
    EXPECT_EQ(fmod->GetState(), 0);
    EXPECT_EQ(fmod->GetPosition(), 0);
    // Asks the device too: a channel may still exist, but the earlier file must not go on sounding
    // behind a stopped engine.
    for (uint32_t handle : audio::ChannelHandles())
        EXPECT_NE(audio::FindChannel(handle)->State(), audio::ChannelState::Playing);
    // Pausing with nothing open must not turn the state into 2.
    fmod->Pause();
    EXPECT_EQ(fmod->GetState(), 0);
}

TEST_F(FmodEngineTest, AModuleIsReportedPlayingAndPausedAndEndsOnce) {
    fmod->Play(AudioFixture("song.mod").string(), 0, false);
    EXPECT_EQ(fmod->GetState(), 1);
    Advance(300ms);
    EXPECT_EQ(fmod->GetPosition(), 300);
    fmod->Pause();
    EXPECT_EQ(fmod->GetState(), 2);
    Advance(300ms);
    EXPECT_EQ(fmod->GetPosition(), 300);
    // A module has no seek here.
    fmod->SetPosition(100);
    EXPECT_EQ(fmod->GetPosition(), 300);
    fmod->Resume();
    EXPECT_EQ(fmod->GetState(), 1);
    // Together with the 300 ms played before the pause this makes 1100 ms, past the song's end.
    // State 0 shows that it does not start over.
    Advance(800ms);
    EXPECT_EQ(fmod->GetState(), 0);
    // A module started paused stays at 0 while time passes.
    fmod->Play(AudioFixture("song.mod").string(), 0, true);
    EXPECT_EQ(fmod->GetState(), 2);
    Advance(300ms);
    EXPECT_EQ(fmod->GetPosition(), 0);
}

}  // namespace
