/*
 * Plays decoded files and callback sources through channels, the mixer and an output device, and
 * checks positions, end callbacks, levels and written samples. Most of the tests run on a manual
 * clock: sound moves on only when a test advances the clock, so the numbers are exact and do not
 * depend on the speed of the machine. A channel has to be added to the output and started before
 * the mixer reads it, unless it is decode-only and read by the test itself. The output is shared
 * by the whole process, so the fixture closes it after each test.
 */
#include "platform/audio/FileDecoder.h"
#include "platform/audio/HandleTable.h"
#include "platform/audio/Output.h"
#include "platform/audio/Pcm.h"
#include "platform/audio/ParamEq.h"
#include "platform/audio/PullDecoder.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace audio;
using namespace std::chrono_literals;
using testsupport::AudioFixture;

namespace {

TEST(HandleTable, StaleHandlesFailEvenWhenTheirSlotIsReused) {
    HandleTable<int> table;
    uint32_t first = table.Add(std::make_shared<int>(1));
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(table.Remove(first));
    // Remove hands back the entry it took out, so a second call with the same handle gives null.
    EXPECT_EQ(table.Remove(first), nullptr);
    uint32_t second = table.Add(std::make_shared<int>(2));
    EXPECT_NE(second, first);
    // The low 16 bits name the slot, which is used again. The handles still differ, so the change
    // is in the upper half, and that is what makes the old handle fail.
    EXPECT_EQ(second & 0xFFFF, first & 0xFFFF);
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_EQ(*table.Find(second), 2);
    EXPECT_EQ(table.Find(0), nullptr);
    // The low half is 0 here, and no entry is found by it, whatever the upper half says.
    EXPECT_EQ(table.Find(0x12340000), nullptr);
}

// Each value at every position of the wide steps and of the tail, for every length up to 40.
TEST(ToPcm16, RoundsAndSaturatesTheSameInEveryPosition) {
    // Samples are scaled by 32768 and clamped: 0.5 gives 16384, while 1.0 would give 32768 and
    // stops at 32767. Halves go to the even neighbour, so 1.5 and 2.5 both become 2 and -0.5
    // becomes 0. A NaN becomes -32768.
    const std::vector<std::pair<float, int16_t>> cases = {
        {0.0f, 0},          {0.5f, 16384},         {-1.0f, -32768},  {1.0f, 32767},
        {2.0f, 32767},      {-2.0f, -32768},       {1e10f, 32767},   {-1e10f, -32768},
        {std::nanf(""), -32768}, {1.5f / 32768, 2}, {2.5f / 32768, 2}, {-0.5f / 32768, 0},
        {-32767.5f / 32768, -32768}, {0.25f, 8192},
    };
    for (size_t count = 1; count <= 40; ++count) {
        std::vector<float> in;
        for (size_t i = 0; i < count; ++i) in.push_back(cases[i % cases.size()].first);
        std::vector<int16_t> out(count);
        ToPcm16(in.data(), count, out.data());
        for (size_t i = 0; i < count; ++i)
            EXPECT_EQ(out[i], cases[i % cases.size()].second) << "at " << i << " of " << count;
    }
}

class OutputTest : public testing::Test {
protected:
    // A test may call this again while an output is open; the new choice then replaces the old
    // one.
    void Open(OutputChoice choice = {OutputKind::Silent, ""}) { OpenOutput(choice, clock); }
    // Also runs after tests that never opened an output or have closed it themselves, so
    // CloseOutput must accept both.
    void TearDown() override { CloseOutput(); }

    // Adds the channel to the output first and then starts it from its beginning. The returned
    // handle is what FindChannel and FreeChannel take.
    static uint32_t Play(const std::shared_ptr<Channel>& channel) {
        uint32_t handle = AddChannel(channel);
        EXPECT_TRUE(channel->Play(true));
        return handle;
    }

    // The first option makes a channel decode-only, the second frees it by itself at its end or
    // stop; with the defaults it is mixed and kept.
    static std::shared_ptr<Channel> FileChannel(const char* fixture, ChannelOptions options = {}) {
        auto decoder = OpenFileDecoder(AudioFixture(fixture), kMpegAudioFile | kWaveFile);
        EXPECT_TRUE(decoder) << fixture;
        return std::make_shared<Channel>(std::move(decoder), options);
    }

