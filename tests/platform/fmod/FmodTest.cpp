/*
 * Checks the FSOUND and FMUSIC calls end to end: their return values, the positions they report
 * and the sound they write. The fixture opens an output on a manual clock, so playback moves on
 * when a test calls Advance and its timing is exact. Tests that judge sound call Record first,
 * change settings between Advance steps, then read the WAV file back; at 44100 frames a second a
 * 500 ms step fills 22050 frames, and the measured windows are counted from that. Handles made
 * through Open and Load are released in TearDown. The CD tests add a disc image and a drive map
 * before the same start-up.
 */
#include "platform/fmod/Fmod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/audio/Output.h"
#include "platform/fmod/FmodCalls.h"
#include "platform/fmod/ModuleSignature.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

using namespace std::chrono_literals;
using testsupport::AudioFixture;
using testsupport::ReadWav16;
using testsupport::ToneLevelDb;

namespace {

class FmodTest : public testing::Test {
protected:
    void SetUp() override {
        // FSOUND_Init keeps an output that already runs, so opening the silent one first leaves
        // the library on the manual clock.
        audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""}, clock);
        ASSERT_TRUE(FSOUND_Init(44100, 128, 0));
    }
    // Streams and modules go before the output they play on. A CD drive has no handle in the
    // lists, so drive 0 is stopped by number, whether or not the test played it.
    void TearDown() override {
        for (FSOUND_STREAM* stream : streams) FSOUND_Stream_Close(stream);
        for (FMUSIC_MODULE* module : modules) FMUSIC_FreeSong(module);
        FSOUND_CD_Stop(0);
        audio::CloseOutput();
    }

    // The output becomes a WAV file (for the rest of the test).
    std::filesystem::path Record() {
        // Call this before the first Advance: then frame 0 of the file is time 0 of the test, and
        // the frame numbers used later hold.
        std::filesystem::path file = dir / "out.wav";
        audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Wave, file.string()}, clock);
        return file;
    }
    FSOUND_STREAM* Open(const std::filesystem::path& file) {
        FSOUND_STREAM* stream = FSOUND_Stream_Open(file.c_str(), FSOUND_NORMAL, 0, 0);
        // A refused file comes back as null and is not kept, so TearDown closes real streams only.
        // A test that closes a stream itself must also take it out of the list.
        if (stream) streams.push_back(stream);
        return stream;
    }
    FMUSIC_MODULE* Load(const std::filesystem::path& file) {
        FMUSIC_MODULE* module = FMUSIC_LoadSong(file.c_str());
        if (module) modules.push_back(module);
        return module;
    }
    void Advance(std::chrono::milliseconds step) { clock->Advance(step); }

    testsupport::TempDir dir;
    std::shared_ptr<audio::ManualClock> clock = std::make_shared<audio::ManualClock>();
    std::vector<FSOUND_STREAM*> streams;
    std::vector<FMUSIC_MODULE*> modules;
};

// The sum of squares of one side of frames first..first+count.
double Energy(const testsupport::WavSamples& wav, size_t first, size_t count, size_t side) {
    double sum = 0;
    // Samples are interleaved, left then right: side 0 of frame 10 is sample 20, side 1 is sample
    // 21. A window that runs past the end of the recording is cut short there.
    for (size_t i = first; i < first + count && 2 * i + side < wav.samples.size(); ++i)
        sum += std::pow(wav.samples[2 * i + side] / 32768.0, 2);
    return sum;
}

TEST_F(FmodTest, SetUpTakesWhatItKnowsAndStartsOnTheOneOutput) {
    EXPECT_GE(FSOUND_GetVersion(), 3.71f);
    EXPECT_TRUE(FSOUND_SetOutput(FSOUND_OUTPUT_WINMM));
    EXPECT_FALSE(FSOUND_SetOutput(7));
    EXPECT_TRUE(FSOUND_SetDriver(0));
    EXPECT_FALSE(FSOUND_SetDriver(1));
    EXPECT_TRUE(FSOUND_SetMixer(FSOUND_MIXER_QUALITY_MMXP6));
    EXPECT_FALSE(FSOUND_SetMixer(8));
    EXPECT_FALSE(FSOUND_SetMixer(-1));
    EXPECT_TRUE(FSOUND_SetHWND(kNoWindow));
    EXPECT_FALSE(FSOUND_Init(0, 128, 0));
    EXPECT_FALSE(FSOUND_Init(44100, 0, 0));
    // Starting again keeps the output that runs: the WAV file still gets the sound.
    auto wav = Record();
    ASSERT_TRUE(FSOUND_Init(44100, 128, 0));
    EXPECT_EQ(audio::CurrentOutputKind(), audio::OutputKind::Wave);
    // No time passes between Play and SetPan, so the whole recording has the stereo pan and none
    // of it the half level of a new channel.
    FSOUND_SetPan(FSOUND_Stream_Play(FSOUND_FREE, Open(AudioFixture("tone560.wav"))), FSOUND_STEREOPAN);
    Advance(500ms);
    // The tone is at a quarter of full scale: 20 * log10(0.25) = -12.04 dB. The window starts at
    // 50 ms and lasts 400 ms, which leaves out both ends of the 500 ms played.
    EXPECT_NEAR(ToneLevelDb(ReadWav16(wav), 560, 2205, 17640), -12.04, 0.5);
}

