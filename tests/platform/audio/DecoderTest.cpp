/*
 * Opens fixture files, tracker modules and callback sources as decoders and reads them as
 * interleaved float samples. The content of a file decides its format, within the set of formats
 * the caller allows; its extension does not count. Reads and seeks are counted in frames, while
 * the vectors compared here hold one float per channel, hence the many factors of 2. A read of 0
 * frames marks the end, and ReadAll relies on it to collect a whole source.
 */
#include "platform/audio/FileDecoder.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/PullDecoder.h"
#include "tests/support/AudioFixtures.h"
#include "tests/support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <link.h>
#include <string_view>
#include <vector>

using namespace audio;
using testsupport::AudioFixture;

namespace {

constexpr unsigned kStreamFormats = kMpegAudioFile | kOggVorbisFile | kWaveFile;

std::vector<float> ReadAll(Decoder& decoder, size_t limit = 1 << 24) {
    std::vector<float> all;
    // Read takes and returns frames, so the block needs room for 4096 frames times the channels,
    // 8192 floats for stereo.
    std::vector<float> block(4096 * decoder.Format().channels);
    // The limit counts floats and is tested between blocks, so the result may exceed it by up to
    // one block; it stops a decoder that would never end.
    while (all.size() < limit) {
        size_t got = decoder.Read(block.data(), 4096);
        if (got == 0) break;
        all.insert(all.end(), block.begin(), block.begin() + got * decoder.Format().channels);
    }
    return all;
}

float Peak(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Whether a shared object whose file name starts with stem is in this process.
bool Loaded(std::string_view stem) {
    // dl_iterate_phdr calls this for each loaded object and stops at the first result that is not
    // 0, which it returns. With no match the last result is 0.
    auto matches = [](dl_phdr_info* info, size_t, void* data) {
        const std::string_view path = info->dlpi_name ? info->dlpi_name : "";
        // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is taken as
        // the name.
        const std::string_view name = path.substr(path.rfind('/') + 1);
        // Comparing only the start lets a version suffix follow: "libavformat.so" also matches a
        // name such as "libavformat.so.60".
        return name.starts_with(*static_cast<std::string_view*>(data)) ? 1 : 0;
    };
    return dl_iterate_phdr(matches, &stem) != 0;
}

// One file opened with one set of allowed formats. When opens is false, the kind and the numbers
// are not looked at.
struct FileCase {
    const char* fixture;
    unsigned allowed;
    bool opens;
    SourceKind kind = SourceKind::Mpeg;
    uint32_t rate = 0, channels = 0, bits = 0;
};

// GoogleTest finds this by its name and uses it to print the parameter; otherwise it would show
// the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.fixture << " as " << c.allowed; }

class FileDecoderCases : public testing::TestWithParam<FileCase> {};

TEST_P(FileDecoderCases, OpensByContentAmongTheAllowedFormats) {
    const FileCase& c = GetParam();
    auto decoder = OpenFileDecoder(AudioFixture(c.fixture), c.allowed);
    ASSERT_EQ(decoder != nullptr, c.opens) << c.fixture;
    // A refused file has met its expectation with the assertion above, and there is no decoder
    // left to check.
    if (!decoder) return;
    EXPECT_EQ(decoder->Kind(), c.kind);
    EXPECT_EQ(decoder->Format().rate, c.rate);
    EXPECT_EQ(decoder->Format().channels, c.channels);
    EXPECT_EQ(decoder->Format().bits, c.bits);
    // A right header alone is not enough: the samples must also hold a clear sound.
    EXPECT_GT(Peak(ReadAll(*decoder)), 0.3f);
}

// eightbit.mp3 opens as a wave file despite its extension, and second.wav is refused when only
// MPEG is allowed. module.mp3 is refused even with every format allowed, as modules have an opener
// of their own.
INSTANTIATE_TEST_SUITE_P(
    Files, FileDecoderCases,
    testing::Values(FileCase{"second.mp3", kStreamFormats, true, SourceKind::Mpeg, 44100, 2, 16},
                    FileCase{"song.ogg", kStreamFormats, true, SourceKind::OggVorbis, 44100, 2, 16},
                    FileCase{"second.wav", kStreamFormats, true, SourceKind::Wave, 44100, 2, 16},
                    FileCase{"song.wma", kWindowsMediaFile, true, SourceKind::WindowsMedia, 44100, 2, 16},
                    FileCase{"eightbit.mp3", kStreamFormats, true, SourceKind::Wave, 22050, 1, 8},
                    FileCase{"song.wma", kStreamFormats, false, SourceKind::Mpeg, 0, 0, 0},
                    FileCase{"second.mp3", kWindowsMediaFile, false, SourceKind::Mpeg, 0, 0, 0},
                    FileCase{"second.wav", kMpegAudioFile, false, SourceKind::Mpeg, 0, 0, 0},
                    FileCase{"module.mp3", kStreamFormats | kWindowsMediaFile, false, SourceKind::Mpeg, 0, 0, 0},
                    FileCase{"garbage.mp3", kStreamFormats, false, SourceKind::Mpeg, 0, 0, 0}));

// They are most of the player's libraries: loaded at its start, they would take a third of it.
TEST(DecoderLibraries, OpenWhenTheFirstFileOfTheirKindIsOpened) {
    // The checks for libraries not yet loaded need a process in which no earlier test has opened a
    // file of these kinds.
    const auto song = AudioFixture("second.mp3");
    const auto module = AudioFixture("song.mod");
    EXPECT_FALSE(Loaded("libopenmpt.so"));
    EXPECT_FALSE(Loaded("libavformat.so"));
    EXPECT_NE(OpenModuleDecoder(module, 44100), nullptr);
    EXPECT_TRUE(Loaded("libopenmpt.so"));
    EXPECT_FALSE(Loaded("libavformat.so"));
    EXPECT_NE(OpenFileDecoder(song, kMpegAudioFile), nullptr);
    EXPECT_TRUE(Loaded("libavformat.so"));
}

TEST(FileDecoder, MissingFileOpensNothing) {
    testsupport::TempDir dir;
    EXPECT_EQ(OpenFileDecoder(dir / "none.mp3", kStreamFormats), nullptr);
}

TEST(FileDecoder, DecodesTheWholeLength) {
    auto wav = OpenFileDecoder(AudioFixture("second.wav"), kWaveFile);
    ASSERT_TRUE(wav);
    // One second at 44100 frames, two floats each.
    EXPECT_EQ(ReadAll(*wav).size(), 44100u * 2);
    auto mp3 = OpenFileDecoder(AudioFixture("second.mp3"), kMpegAudioFile);
    ASSERT_TRUE(mp3);
    // The encoder's delay and padding are removed: within one MPEG frame of a second.
    EXPECT_NEAR(double(ReadAll(*mp3).size()) / 2, 44100.0, 1152.0);
}

TEST(FileDecoder, SeeksToTheExactFrame) {
    auto whole = OpenFileDecoder(AudioFixture("second.wav"), kWaveFile);
    auto sought = OpenFileDecoder(AudioFixture("second.wav"), kWaveFile);
    ASSERT_TRUE(whole && sought);
    std::vector<float> all = ReadAll(*whole);
    ASSERT_TRUE(sought->Seek(12345));
    std::vector<float> rest = ReadAll(*sought);
    // Skipping 12345 frames drops 24690 of the 88200 floats, which leaves 63510.
    ASSERT_EQ(rest.size(), all.size() - 12345 * 2);
    EXPECT_EQ(std::vector<float>(all.begin() + 12345 * 2, all.begin() + 12345 * 2 + 64),
              std::vector<float>(rest.begin(), rest.begin() + 64));
    // Back to the start, and past the end.
    ASSERT_TRUE(sought->Seek(0));
    EXPECT_EQ(ReadAll(*sought).size(), all.size());
    // Ten seconds into a file of one second. What Seek returns is left open; only the following
    // read has to give nothing.
    sought->Seek(10 * 44100);
    float block[64];
    EXPECT_EQ(sought->Read(block, 32), 0u);
}

// Blocks smaller than, equal to and larger than a decoded frame (1152 for MPEG) give the same
// samples, from the start and after a seek into the middle of a frame.
TEST(FileDecoder, BlockSizesDoNotChangeTheSamples) {
    for (uint64_t seekTo : {uint64_t(0), uint64_t(5000)}) {
        std::vector<std::vector<float>> reads;
        for (size_t block : {size_t(1), size_t(7), size_t(1152), size_t(3000), size_t(1) << 16}) {
            // Every block size gets a new decoder, so no frame left over from an earlier read can
            // hide a difference.
            auto mp3 = OpenFileDecoder(AudioFixture("second.mp3"), kMpegAudioFile);
            ASSERT_TRUE(mp3);
            if (seekTo) {
                ASSERT_TRUE(mp3->Seek(seekTo));
            }
            std::vector<float> all, part(block * 2);
            while (size_t got = mp3->Read(part.data(), block)) all.insert(all.end(), part.begin(), part.begin() + got * 2);
            reads.push_back(std::move(all));
        }
        // Guards the comparison below, which empty reads would pass too. After the seek about
        // 39100 frames, or 78200 floats, are left.
        ASSERT_GT(reads[0].size(), 30000u);
        for (const auto& read : reads) EXPECT_EQ(read, reads[0]) << "after a seek to " << seekTo;
    }
}

TEST(FileDecoder, SeekInMpegLandsNearTheTarget) {
    auto mp3 = OpenFileDecoder(AudioFixture("long.mp3"), kMpegAudioFile);
    ASSERT_TRUE(mp3);
    // Seeking in MPEG may miss by a little: the tolerance is two MPEG frames, 2304 samples or
    // about 52 ms.
    ASSERT_TRUE(mp3->Seek(90 * 44100));
    // 10 s are left after 90 s of 100.
    EXPECT_NEAR(double(ReadAll(*mp3).size()) / 2, 10.0 * 44100, 2 * 1152.0);
}

TEST(ModuleDecoder, OpensATrackerModuleByItsContent) {
    // module.mp3 has a misleading extension and must open just like song.mod.
    for (const char* name : {"song.mod", "module.mp3"}) {
        auto module = OpenModuleDecoder(AudioFixture(name));
        ASSERT_TRUE(module) << name;
        EXPECT_EQ(module->Type(), ModuleType::Mod);
        EXPECT_EQ(module->Kind(), SourceKind::Module);
        EXPECT_EQ(module->Format().rate, 44100u);
        std::vector<float> all = ReadAll(*module);
        EXPECT_GT(Peak(all), 0.05f);
        // Eight rows of 0.12 s and the last notes' fade, played once.
        EXPECT_NEAR(double(all.size()) / 2 / 44100, 1.0, 0.1);
    }
}

TEST(ModuleDecoder, RefusesWhatIsNoModule) {
    for (const char* name : {"second.mp3", "second.wav", "garbage.mp3"})
        EXPECT_EQ(OpenModuleDecoder(AudioFixture(name)), nullptr) << name;
}

TEST(PullDecoder, ReassemblesFramesSplitAcrossBlocks) {
    // Frames k = (k, -k) as 16-bit samples, handed over in blocks of 3, 1, 6 and 10 bytes.
    std::vector<uint8_t> pcm;
    for (int16_t k = 0; k < 5; ++k)
        for (int16_t s : {int16_t(k * 1000), int16_t(-k * 1000)}) {
            // Low byte first. The cast to uint16_t makes the shift work on the plain bit pattern:
            // -1000 is 0xFC18 and gives 0x18, then 0xFC.
            pcm.push_back(uint8_t(s & 0xFF));
            pcm.push_back(uint8_t(uint16_t(s) >> 8));
        }
    // A stereo frame has 4 bytes. Blocks of 3 and 1 make one frame together, 6 bytes hold one and
    // a half, and the last 10 the remaining two and a half: 20 bytes, 5 frames.
    std::vector<size_t> sizes = {3, 1, 6, 10};
    size_t next = 0, at = 0;
    PullCallbacks callbacks;
    callbacks.pull = [&]() -> std::span<const uint8_t> {
        // An empty span is how a source says that it has ended.
        if (next == sizes.size()) return {};
        std::span<const uint8_t> block(pcm.data() + at, sizes[next]);
        at += sizes[next++];
        return block;
    };
    auto decoder = MakePullDecoder(callbacks);
    EXPECT_EQ(decoder->Format().rate, 44100u);
    EXPECT_EQ(decoder->Format().BytesPerSecond(), 176400u);
    // No seek callback is set, so the source cannot seek and has to say so.
    EXPECT_FALSE(decoder->Seek(0));
    float out[20];
    // Ten frames are wanted and five exist: one read goes on pulling blocks until it is satisfied
    // or the source ends.
    ASSERT_EQ(decoder->Read(out, 10), 5u);
    for (int k = 0; k < 5; ++k) {
        // Samples are scaled by 32768, so 1000 becomes about 0.0305.
        EXPECT_FLOAT_EQ(out[2 * k], k * 1000 / 32768.0f);
        EXPECT_FLOAT_EQ(out[2 * k + 1], -k * 1000 / 32768.0f);
    }
    EXPECT_EQ(decoder->Read(out, 10), 0u);
}

TEST(PullDecoder, SeeksThroughItsCallback) {
    uint64_t asked = 0;
    PullCallbacks callbacks;
    callbacks.pull = [] { return std::span<const uint8_t>(); };
    callbacks.seek = [&](uint64_t frame) {
        asked = frame;
        return true;
    };
    auto decoder = MakePullDecoder(callbacks);
    EXPECT_TRUE(decoder->Seek(44100));
    // The frame number reaches the callback unchanged, not turned into bytes.
    EXPECT_EQ(asked, 44100u);
}

}  // namespace