    // Shared with the output, which waits on it; no time passes for the mixer unless a test calls
    // Advance.
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
};

TEST_F(OutputTest, ChannelAdvancesWithTheClockAndEndsOnTheMixerThread) {
    Open();
    auto channel = FileChannel("second.wav");
    // Atomic because the callback runs on the mixer's thread while this one reads the values.
    std::atomic<int> ends{0};
    std::atomic<bool> onOtherThread{false};
    const auto test = std::this_thread::get_id();
    channel->AddEndSync([&] {
        ++ends;
        onOtherThread = std::this_thread::get_id() != test;
    });
    Play(channel);
    clock->Advance(500ms);
    // Positions are in bytes of 16-bit stereo, 4 to a frame: 500 ms is 22050 frames, or 88200
    // bytes.
    EXPECT_EQ(channel->Position(), 22050u * 4);
    EXPECT_EQ(channel->State(), ChannelState::Playing);
    // The clock stands at 990 ms, 10 ms before the end of the file; the next 20 ms carry it past.
    clock->Advance(490ms);
    EXPECT_EQ(ends, 0);
    clock->Advance(20ms);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(onOtherThread);
    EXPECT_EQ(channel->State(), ChannelState::Stopped);
    EXPECT_TRUE(channel->Ended());
    EXPECT_EQ(channel->Position(), 44100u * 4);
}

TEST_F(OutputTest, PausedChannelKeepsItsPlaceAndRestartGoesBackToTheStart) {
    Open();
    auto channel = FileChannel("second.wav");
    Play(channel);
    clock->Advance(200ms);
    EXPECT_TRUE(channel->Pause());
    // A channel that is already paused refuses a second pause.
    EXPECT_FALSE(channel->Pause());
    clock->Advance(300ms);
    // Still the 8820 frames of the first 200 ms: the 300 ms spent in the pause do not count.
    EXPECT_EQ(channel->Position(), 8820u * 4);
    // False goes on from the kept place, and true, further down, starts again from 0.
    EXPECT_TRUE(channel->Play(false));
    clock->Advance(100ms);
    EXPECT_EQ(channel->Position(), 13230u * 4);
    EXPECT_TRUE(channel->Play(true));
    EXPECT_EQ(channel->Position(), 0u);
}

TEST_F(OutputTest, NoEndSyncRunsOnceTheChannelIsFreed) {
    Open();
    auto channel = FileChannel("second.wav");
    std::atomic<int> ends{0};
    channel->AddEndSync([&] { ++ends; });
    uint32_t handle = Play(channel);
    // Stops 100 ms short of the end, so the 500 ms after the freeing would pass the point where
    // the callback was due.
    clock->Advance(900ms);
    EXPECT_TRUE(FreeChannel(handle));
    EXPECT_FALSE(FreeChannel(handle));
    EXPECT_EQ(FindChannel(handle), nullptr);
    // Drops the test's own reference as well, so that nothing here keeps the channel alive.
    channel.reset();
    clock->Advance(500ms);
    EXPECT_EQ(ends, 0);
}

TEST_F(OutputTest, AutoFreeChannelGoesAtItsEndOrItsStop) {
    Open();
    uint32_t ending = Play(FileChannel("second.wav", ChannelOptions{false, true}));
    uint32_t stopped = Play(FileChannel("second.wav", ChannelOptions{false, true}));
    uint32_t kept = Play(FileChannel("second.wav"));
    clock->Advance(100ms);
    // Stop alone frees the channel, at once and without any further clock time.
    FindChannel(stopped)->Stop();
    EXPECT_EQ(FindChannel(stopped), nullptr);
    clock->Advance(1s);
    EXPECT_EQ(FindChannel(ending), nullptr);
    ASSERT_NE(FindChannel(kept), nullptr);
    // A channel without the option stays in the table after its end, so its state can still be
    // asked for.
    EXPECT_TRUE(FindChannel(kept)->Ended());
}

TEST_F(OutputTest, WaveDeviceWritesWhatIsHeardAtTheMasterVolume) {
    testsupport::TempDir dir;
    Open({OutputKind::Wave, (dir / "out.wav").string()});
    EXPECT_EQ(CurrentOutputKind(), OutputKind::Wave);
    Play(FileChannel("tone560.wav"));
    clock->Advance(500ms);
    SetMasterVolume(0.5f);
    clock->Advance(500ms);
    SetMasterVolume(1.0f);
    auto wav = testsupport::ReadWav16(dir / "out.wav");
    ASSERT_EQ(wav.channels, 2u);
    EXPECT_EQ(wav.rate, 44100u);
    EXPECT_EQ(wav.samples.size(), 44100u * 2);
    // A level of -12.04 dB is an amplitude of 0.25. The window covers frames 4410 to 22050 and so
    // ends just where the volume changes.
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 560, 4410, 17640), -12.04, 0.1);
    // Half the volume takes off another 6.02 dB. The window starts at frame 26460, 100 ms after
    // the change, and the second channel is measured this time.
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 560, 26460, 17640, 1), -18.06, 0.1);
}

