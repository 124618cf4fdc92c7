/*
 * Plays sound fixtures through the engine on a manual clock and checks its state, position,
 * equalizer, volume and CD access. The states seen here are 0 for stopped, 1 for playing and 2 for
 * paused. Sound moves on only when a test advances the clock, so end of track and positions are
 * exact. Tests that judge the sound itself call Record first, play, and then measure tone levels
 * in the WAV file.
 */
#include "engines/BassEngine.h"

#include "tests/engines/EngineFixture.h"

using namespace std::chrono_literals;
using testsupport::AudioFixture;
using testsupport::ReadWav16;
using testsupport::ToneLevelDb;

namespace {

class BassEngineTest : public EngineTest {
protected:
    // The base opens the output and sets the CD drive, so it has to run before the engine is
    // built.
    void SetUp() override {
        EngineTest::SetUp();
        bass = std::make_unique<TBass>(kNoWindow);
    }
    // A new engine on the WAV output (the output is replaced, so the engine starts again).
    std::filesystem::path Record() {
        std::filesystem::path file = RecordToWav();
        bass = std::make_unique<TBass>(kNoWindow);
        return file;
    }

    // It lives until the fixture is destroyed, which is after TearDown has closed the output.
    std::unique_ptr<TBass> bass;
};

TEST_F(BassEngineTest, KindsAreChosenByMaskWhateverTheCase) {
    struct Case {
        std::string fixture, name;
        uint8_t state;
    };
    // The name decides whether a file is tried at all: MP3 data named x.flac stays at 0. The
    // content must then open too: Ogg data named .mp3 plays, WMA data named .mp3 doesn't.
    for (const Case& c : {Case{"song.ogg", "Song.OGG", 1}, Case{"second.mp3", "a.Mp3", 1}, Case{"song.wma", "b.WMA", 1},
                          Case{"module.mp3", "tracker.mp3", 1}, Case{"song.mod", "song.mod", 0},
                          Case{"second.wav", "tone.wav", 0}, Case{"second.mp3", "x.flac", 0},
                          Case{"song.ogg", "ogg.mp3", 1}, Case{"garbage.mp3", "noise.mp3", 0},
                          Case{"song.wma", "wma.mp3", 0}, Case{"eightbit.mp3", "eight.mp3", 0}}) {
        // Each one after a track that plays: a file that opens nothing leaves nothing playing.
        bass->Play(AudioFixture("second.wav").string() + ".none", 0, false);
        bass->Play(CopyAs("second.mp3", "before.mp3"), 0, false);
        // Makes sure something was playing, so that a 0 afterwards is the work of the file under
        // test.
        ASSERT_EQ(bass->GetState(), 1);
        bass->Play(CopyAs(c.fixture, c.name), 0, false);
        EXPECT_EQ(bass->GetState(), c.state) << c.name;
    }
}

TEST_F(BassEngineTest, PausedStartAtNinetySecondsIsSilentUntilResumed) {
    auto wav = Record();
    bass->Play(AudioFixture("long.mp3").string(), 90000, true);
    EXPECT_EQ(bass->GetState(), 2);
    EXPECT_EQ(bass->GetPosition(), 90000);
    // Time passes while paused, which records one second (44100 frames) of silence and must not
    // move the position.
    Advance(1s);
    EXPECT_EQ(bass->GetPosition(), 90000);
    EXPECT_LT(ToneLevelDb(ReadWav16(wav), 330, 0, 44100), -80);
    bass->Resume();
    EXPECT_EQ(bass->GetState(), 1);
    Advance(1500ms);
    EXPECT_EQ(bass->GetPosition(), 91000);
    // 1.5 s of sound puts the position at 91500, reported as 91000. The measurement starts 4410
    // frames, a tenth of a second, after the resume.
    EXPECT_NEAR(ToneLevelDb(ReadWav16(wav), 330, 44100 + 4410, 44100), -6.0, 0.5);
}

TEST_F(BassEngineTest, PositionsDropTheirSubSecondPart) {
    bass->Play(AudioFixture("long.mp3").string(), 0, true);
    bass->SetPosition(59999);
    EXPECT_EQ(bass->GetPosition(), 59000);
    bass->SetPosition(73900);
    EXPECT_EQ(bass->GetPosition(), 73000);
    bass->SetPosition(0);
    EXPECT_EQ(bass->GetPosition(), 0);
}

TEST_F(BassEngineTest, PauseAndResumeKeepAStoppedStateStopped) {
    bass->Pause();
    EXPECT_EQ(bass->GetState(), 0);
    bass->Resume();
    EXPECT_EQ(bass->GetState(), 0);
    bass->Play(AudioFixture("second.mp3").string(), 0, false);
    bass->Pause();
    EXPECT_EQ(bass->GetState(), 2);
    bass->Resume();
    EXPECT_EQ(bass->GetState(), 1);
    bass->Stop();
    EXPECT_EQ(bass->GetState(), 0);
    bass->Resume();
    EXPECT_EQ(bass->GetState(), 0);
}

TEST_F(BassEngineTest, TheEndOfAOneSecondFileSetsTheStateToZero) {
    bass->Play(AudioFixture("second.mp3").string(), 0, false);
    Advance(900ms);
    EXPECT_EQ(bass->GetState(), 1);
    // 900 ms in, the position still reads 0, because the part below a full second is dropped.
    EXPECT_EQ(bass->GetPosition(), 0);
    Advance(300ms);
    EXPECT_EQ(bass->GetState(), 0);
}

TEST_F(BassEngineTest, AnEarlierTracksEndDoesNotStopTheNextOne) {
    bass->Play(AudioFixture("second.mp3").string(), 0, false);
    Advance(500ms);
    bass->Play(AudioFixture("long.mp3").string(), 0, false);
    // This carries the clock to 1.5 s, past the moment at which the first file would have ended.
    Advance(1s);
    EXPECT_EQ(bass->GetState(), 1);
}

TEST_F(BassEngineTest, EqualizerActsOnTheSoundOnlyWhenEnabled) {
    auto wav = Record();
    bass->SetEQBand(5, 6);
    // A name ending in .wav opens nothing in this engine, so the tone is copied under an .mp3
    // name.
    bass->Play(CopyAs("tone560.wav", "tone560.mp3"), 0, false);
    Advance(500ms);
    bass->EnableEQ();
    EXPECT_TRUE(bass->EQEnabled());
    Advance(500ms);
    bass->DisableEQ();
    EXPECT_FALSE(bass->EQEnabled());
    Advance(500ms);
    bass->EnableEQ();
    Advance(500ms);
    auto out = ReadWav16(wav);
    // Four stretches of 500 ms are 4 x 22050 frames, with two samples each.
    ASSERT_EQ(out.samples.size(), 2u * 88200);
    const double flat = -12.04;
    // Each window skips the first 2205 frames of its stretch and stops 2205 before its end, which
    // keeps the switching out of the measurement. The flat level is that of a quarter amplitude.
    EXPECT_NEAR(ToneLevelDb(out, 560, 2205, 17640), flat, 0.5);
    EXPECT_NEAR(ToneLevelDb(out, 560, 22050 + 2205, 17640), flat + 6, 0.5);
    EXPECT_NEAR(ToneLevelDb(out, 560, 22050 + 2205, 17640, 1), flat + 6, 0.5);
    // Off again: flat, and the stored gain comes back with the next EnableEQ.
    EXPECT_NEAR(ToneLevelDb(out, 560, 44100 + 2205, 17640), flat, 0.5);
    EXPECT_NEAR(ToneLevelDb(out, 560, 66150 + 2205, 17640), flat + 6, 0.5);
}

TEST_F(BassEngineTest, StoredGainsApplyToTheNextTrackAndOtherBandsLeave560HzAlone) {
    auto wav = Record();
    bass->EnableEQ();
    // The gains are set before there is a track and must reach it when it starts. The three large
    // gains come after band 5, so one landing there would show as a level far above -18.04.
    bass->SetEQBand(5, -6);
    bass->SetEQBand(16, 15);
    bass->SetEQBand(0, 15);
    bass->SetEQBand(17, 15);
    bass->Play(CopyAs("tone560.wav", "tone560.mp3"), 0, false);
    Advance(500ms);
    EXPECT_NEAR(ToneLevelDb(ReadWav16(wav), 560, 2205, 17640), -12.04 - 6, 0.5);
}

TEST_F(BassEngineTest, VolumeIsTheOutputDevicesOnAThousandScale) {
    // The master volume outlives the test, which is why SetUp resets it.
    bass->SetVolume(800);
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 0.8f);
    bass->SetVolume(1000);
    EXPECT_FLOAT_EQ(audio::MasterVolume(), 1.0f);
}