TEST_F(FmodTest, StreamsOpenByContentWhateverTheirNames) {
    struct Case {
        const char* fixture;
        bool opens;
    };
    // module.mp3 is refused as a stream in spite of its name; ModulesLoadByTheirSignaturesOnly
    // loads the same file as a MOD.
    for (const Case& c : {Case{"second.mp3", true}, Case{"song.ogg", true}, Case{"second.wav", true},
                          Case{"song.wma", true}, Case{"mono22k.wav", true}, Case{"module.mp3", false},
                          Case{"song.mod", false}, Case{"garbage.mp3", false}})
        EXPECT_EQ(Open(AudioFixture(c.fixture)) != nullptr, c.opens) << c.fixture;
    EXPECT_EQ(Open(dir / "missing.mp3"), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(AudioFixture("second.mp3").c_str(), FSOUND_NORMAL, 100, 0), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(AudioFixture("second.mp3").c_str(), FSOUND_NORMAL, 0, 100), nullptr);
    EXPECT_EQ(FSOUND_Stream_Open(nullptr, FSOUND_NORMAL, 0, 0), nullptr);
}

TEST_F(FmodTest, ChannelNumbersFailOnceTheirStreamIsGone) {
    FSOUND_STREAM* first = Open(AudioFixture("long.mp3"));
    FSOUND_STREAM* second = Open(AudioFixture("long.mp3"));
    EXPECT_EQ(FSOUND_Stream_Play(0, first), -1);  // only a free channel can be asked for
    const int one = FSOUND_Stream_Play(FSOUND_FREE, first);
    const int two = FSOUND_Stream_Play(FSOUND_FREE, second);
    ASSERT_GE(one, 0);
    ASSERT_GE(two, 0);
    EXPECT_NE(one, two);
    EXPECT_EQ(FSOUND_Stream_Play(FSOUND_FREE, first), one);  // already playing there
    EXPECT_TRUE(FSOUND_IsPlaying(one));
    ASSERT_TRUE(FSOUND_Stream_Close(first));
    // This stream was opened first, so it is at the front of the list. Left there, it would be
    // closed a second time in TearDown.
    streams.erase(streams.begin());
    // A new stream may take the freed slot; the old number still reaches nothing.
    const int three = FSOUND_Stream_Play(FSOUND_FREE, Open(AudioFixture("long.mp3")));
    ASSERT_GE(three, 0);
    // If the number were handed out again with the slot, the calls below on the old number would
    // change the new stream instead of failing.
    EXPECT_NE(three, one);
    EXPECT_FALSE(FSOUND_IsPlaying(one));
    EXPECT_FALSE(FSOUND_GetPaused(one));
    EXPECT_FALSE(FSOUND_SetVolume(one, 100));
    EXPECT_FALSE(FSOUND_SetPan(one, 0));
    EXPECT_FALSE(FSOUND_SetPaused(one, 1));
    EXPECT_FALSE(FSOUND_IsPlaying(-1));
    EXPECT_TRUE(FSOUND_IsPlaying(three));
    EXPECT_FALSE(FSOUND_SetVolume(three, 256));
    EXPECT_FALSE(FSOUND_SetPan(three, 256));
    // Stopping gives the channel up.
    FSOUND_Stream_Stop(second);
    EXPECT_FALSE(FSOUND_IsPlaying(two));
}