TEST_F(OutputTest, ChannelsOfAnotherRateAreResampledAndKeepTime) {
    testsupport::TempDir dir;
    Open({OutputKind::Wave, (dir / "out.wav").string()});
    auto channel = FileChannel("mono22k.wav");
    // 22050 frames of one 16-bit channel: 2 bytes to a frame.
    EXPECT_EQ(channel->Format().BytesPerSecond(), 44100u);
    Play(channel);
    clock->Advance(1s);
    // The position is in the source's own bytes, not the mixer's. Resampling may read ahead or lag
    // a little, so 882 bytes, or 20 ms, are tolerated.
    EXPECT_NEAR(double(channel->Position()), 44100.0, 2 * 441.0);
    auto wav = testsupport::ReadWav16(dir / "out.wav");
    // The single channel must be heard equally on both sides, at an amplitude of 0.5, which is
    // -6.02 dB.
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 440, 8820, 22050, 0), -6.02, 0.2);
    EXPECT_NEAR(testsupport::ToneLevelDb(wav, 440, 8820, 22050, 1), -6.02, 0.2);
}

TEST_F(OutputTest, EffectsRunByPriorityHigherFirst) {
    struct Recorder : Effect {
        Recorder(std::vector<int>& log, int tag) : log(log), tag(tag) {}
        void Process(float*, size_t frames, uint32_t, uint32_t) override {
            // A call with no frames leaves no entry, so the log shows only the effects that had
            // samples to work on.
            if (frames) log.push_back(tag);
        }
        void Reset() override {}
        std::vector<int>& log;
        int tag;
    };
    auto channel = FileChannel("second.wav", ChannelOptions{true, false});
    std::vector<int> log;
    channel->AddEffect(std::make_shared<Recorder>(log, 1), 0);
    // The returned number is the key for removing this effect later.
    int removed = channel->AddEffect(std::make_shared<Recorder>(log, 2), 5);
    channel->AddEffect(std::make_shared<Recorder>(log, 3), 0);
    channel->AddEffect(std::make_shared<Recorder>(log, 4), 9);
    float block[64];
    channel->Decode(block, 32);
    // Priority 9 comes first, then 5. Effects 1 and 3 share priority 0 and keep the order in which
    // they were added.
    EXPECT_EQ(log, (std::vector<int>{4, 2, 1, 3}));
    EXPECT_TRUE(channel->RemoveEffect(removed));
    EXPECT_FALSE(channel->RemoveEffect(removed));
    log.clear();
    channel->Decode(block, 32);
    EXPECT_EQ(log, (std::vector<int>{4, 1, 3}));
}

TEST_F(OutputTest, DecodeOnlyChannelIsNotMixedAndEndsWhereItIsRead) {
    Open();
    auto channel = FileChannel("second.wav", ChannelOptions{true, false});
    EXPECT_FALSE(channel->Play(true));
    // A plain int will do: the callback of a decode-only channel runs inside Decode, on this
    // thread.
    int ends = 0;
    channel->AddEndSync([&] { ++ends; });
    AddChannel(channel);
    clock->Advance(200ms);
    // The mixer passes over the channel although it was added, so the position stays at 0 until
    // someone reads it.
    EXPECT_EQ(channel->Position(), 0u);
    std::vector<float> buffer(8192 * 2);
    size_t total = 0;
    while (size_t got = channel->Decode(buffer.data(), 8192)) total += got;
    EXPECT_EQ(total, 44100u);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(channel->Decode(buffer.data(), 8192), 0u);
    // Reading on after the end gives 0 frames and does not call the end callback a second time.
    EXPECT_EQ(ends, 1);
}