TEST_F(BassEngineTest, CdTracksComeFromDriveZeroByTheNumberInTheName) {
    InsertDisc();
    // The name says E:, the map has only D:: the number alone counts.
    bass->Play("E:\\Track02.cda", 0, false);
    EXPECT_EQ(bass->GetState(), 1);
    Advance(1100ms);
    EXPECT_EQ(bass->GetState(), 0);
    // Track 1 lasts 20 s: from 5 s, two more seconds leave it playing, whereas the one-second
    // track 2 above had ended after 1.1 s.
    bass->Play("D:\\TRACK01.CDA", 5000, true);
    EXPECT_EQ(bass->GetState(), 2);
    EXPECT_EQ(bass->GetPosition(), 5000);
    bass->Resume();
    Advance(2s);
    EXPECT_EQ(bass->GetState(), 1);
    // A number beyond the ten tracks, or a name with no number, opens nothing and leaves the state
    // at 0.
    for (const char* name : {"D:\\Track11.cda", "D:\\Trackxx.cda", "D:\\Track.cda", "D:\\T.cda"}) {
        bass->Play(name, 0, false);
        EXPECT_EQ(bass->GetState(), 0) << name;
    }
}

TEST_F(BassEngineTest, CdQueries) {
    InsertDisc();
    EXPECT_EQ(bass->GetCDTrackLength(1), -1);  // no count kept yet
    // Asking for the count is what makes the lengths available, so the order of these calls
    // matters.
    EXPECT_EQ(bass->GetCDTrackCount(), 10);
    EXPECT_EQ(bass->GetCDTrackLength(1), 20000);
    EXPECT_EQ(bass->GetCDTrackLength(2), 1000);
    EXPECT_EQ(bass->GetCDTrackLength(10), 1000);
    EXPECT_EQ(bass->GetCDTrackLength(11), -1);
    EXPECT_EQ(bass->GetCDTrackLength(12), -1);
    EXPECT_EQ(bass->GetCDTrackLength(0), -1);
    // Offsets count 75 frames a second from 150: track 1 adds 20 x 75 and gives 1650, the rest add
    // 75 each. The last track ends at 2325, which is 31 s. The part before the first space is not
    // compared.
    EXPECT_EQ(bass->GetCDID().substr(bass->GetCDID().find(' ')), " 10 150 1650 1725 1800 1875 1950 2025 2100 2175 2250 31");
    ::setenv("SORVEK_CDROM", "D=/nonexistent/disc.cue", 1);
    // The same engine sees the changed drive setting at once, and a disc that can't be read makes
    // each query fail.
    EXPECT_EQ(bass->GetCDID(), "");
    EXPECT_EQ(bass->GetCDTrackLength(3), -1);
    EXPECT_EQ(bass->GetCDTrackCount(), -1);
}

}  // namespace
