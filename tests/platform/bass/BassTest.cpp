/*
 * Checks the BASS-style C interface that sits on the audio layer: loading, handles, playback, end
 * callbacks, effects, spectrum data and volume. The fixture opens a silent output on a manual
 * clock and then initializes BASS on top, so tests start a stream, advance the clock and read the
 * result. Failures are told by return value, and which value means failure differs from call to
 * call. Handles must stop working once their channel is freed, whether by a call or at its end.
 */
#include "platform/audio/Output.h"
#include "platform/bass/Bass.h"
#include "platform/bass/BassWma.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::AudioFixture;

namespace {

class BassTest : public testing::Test {
protected:
    void SetUp() override {
        // Comes before BASS_Init, which has to keep this output and its clock.
        audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""}, clock);
        ASSERT_TRUE(BASS_Init(1, 44100, 0, kNoWindow, nullptr));
        // Volumes are measured against this maximum; setting it here gives every test the same
        // scale.
        BASS_SetConfig(BASS_CONFIG_MAXVOL, 1000);
    }
    void TearDown() override { audio::CloseOutput(); }

    // Asks for effects by default, because BASS_ChannelSetFX refuses a stream made without that
    // flag.
    static HSTREAM Stream(const char* fixture, DWORD flags = BASS_SAMPLE_FX) {
        return BASS_StreamCreateFile(0, AudioFixture(fixture).c_str(), 0, 0, flags);
    }
    static HMUSIC Music(const char* fixture, DWORD flags = BASS_MUSIC_RAMP | BASS_SAMPLE_FX) {
        return BASS_MusicLoad(0, AudioFixture(fixture).c_str(), 0, 0, flags, 0);
    }

    std::shared_ptr<audio::ManualClock> clock = std::make_shared<audio::ManualClock>();
};

TEST_F(BassTest, IsVersionTwoPointTwoAndStartsAgainWithoutHarm) {
    // Major version in the high word, minor in the low word.
    EXPECT_EQ(BASS_GetVersion(), 0x00020002u);
    // The fixture has already initialized device 1: doing so again succeeds, while another device
    // is refused.
    EXPECT_TRUE(BASS_Init(1, 44100, 0, kNoWindow, nullptr));
    EXPECT_FALSE(BASS_Init(2, 44100, 0, kNoWindow, nullptr));
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_BUFFER, 50000));
    EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_MAXVOL, 0));
    EXPECT_FALSE(BASS_SetConfig(99, 1));
}

TEST_F(BassTest, FileCallsOpenByContentAndTheirOwnFormatsOnly) {
    struct Case {
        const char* fixture;
        bool stream, wma, music;
        DWORD ctype;
    };
    // Every fixture goes to all three loaders, and at most one may accept it. The flags say which,
    // so a loader that takes another's format fails the test as surely as one that refuses its
    // own.
    for (const Case& c : {Case{"second.mp3", true, false, false, BASS_CTYPE_STREAM_MP3},
                          Case{"song.ogg", true, false, false, BASS_CTYPE_STREAM_OGG},
                          Case{"second.wav", true, false, false, BASS_CTYPE_STREAM_WAV},
                          Case{"song.wma", false, true, false, BASS_CTYPE_STREAM_WMA},
                          Case{"module.mp3", false, false, true, BASS_CTYPE_MUSIC_MOD},
                          Case{"garbage.mp3", false, false, false, 0}}) {
        HSTREAM stream = Stream(c.fixture);
        HSTREAM wma = BASS_WMA_StreamCreateFile(0, AudioFixture(c.fixture).c_str(), 0, 0, BASS_SAMPLE_FX);
        HMUSIC music = Music(c.fixture);
        EXPECT_EQ(stream != 0, c.stream) << c.fixture;
        EXPECT_EQ(wma != 0, c.wma) << c.fixture;
        EXPECT_EQ(music != 0, c.music) << c.fixture;
        for (DWORD handle : {stream, wma, music}) {
            BASS_CHANNELINFO info{};
            if (!handle) continue;
            ASSERT_TRUE(BASS_ChannelGetInfo(handle, &info));
            EXPECT_EQ(info.ctype, c.ctype) << c.fixture;
            EXPECT_EQ(info.freq, 44100u);
            EXPECT_EQ(info.chans, 2u);
            EXPECT_EQ(info.flags & BASS_SAMPLE_8BITS, 0u);
        }
    }
    testsupport::TempDir dir;
    EXPECT_EQ(BASS_StreamCreateFile(0, (dir / "missing.mp3").c_str(), 0, 0, 0), 0u);
    // A first argument of 1 asks for a sound in memory and is refused; so is a start offset other
    // than 0, even with a good file.
    EXPECT_EQ(BASS_StreamCreateFile(1, "in memory", 0, 0, 0), 0u);
    EXPECT_EQ(BASS_StreamCreateFile(0, AudioFixture("second.mp3").c_str(), 10, 0, 0), 0u);
}