// 16-bit decoding takes the short way while the equalizer is at 0 dB and the float chain once it
// is not: either way the samples are the float chain's, converted. The gain changes mid-way.
TEST_F(OutputTest, DecodingSixteenBitSamplesMatchesTheFloatChain) {
    for (const char* fixture : {"second.mp3", "second.wav"}) {
        auto reference = FileChannel(fixture, ChannelOptions{true, false});
        auto sixteen = FileChannel(fixture, ChannelOptions{true, false});
        // Each channel has an equalizer of its own, since a filter carries state from block to
        // block and sharing one would mix the two streams.
        auto referenceEq = std::make_shared<ParamEq>(), sixteenEq = std::make_shared<ParamEq>();
        reference->AddEffect(referenceEq, 0);
        sixteen->AddEffect(sixteenEq, 0);
        std::vector<float> floats(3000 * 2);
        std::vector<int16_t> expected(3000 * 2), got(3000 * 2);
        size_t total = 0;
        for (int block = 0; block < 14; ++block) {
            // Blocks 0 to 2 are flat, 3 to 5 are raised by 6 dB, 6 to 8 are flat again, and so on,
            // so the way of decoding changes several times in both directions.
            const float gain = block % 6 < 3 ? 0.0f : 6.0f;
            referenceEq->SetSettings({1000.0f, 12.0f, gain});
            sixteenEq->SetSettings({1000.0f, 12.0f, gain});
            // From 777 up to 2038 frames, always within the 3000 the buffers can hold, and each
            // block of a different size.
            const size_t frames = 777 + size_t(block) * 97;
            const size_t want = reference->Decode(floats.data(), frames);
            ToPcm16(floats.data(), want * 2, expected.data());
            ASSERT_EQ(sixteen->DecodePcm16(got.data(), frames), want) << fixture << " block " << block;
            // The samples have to be identical, with no tolerance: a frame lost or filtered
            // differently at a change would show here.
            ASSERT_TRUE(std::equal(expected.begin(), expected.begin() + long(want * 2), got.begin()))
                << fixture << " block " << block;
            total += want;
        }
        // 14 times 777 plus 97 times 91 (the sum of 0 to 13) is 19705. A smaller total would mean
        // that a file ended early and left later blocks untested.
        EXPECT_EQ(total, 19705u) << fixture;  // every block whole
    }
}

// Once it has mixed silence long enough with nothing that could sound (here only a decode-only
// channel), the mixer goes on without the channels' lock, so a thread holding it is not slowed.
TEST_F(OutputTest, AnIdleMixerGoesOnWithoutTheChannelsLock) {
    testsupport::TempDir dir;
    Open({OutputKind::Wave, (dir / "out.wav").string()});
    AddChannel(FileChannel("second.wav", ChannelOptions{true, false}));
    // Long enough for the mixer to count as idle before the lock is taken.
    clock->Advance(200ms);
    // Held until the test body ends and released before TearDown closes the output.
    std::lock_guard lock(AudioMutex());
    clock->Advance(100ms);
    // 13230 frames are the full 300 ms, so the device was also fed during the 100 ms in which the
    // lock was held.
    EXPECT_EQ(testsupport::ReadWav16(dir / "out.wav").samples.size(), 13230u * 2);
}