TEST_F(FmodTest, PanAndVolumeSetTheLevelOfEachSide) {
    auto wav = Record();
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, Open(AudioFixture("tone560.wav")));
    Advance(500ms);  // a new channel: the middle, half the level on each side
    FSOUND_SetPan(FSOUND_ALL, FSOUND_STEREOPAN);
    Advance(500ms);
    FSOUND_SetPan(channel, 0);
    Advance(500ms);
    FSOUND_SetPan(channel, FSOUND_STEREOPAN);
    // 64 of 255 is about a quarter, or -12.0 dB on top of the tone's own -12.04. The pan is back
    // to stereo, so volume is the one difference from the second period.
    FSOUND_SetVolume(channel, 64);
    Advance(500ms);
    auto out = ReadWav16(wav);
    const double full = -12.04;
    struct Expected {
        double left, right;
    };
    // One entry for each 500 ms step above, in the same order. Half the level is 6 dB down, so the
    // first period is at about -18 dB. The -100 marks a side that must be silent, for which the
    // loop asks for less than -80 rather than a near match.
    const Expected periods[] = {{full - 6.0, full - 6.0}, {full, full}, {full, -100}, {full - 12.0, full - 12.0}};
    for (size_t period = 0; period < 4; ++period) {
        // Period 2 is measured from frame 2 * 22050 + 2205 = 46305. Each window ends 2205 frames
        // before the next change, so none mixes two settings.
        const size_t first = period * 22050 + 2205;
        EXPECT_NEAR(ToneLevelDb(out, 560, first, 17640, 0), periods[period].left, 0.5) << period;
        if (periods[period].right < -90) EXPECT_LT(ToneLevelDb(out, 560, first, 17640, 1), -80) << period;
        else EXPECT_NEAR(ToneLevelDb(out, 560, first, 17640, 1), periods[period].right, 0.5) << period;
    }
}

TEST_F(FmodTest, StreamsPauseSeekStopAndEnd) {
    FSOUND_STREAM* stream = Open(AudioFixture("second.mp3"));
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, stream);
    Advance(500ms);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 500);
    EXPECT_TRUE(FSOUND_SetPaused(channel, 1));
    EXPECT_TRUE(FSOUND_GetPaused(channel));
    EXPECT_TRUE(FSOUND_IsPlaying(channel));
    Advance(500ms);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 500);
    EXPECT_TRUE(FSOUND_SetPaused(FSOUND_ALL, 0));
    EXPECT_FALSE(FSOUND_GetPaused(channel));
    EXPECT_TRUE(FSOUND_Stream_SetTime(stream, 200));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 200);
    EXPECT_FALSE(FSOUND_Stream_SetTime(stream, -1));
    // From 200 ms this would reach 1100 ms, past the end of the file. The channel is given up
    // there and its old number answers false.
    Advance(900ms);
    EXPECT_FALSE(FSOUND_IsPlaying(channel));
    EXPECT_FALSE(FSOUND_GetPaused(channel));
    // Played again after its end: from the start, on a new channel.
    const int again = FSOUND_Stream_Play(FSOUND_FREE, stream);
    ASSERT_GE(again, 0);
    Advance(300ms);
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 300);
    EXPECT_TRUE(FSOUND_Stream_Stop(stream));
    EXPECT_EQ(FSOUND_Stream_GetTime(stream), 0);
    EXPECT_FALSE(FSOUND_IsPlaying(again));
    EXPECT_EQ(FSOUND_Stream_GetTime(nullptr), 0);
    EXPECT_FALSE(FSOUND_Stream_Stop(nullptr));
}

TEST(ModuleSignature, TellsTheFourKindsByTheirHeads) {
    auto withModTag = [](const char* tag) {
        std::string head(1084, '\0');
        head.replace(1080, 4, tag);
        return head;
    };
    auto withS3mTag = [] {
        std::string head(100, '\0');
        head.replace(44, 4, "SCRM");
        return head;
    };
    using audio::ModuleType;
    struct Case {
        std::string head;
        std::optional<ModuleType> type;
    };
    // The digits before CHN, CH or CN give the channels, and 0 is refused. For "M.K" the replace
    // puts three characters in place of four, which leaves 1083 bytes; that head and the cut-off
    // M.K. one both end a byte before a full tag would.
    for (const Case& c : {Case{"Extended Module: song", ModuleType::Xm}, Case{"IMPMsong", ModuleType::It},
                          Case{withS3mTag(), ModuleType::S3m}, Case{withModTag("M.K."), ModuleType::Mod},
                          Case{withModTag("FLT8"), ModuleType::Mod}, Case{withModTag("6CHN"), ModuleType::Mod},
                          Case{withModTag("16CH"), ModuleType::Mod}, Case{withModTag("32CN"), ModuleType::Mod},
                          Case{withModTag("0CHN"), std::nullopt}, Case{withModTag("M.K"), std::nullopt},
                          Case{withModTag("M.K.").substr(0, 1083), std::nullopt},
                          Case{"Extended Module", std::nullopt}, Case{"ID3\x03", std::nullopt}, Case{"", std::nullopt}})
        EXPECT_EQ(ModuleTypeBySignature(c.head), c.type) << c.head.substr(0, 20);
}