TEST_F(BassTest, EightBitFileShowsItsResolution) {
    HSTREAM stream = Stream("eightbit.mp3");
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    // The stream was not created with the 8-bit flag; it comes from the file and is added to the
    // flags that were passed.
    EXPECT_EQ(info.flags & BASS_SAMPLE_8BITS, BASS_SAMPLE_8BITS);
    EXPECT_EQ(info.flags & BASS_SAMPLE_FX, BASS_SAMPLE_FX);
    EXPECT_EQ(info.freq, 22050u);
    EXPECT_EQ(info.chans, 1u);
    // One byte a sample: 22050 bytes a second.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 2.0f), 44100u);
}

TEST_F(BassTest, EachFreeCallFreesItsOwnKindAndStaleHandlesFail) {
    HSTREAM stream = Stream("second.wav");
    HMUSIC music = Music("song.mod");
    // A free call of the wrong kind must fail and leave the channel alone, as the proper calls
    // below still succeed.
    EXPECT_FALSE(BASS_MusicFree(stream));
    EXPECT_FALSE(BASS_StreamFree(music));
    EXPECT_TRUE(BASS_StreamFree(stream));
    EXPECT_TRUE(BASS_MusicFree(music));
    EXPECT_FALSE(BASS_StreamFree(stream));
    // A new channel may take the freed slot; the old handle still reaches nothing.
    HSTREAM again = Stream("second.wav");
    ASSERT_NE(again, stream);
    BASS_CHANNELINFO info;
    EXPECT_FALSE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_FALSE(BASS_ChannelPlay(stream, 1));
    EXPECT_FALSE(BASS_ChannelPause(stream));
    EXPECT_FALSE(BASS_ChannelStop(stream));
    EXPECT_FALSE(BASS_ChannelSetPosition(stream, 0));
    // The failure values differ: a position has all bits set, seconds are negative, sync and
    // effect handles are 0, and the other calls return false.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), ~QWORD(0));
    EXPECT_LT(BASS_ChannelBytes2Seconds(stream, 0), 0.0f);
    EXPECT_EQ(BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void*) {}, nullptr), 0u);
    EXPECT_EQ(BASS_ChannelSetFX(stream, BASS_FX_PARAMEQ, 0), 0u);
    float fft[512];
    EXPECT_EQ(BASS_ChannelGetData(stream, fft, BASS_DATA_FFT1024), 0xFFFFFFFFu);
}

TEST_F(BassTest, PositionsAreBytesOfTheChannelsFormat) {
    HSTREAM stream = Stream("long.mp3");
    ASSERT_NE(stream, 0u);
    // 90 s at 176400 bytes a second.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 90.0f), 15876000u);
    EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(stream, 15876000), 90.0f);
    // Whole frames only.
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 59.999f) % 4, 0u);
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 15876000));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 15876000u);
    // Without a restart, playing begins at the position set before; the call with 1 further down
    // goes back to 0 at once.
    ASSERT_TRUE(BASS_ChannelPlay(stream, 0));
    clock->Advance(1s);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 15876000u + 176400u);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
}

TEST_F(BassTest, PauseStopAndPlayWithoutRestart) {
    HSTREAM stream = Stream("second.wav");
    // There is nothing to pause before the stream has been started.
    EXPECT_FALSE(BASS_ChannelPause(stream));
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    clock->Advance(200ms);
    EXPECT_TRUE(BASS_ChannelPause(stream));
    clock->Advance(200ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 8820u * 4);
    EXPECT_TRUE(BASS_ChannelPlay(stream, 0));
    clock->Advance(100ms);
    EXPECT_TRUE(BASS_ChannelStop(stream));
    clock->Advance(100ms);
    // Stopping keeps the position: 200 ms and 100 ms of playing make 13230 frames, and the time
    // paused or stopped adds nothing.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 13230u * 4);
}

// Adds two entries for each call to the vector passed as user data, so a log of size 2 means
// exactly one call.
void CountEnd(HSYNC sync, DWORD channel, DWORD data, void* user) {
    auto* log = static_cast<std::vector<DWORD>*>(user);
    log->push_back(sync);
    log->push_back(channel);
}

TEST_F(BassTest, EndSyncGetsItsHandleAndChannelOnceAtTheEnd) {
    HSTREAM stream = Stream("second.mp3");
    std::vector<DWORD> log;
    HSYNC sync = BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, CountEnd, &log);
    ASSERT_NE(sync, 0u);
    // Of the two sync types tried here, only the end of the channel is accepted; the other gets
    // the handle 0.
    EXPECT_EQ(BASS_ChannelSetSync(stream, 1, 0, CountEnd, &log), 0u);
    BASS_ChannelPlay(stream, 1);
    clock->Advance(1500ms);
    EXPECT_EQ(log, (std::vector<DWORD>{sync, stream}));
}