TEST_F(OutputTest, PullSourcePlaysThroughTheMixer) {
    Open();
    // 4410 frames of silence, or 100 ms. The callback hands out a view of this buffer three times,
    // 300 ms in all.
    std::vector<uint8_t> block(4410 * 4, 0);
    int blocks = 0;
    PullCallbacks callbacks;
    callbacks.pull = [&]() -> std::span<const uint8_t> {
        if (blocks == 3) return {};
        ++blocks;
        return block;
    };
    auto channel = std::make_shared<Channel>(MakePullDecoder(callbacks), ChannelOptions{});
    Play(channel);
    clock->Advance(200ms);
    EXPECT_EQ(channel->Position(), 8820u * 4);
    clock->Advance(200ms);
    // The source runs dry at 300 ms of the 400; the position stays at the 13230 frames it
    // delivered.
    EXPECT_TRUE(channel->Ended());
    EXPECT_EQ(channel->Position(), 13230u * 4);
}

TEST_F(OutputTest, RecentSamplesFollowWhatWasMixed) {
    Open();
    auto channel = FileChannel("second.wav");
    Play(channel);
    clock->Advance(100ms);
    std::vector<float> own(1024), mixed(1024);
    // Both calls fetch the latest 1024 samples, one from the channel and the other from the mixed
    // output.
    channel->RecentMono(own.data(), own.size());
    RecentOutput(mixed.data(), mixed.size());
    float peak = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        peak = std::max(peak, std::fabs(own[i]));
        // One channel alone at full volume makes up the whole mix, so the two must agree sample by
        // sample.
        EXPECT_FLOAT_EQ(own[i], mixed[i]);
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

TEST_F(OutputTest, ClosingFreesEveryChannel) {
    Open();
    uint32_t handle = Play(FileChannel("second.wav"));
    CloseOutput();
    EXPECT_FALSE(OutputIsOpen());
    // Handles from before the closing find nothing, so a caller that keeps one must be ready for
    // null.
    EXPECT_EQ(FindChannel(handle), nullptr);
    EXPECT_TRUE(ChannelHandles().empty());
}

TEST_F(OutputTest, UnavailableDevicesFallBackToSilence) {
    Open({OutputKind::Alsa, "no-such-sound-card"});
    // A device that cannot be opened does not make Open fail: the silent output takes its place,
    // and callers learn of it through CurrentOutputKind.
    EXPECT_EQ(CurrentOutputKind(), OutputKind::Silent);
    Open({OutputKind::Wave, "/nonexistent-folder/out.wav"});
    EXPECT_EQ(CurrentOutputKind(), OutputKind::Silent);
    EXPECT_TRUE(OutputIsOpen());
}

TEST(OutputChoice, ReadsTheEnvironment) {
    struct Case {
        const char* value;
        OutputKind kind;
        const char* target;
    };
    // Only the first colon separates kind and target, so "alsa:hw:1" gives "hw:1". An empty value,
    // an unknown word and "wav:" without a path all fall back to the default ALSA device.
    for (const Case& c : {Case{"null", OutputKind::Silent, ""}, Case{"wav:/tmp/x.wav", OutputKind::Wave, "/tmp/x.wav"},
                          Case{"alsa", OutputKind::Alsa, "default"}, Case{"alsa:hw:1", OutputKind::Alsa, "hw:1"},
                          Case{"", OutputKind::Alsa, "default"}, Case{"wav:", OutputKind::Alsa, "default"},
                          Case{"loud", OutputKind::Alsa, "default"}}) {
        setenv("SORVEK_AUDIO_OUTPUT", c.value, 1);
        OutputChoice choice = OutputChoiceFromEnvironment();
        EXPECT_EQ(choice.kind, c.kind) << c.value;
        EXPECT_EQ(choice.target, c.target) << c.value;
    }
}

TEST(AlsaDevice, PlaysThroughAlsasNullDevice) {
    // ALSA's own "null" device needs no sound card, so the real write path runs here.
    auto device = MakeAlsaDevice("null");
    if (!device) GTEST_SKIP() << "ALSA has no null device here";
    // kMixFrames counts frames, and the device takes two floats for each.
    std::vector<float> silence(kMixFrames * 2, 0.0f);
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(device->WaitReady(kMixFrames));
        ASSERT_TRUE(device->Write(silence.data(), kMixFrames));
    }
    device->Interrupt();
    // An interrupted device reports that it is not ready, even though it accepted every block
    // before; this is how a waiting thread can be let go.
    EXPECT_FALSE(device->WaitReady(kMixFrames));
}

}  // namespace