TEST_F(FmodTest, ModulesLoadByTheirSignaturesOnly) {
    struct Case {
        const char* fixture;
        int type;
    };
    for (const Case& c : {Case{"song.mod", FMUSIC_TYPE_MOD}, Case{"module.mp3", FMUSIC_TYPE_MOD},
                          Case{"song.s3m", FMUSIC_TYPE_S3M}, Case{"song.xm", FMUSIC_TYPE_XM},
                          Case{"second.mp3", FMUSIC_TYPE_NONE}, Case{"garbage.mp3", FMUSIC_TYPE_NONE}})
        EXPECT_EQ(FMUSIC_GetType(Load(AudioFixture(c.fixture))), c.type) << c.fixture;
    // A ProTracker module whose tag was wiped is no module here, whatever else might read it.
    std::string untagged = testsupport::MakeTrackerModule(8);
    // Four zero bytes replace the four of the tag, so the length and all other bytes stay the same
    // and the tag alone decides.
    untagged.replace(1080, 4, std::string(4, '\0'));
    testsupport::WriteFileBytes(dir / "untagged.mod", untagged);
    EXPECT_EQ(Load(dir / "untagged.mod"), nullptr);
    EXPECT_EQ(Load(dir / "missing.mod"), nullptr);
}

TEST_F(FmodTest, ModulesPlayOnceWithTheirOwnPauseAndTime) {
    FMUSIC_MODULE* module = Load(AudioFixture("song.mod"));
    ASSERT_NE(module, nullptr);
    EXPECT_FALSE(FMUSIC_IsPlaying(module));
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Advance(400ms);
    EXPECT_TRUE(FMUSIC_IsPlaying(module));
    EXPECT_EQ(FMUSIC_GetTime(module), 400);
    EXPECT_TRUE(FMUSIC_SetPaused(module, 1));
    EXPECT_TRUE(FMUSIC_GetPaused(module));
    EXPECT_TRUE(FMUSIC_IsPlaying(module));
    // The channel calls do not reach a module.
    FSOUND_SetPaused(FSOUND_ALL, 0);
    Advance(300ms);
    EXPECT_EQ(FMUSIC_GetTime(module), 400);
    EXPECT_TRUE(FMUSIC_SetPaused(module, 0));
    EXPECT_FALSE(FMUSIC_GetPaused(module));
    // 400 ms played before the pause and 700 ms now make 1100 ms, past the module's end; the 300
    // ms spent paused do not count.
    Advance(700ms);
    EXPECT_FALSE(FMUSIC_IsPlaying(module));
    // Played again: from the start.
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Advance(200ms);
    EXPECT_EQ(FMUSIC_GetTime(module), 200);
    EXPECT_TRUE(FMUSIC_StopSong(module));
    EXPECT_FALSE(FMUSIC_IsPlaying(module));
    EXPECT_FALSE(FMUSIC_SetPaused(module, 1));
}