TEST_F(BassTest, AutoFreeStreamIsGoneAfterItsEnd) {
    HSTREAM stream = Stream("second.wav", BASS_STREAM_AUTOFREE | BASS_SAMPLE_FX);
    std::vector<DWORD> log;
    BASS_ChannelSetSync(stream, BASS_SYNC_END, 0, CountEnd, &log);
    BASS_ChannelPlay(stream, 1);
    clock->Advance(1100ms);
    // The callback still has to run before the automatic freeing takes the stream away.
    EXPECT_EQ(log.size(), 2u);
    EXPECT_FALSE(BASS_ChannelPlay(stream, 1));
}

TEST_F(BassTest, ParamEqNeedsTheFxFlagAndKeepsItsRecord) {
    EXPECT_EQ(BASS_ChannelSetFX(Stream("second.wav", 0), BASS_FX_PARAMEQ, 0), 0u);
    HSTREAM stream = Stream("second.wav");
    // An effect type other than the parametric equalizer is refused, even on a stream that allows
    // effects.
    EXPECT_EQ(BASS_ChannelSetFX(stream, 8, 0), 0u);
    HFX fx = BASS_ChannelSetFX(stream, BASS_FX_PARAMEQ, 0);
    ASSERT_NE(fx, 0u);
    BASS_DX8_PARAMEQ record{560, 10, 6};
    EXPECT_TRUE(BASS_FXSetParameters(fx, &record));
    BASS_DX8_PARAMEQ back{};
    EXPECT_TRUE(BASS_FXGetParameters(fx, &back));
    EXPECT_FLOAT_EQ(back.fCenter, 560);
    EXPECT_FLOAT_EQ(back.fBandwidth, 10);
    EXPECT_FLOAT_EQ(back.fGain, 6);
    // The gain may be 15 dB at most, so 16 is refused.
    BASS_DX8_PARAMEQ tooLoud{560, 10, 16};
    EXPECT_FALSE(BASS_FXSetParameters(fx, &tooLoud));
    BASS_StreamFree(stream);
    // The effect goes with its stream, and its handle must then fail both for reading and for
    // writing.
    EXPECT_FALSE(BASS_FXGetParameters(fx, &back));
    EXPECT_FALSE(BASS_FXSetParameters(fx, &record));
}

TEST_F(BassTest, FftOfAPlayingSinePeaksInItsBin) {
    HSTREAM stream = Stream("tone1k.wav");
    BASS_ChannelPlay(stream, 1);
    clock->Advance(100ms);
    // 1024 samples give 512 values; the extra element keeps its -1 if the call writes no further
    // than that.
    std::vector<float> fft(513, -1.0f);
    // The return value counts the input, 1024 samples of 4 bytes, and not the 2048 bytes that are
    // written.
    EXPECT_EQ(BASS_ChannelGetData(stream, fft.data(), BASS_DATA_FFT1024), 4096u);
    EXPECT_EQ(fft[512], -1.0f);
    size_t peak = size_t(std::max_element(fft.begin(), fft.begin() + 512) - fft.begin());
    // 1 kHz in bins of 44100 / 1024 Hz; a quarter of full scale gives about 0.125.
    EXPECT_NEAR(double(peak), 1000.0 * 1024 / 44100, 0.6);
    EXPECT_NEAR(fft[peak], 0.125, 0.025);
}

TEST_F(BassTest, DecodingChannelHandsOverSixteenBitSamplesUntilTheEnd) {
    HSTREAM stream = Stream("second.wav", BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    // A decoding channel is read by its owner and can't be played.
    EXPECT_FALSE(BASS_ChannelPlay(stream, 1));
    std::vector<int16_t> buffer(8192);
    size_t total = 0;
    int16_t peak = 0;
    while (true) {
        // The size is in bytes, two for each of the 8192 samples, and the answer is in bytes as
        // well.
        DWORD got = BASS_ChannelGetData(stream, buffer.data(), DWORD(buffer.size() * 2));
        if (got == 0xFFFFFFFFu) break;
        total += got;
        for (size_t i = 0; i < got / 2; ++i) peak = std::max<int16_t>(peak, buffer[i]);
    }
    // One second of 44100 frames at 4 bytes; its peak of half scale is 16384 of 32768.
    EXPECT_EQ(total, 176400u);
    EXPECT_NEAR(peak, 16384, 50);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 176400u);
}

TEST_F(BassTest, VolumeScalesTheOutputUpToTheConfiguredMaximum) {
    testsupport::TempDir dir;
    // Replaces the fixture's silent output after BASS_Init, and the calls below must act on the
    // new one.
    audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Wave, (dir / "out.wav").string()}, clock);
    EXPECT_TRUE(BASS_SetVolume(500));
    EXPECT_FALSE(BASS_SetVolume(1001));
    HSTREAM stream = Stream("tone1k.wav");
    BASS_ChannelPlay(stream, 1);
    clock->Advance(500ms);
    BASS_SetVolume(1000);
    auto wav = testsupport::ReadWav16(dir / "out.wav");
    // The tone in the file is at -12.04 dB, a quarter of full scale, and 500 of 1000 halves it
    // again. The window covers the 0.5 s already written, which the later change of volume can't
    // touch.
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 1000, 0, 22050), -12.04 - 6.02, 0.1);
}

}  // namespace