TEST_F(FmodTest, SeparationAndMasterVolumeShapeTheModulesSound) {
    auto wav = Record();
    // The module's one note is on its first channel, at the left.
    FMUSIC_MODULE* module = Load(AudioFixture("song.mod"));
    ASSERT_TRUE(FMUSIC_PlaySong(module));
    Advance(400ms);
    EXPECT_TRUE(FMUSIC_SetPanSeperation(module, 0.15f));
    Advance(400ms);
    EXPECT_TRUE(FMUSIC_SetMasterVolume(module, 128));
    Advance(100ms);
    EXPECT_FALSE(FMUSIC_SetPanSeperation(module, 1.5f));
    EXPECT_FALSE(FMUSIC_SetMasterVolume(module, 257));
    auto out = ReadWav16(wav);
    // Frames 4410 to 13229 are 100 to 300 ms, before the separation changes at 400 ms. The narrow
    // windows cover 500 to 700 ms, after it.
    const double fullLeft = Energy(out, 4410, 8820, 0), fullRight = Energy(out, 4410, 8820, 1);
    const double narrowLeft = Energy(out, 22050, 8820, 0), narrowRight = Energy(out, 22050, 8820, 1);
    // The module's own stereo leaves a little on the right; 0.15 brings the sides close.
    ASSERT_GT(fullLeft, 0.0);
    EXPECT_LT(fullRight, fullLeft * 0.2);
    EXPECT_GT(narrowRight, narrowLeft * 0.6);
    // The master volume changes at 800 ms, frame 35280. One window starts just after it and the
    // other ends at 35205, just before. 128 is half of 256, and energy goes with the square of the
    // level: 0.5 * 0.5 = 0.25.
    EXPECT_NEAR(Energy(out, 36000, 2205, 0) / Energy(out, 33000, 2205, 0), 0.25, 0.05);
}

class FmodCdTest : public FmodTest {
protected:
    // The image and the map are in place before FmodTest::SetUp starts the library. The map is
    // written anew for each test, because the path in it lies in that test's own temporary
    // directory.
    void SetUp() override {
        ASSERT_TRUE(testsupport::MakeCdImage(dir / "disc.cue", "3 1"));
        // Drive 0 is the last of the map.
        ::setenv("SORVEK_CDROM", ("D=synthetic:75;E=" + (dir / "disc.cue").string()).c_str(), 1);
        FmodTest::SetUp();
    }
};

TEST_F(FmodCdTest, DriveZeroPlaysItsTracksOnceAndPauses) {
    auto wav = Record();
    EXPECT_TRUE(FSOUND_CD_SetPlayMode(0, FSOUND_CD_PLAYONCE));
    EXPECT_FALSE(FSOUND_CD_SetPlayMode(0, 2));
    EXPECT_EQ(FSOUND_CD_GetTrack(0), 0);
    ASSERT_TRUE(FSOUND_CD_Play(0, 1));
    EXPECT_EQ(FSOUND_CD_GetTrack(0), 1);
    EXPECT_EQ(FSOUND_CD_GetTrack('e'), 1);
    EXPECT_EQ(FSOUND_CD_GetTrack('D'), 0);
    Advance(500ms);
    EXPECT_EQ(FSOUND_CD_GetTrackTime(0), 500u);
    EXPECT_TRUE(FSOUND_CD_SetVolume(0, 128));
    Advance(500ms);
    EXPECT_TRUE(FSOUND_CD_SetPaused(0, 1));
    EXPECT_TRUE(FSOUND_CD_GetPaused(0));
    EXPECT_EQ(FSOUND_CD_GetTrack(0), 1);
    Advance(500ms);
    EXPECT_EQ(FSOUND_CD_GetTrackTime(0), 1000u);
    EXPECT_TRUE(FSOUND_CD_SetPaused(0, 0));
    // 2500 + 600 = 3100 ms runs past the end of track 1, so the drive then reports track 0 and has
    // nothing to pause.
    EXPECT_TRUE(FSOUND_CD_SetTrackTime(0, 2500));
    Advance(600ms);
    EXPECT_EQ(FSOUND_CD_GetTrack(0), 0);  // played once, then the drive stops
    EXPECT_FALSE(FSOUND_CD_GetPaused(0));
    EXPECT_FALSE(FSOUND_CD_SetPaused(0, 1));
    auto out = ReadWav16(wav);
    // Track 1 of the image is a 330 Hz tone at half scale; the volume keeps for the next track.
    EXPECT_NEAR(ToneLevelDb(out, 330, 2205, 17640), -6.02, 0.5);
    EXPECT_NEAR(ToneLevelDb(out, 330, 22050 + 2205, 17640), -12.04, 0.5);
    EXPECT_LT(ToneLevelDb(out, 330, 44100 + 2205, 17640), -80);
    ASSERT_TRUE(FSOUND_CD_Play(0, 2));
    Advance(500ms);
    // The steps before this track add up to 500 + 500 + 500 + 600 = 2100 ms, which is 92610
    // frames.
    EXPECT_NEAR(ToneLevelDb(ReadWav16(wav), 440, 92610 + 2205, 17640), -12.04, 0.5);
}

// Track numbers start at 1 and the image has two tracks, so 0 and 3 both fail and leave the drive
// idle. X is not in the map.
TEST_F(FmodCdTest, CallsOnNoTrackOrNoDriveFail) {
    EXPECT_FALSE(FSOUND_CD_Play(0, 3));
    EXPECT_FALSE(FSOUND_CD_Play(0, 0));
    EXPECT_EQ(FSOUND_CD_GetTrack(0), 0);
    EXPECT_FALSE(FSOUND_CD_SetTrackTime(0, 1000));
    EXPECT_EQ(FSOUND_CD_GetTrackTime(0), 0u);
    EXPECT_FALSE(FSOUND_CD_Play('X', 1));
    EXPECT_FALSE(FSOUND_CD_SetVolume('X', 10));
    EXPECT_FALSE(FSOUND_CD_SetVolume(0, 256));
    EXPECT_FALSE(FSOUND_CD_SetVolume(0, -1));
    ASSERT_TRUE(FSOUND_CD_Play(0, 2));
    EXPECT_TRUE(FSOUND_CD_Stop(0));
    EXPECT_EQ(FSOUND_CD_GetTrack(0), 0);
}

TEST_F(FmodTest, TheFftUnitAnalysesWhatThisLibraryPlaysWhileActive) {
    FSOUND_DSPUNIT* unit = FSOUND_DSP_GetFFTUnit();
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(FSOUND_DSP_SetActive(nullptr, 1));
    EXPECT_EQ(FSOUND_DSP_GetSpectrum(), nullptr);
    ASSERT_TRUE(FSOUND_DSP_SetActive(unit, -1));
    const int channel = FSOUND_Stream_Play(FSOUND_FREE, Open(AudioFixture("tone1k.wav")));
    FSOUND_SetPan(channel, FSOUND_STEREOPAN);
    Advance(200ms);
    const float* spectrum = FSOUND_DSP_GetSpectrum();
    ASSERT_NE(spectrum, nullptr);
    // 1 kHz lies in bin 23 of 43 Hz each; a quarter-scale sine gives about 0.25 there.
    const float* peak = std::max_element(spectrum, spectrum + FSOUND_SPECTRUM_SIZE);
    EXPECT_EQ(peak - spectrum, 23);
    EXPECT_NEAR(*peak, 0.25f, 0.05f);
    EXPECT_LT(spectrum[100], 0.001f);
    // A paused sound is silence; the level follows the channel's volume.
    FSOUND_SetVolume(channel, 0);
    // No Advance comes between these calls: the spectrum must follow volume and pause at the
    // moment it is asked for. The volume goes back to 255 before the pause, so the second silence
    // is due to the pause alone.
    EXPECT_LT(FSOUND_DSP_GetSpectrum()[23], 0.001f);
    FSOUND_SetVolume(channel, 255);
    FSOUND_SetPaused(channel, 1);
    EXPECT_LT(FSOUND_DSP_GetSpectrum()[23], 0.001f);
    ASSERT_TRUE(FSOUND_DSP_SetActive(unit, 0));
    EXPECT_EQ(FSOUND_DSP_GetSpectrum(), nullptr);
}

TEST_F(FmodTest, WatchersSeeEveryCallWithItsArguments) {
    std::vector<std::string> calls;
    // The watcher starts after SetUp, so FSOUND_Init is not in the list. It writes to a local
    // vector and has to be removed before the test ends, or the calls in TearDown would reach a
    // vector that is gone.
    fsound::WatchCalls([&](const std::string& call) { calls.push_back(call); });
    // The file does not exist, so stream is null and the next call is logged with null. Failed
    // calls are reported too.
    FSOUND_STREAM* stream = Open(dir / "none.mp3");
    FSOUND_Stream_Play(FSOUND_FREE, stream);
    FMUSIC_SetPanSeperation(nullptr, 0.15f);
    FSOUND_CD_Play(0, 3);
    FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), -1);
    fsound::WatchCalls(nullptr);
    FSOUND_GetVersion();
    EXPECT_EQ(calls, (std::vector<std::string>{"FSOUND_Stream_Open(\"" + (dir / "none.mp3").string() + "\", 304, 0, 0)",
                                               "FSOUND_Stream_Play(-1, null)", "FMUSIC_SetPanSeperation(null, 0.15)",
                                               "FSOUND_CD_Play(0, 3)", "FSOUND_DSP_GetFFTUnit()",
                                               "FSOUND_DSP_SetActive(unit, -1)"}));
}

}  // namespace
