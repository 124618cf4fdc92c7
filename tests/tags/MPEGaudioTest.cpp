/*
 * Feeds TMPEGaudio byte strings with known MPEG frames and tags, and checks the frame it finds and
 * the bit rate, duration and validity it works out. A header counts only if another one stands
 * where its computed length says, so the fixtures repeat frames at the exact length. A Xing or
 * VBRI header in the first frame supplies totals for a variable bit rate; without a usable frame
 * count the duration comes from the audio bytes and the bit rate. The ID3v2 tag in front and the
 * ID3v1 block at the end do not count as audio.
 */
#include <gtest/gtest.h>

#include "tests/tags/ReadFixture.h"

using namespace tagfixtures;

namespace {

constexpr TMpegShape kCbr128{3, 1, 9, 0, 0, 1};  // MPEG-1 layer III, 128 kbit/s, 44100 Hz, joint stereo
// 144 x 128000 / 44100 = 417.96, cut to whole bytes, with no padding byte in the shape.
constexpr size_t kCbr128Length = 417;

TMPEGaudio ReadMpeg(const std::string& bytes) {
    TMPEGaudio mpeg;
    EXPECT_TRUE(ReadFixture(mpeg, bytes));
    return mpeg;
}

// A first frame of the given shape and length carrying text at offset, followed by plain frames.
std::string FramesWith(const TMpegShape& shape, size_t length, size_t offset, const std::string& text, int count = 20) {
    std::string first = MpegFrames(shape, 1, length);
    first.replace(offset, text.size(), text);
    return first + MpegFrames(shape, count - 1, length);
}

// Only the frame and byte totals are written, even when flags announces more, as 15 does.
std::string Xing(uint32_t flags, uint32_t frames, uint32_t bytes) {
    std::string fields;
    if (flags & 1) fields += Be32(frames);
    if (flags & 2) fields += Be32(bytes);
    return "Xing" + Be32(flags) + fields;
}

// The byte total comes before the frame total, the reverse of Xing.
std::string Vbri(uint32_t frames, uint32_t bytes) { return "VBRI" + std::string(6, '\0') + Be32(bytes) + Be32(frames); }

const std::string kId3v1 = Id3v1Block("t", "a", "b", "2000", "", 17);

}  // namespace

TEST(MPEGaudio, ConstantBitRateBehindBothTags) {
    const std::string tag = Id3v2Tag(3, 0, Id3v2Frame(3, "TIT2", std::string("\0Title", 6)), 100);
    const std::string file = tag + MpegFrames(kCbr128, 50, kCbr128Length) + kId3v1;
    TMPEGaudio mpeg = ReadMpeg(file);
    EXPECT_TRUE(mpeg.Frame().Found);
    // The position counts from the end of the ID3v2 tag, not from the start of the file.
    EXPECT_EQ(mpeg.Frame().Position, 0);
    EXPECT_EQ(mpeg.ID3v2().TagSize(), static_cast<int64_t>(tag.size()));
    EXPECT_TRUE(mpeg.ID3v1().Exists());
    EXPECT_EQ(mpeg.ID3v2().Title(), "Title");
    EXPECT_EQ(mpeg.FileLength(), static_cast<int64_t>(file.size()));
    EXPECT_EQ(mpeg.GetBitRate(), 128);
    EXPECT_EQ(mpeg.GetSampleRate(), 44100);
    EXPECT_EQ(mpeg.GetChannelMode(), "Joint Stereo");
    EXPECT_DOUBLE_EQ(mpeg.GetDuration(), (file.size() - tag.size() - 128.0) / 128 / 1000 * 8);
    EXPECT_TRUE(mpeg.GetValid());
}

TEST(MPEGaudio, HeaderNeedsAValidSuccessor) {
    // A lone header at 0 whose successor position holds nothing is passed over.
    std::string file = MpegHeader(kCbr128) + std::string(96, '\x11') + MpegFrames(kCbr128, 20, kCbr128Length) + kId3v1;
    TMPEGaudio mpeg = ReadMpeg(file);
    EXPECT_EQ(mpeg.Frame().Position, 100);
    // Headers that fail the test are never found.
    for (TMpegShape bad : {TMpegShape{1, 1, 9, 0, 0, 1}, TMpegShape{3, 0, 9, 0, 0, 1}, TMpegShape{3, 1, 15, 0, 0, 1},
                          TMpegShape{3, 1, 0, 0, 0, 1}, TMpegShape{3, 1, 9, 3, 0, 1}}) {
        TMPEGaudio none = ReadMpeg(MpegFrames(bad, 20, kCbr128Length) + kId3v1);
        EXPECT_FALSE(none.GetValid());
        EXPECT_EQ(none.GetChannelMode(), "Unknown");
    }
    std::string emphasis = MpegFrames(kCbr128, 20, kCbr128Length);
    // The low two bits of 0x42 hold the emphasis value 2, which is reserved; the upper bits still
    // say joint stereo.
    for (size_t at = 0; at < emphasis.size(); at += kCbr128Length) emphasis[at + 3] = '\x42';
    EXPECT_FALSE(ReadMpeg(emphasis + kId3v1).Frame().Found);
}

TEST(MPEGaudio, FrameLengthsOfTheLayers) {
    struct Case { TMpegShape shape; size_t length; uint16_t bitRate; uint16_t sampleRate; } cases[] = {
        {{3, 3, 12, 0, 1, 0}, 420, 384, 44100},  // layer I counts four-byte slots: (104 + 1) x 4
        {{3, 2, 10, 1, 0, 0}, 576, 192, 48000},  // layer II
        {{3, 1, 14, 2, 1, 0}, 1441, 320, 32000},
        {{2, 1, 8, 0, 0, 3}, 208, 64, 22050},    // MPEG-2 layer III
        {{0, 1, 8, 2, 0, 3}, 576, 64, 8000},     // MPEG 2.5
    };
    // A wrong length would miss the next header, so a frame found at position 0 also checks the
    // length formula, for example 144 x 192000 / 48000 = 576 for layer II.
    for (const auto& c : cases) {
        TMPEGaudio mpeg = ReadMpeg(MpegFrames(c.shape, 10, c.length) + kId3v1);
        EXPECT_TRUE(mpeg.Frame().Found) << c.length;
        EXPECT_EQ(mpeg.Frame().Position, 0) << c.length;
        EXPECT_EQ(mpeg.GetBitRate(), c.bitRate);
        EXPECT_EQ(mpeg.GetSampleRate(), c.sampleRate);
    }
}

TEST(MPEGaudio, XingAndVbriHeaders) {
    constexpr TMpegShape mono1{3, 1, 9, 0, 0, 3}, mono2{2, 1, 8, 0, 0, 3}, stereo2{2, 1, 8, 0, 0, 0};
    const double frames1000 = 1000.0 * 1152 / 44100;
    // Xing follows the 4 header bytes and the side information: 32 bytes for MPEG-1 stereo, 17 for
    // MPEG-1 mono and MPEG-2 stereo, 9 for MPEG-2 mono. VBRI is at 36 in each shape here. The bit
    // rate comes from the totals and is rounded: 500000 x 8 / 26.12 s gives 153 kbit/s. If either
    // total is missing, the rate of the frame header is used.
    struct Case {
        const char* name; TMpegShape shape; size_t length; size_t offset; std::string header;
        bool found; int32_t frames; double duration; uint16_t bitRate;
    } cases[] = {
        {"stereo xing", kCbr128, kCbr128Length, 36, Xing(3, 1000, 417000), true, 1000, frames1000, 128},
        {"mono xing", mono1, kCbr128Length, 21, Xing(15, 1000, 209000), true, 1000, frames1000, 64},
        {"mono, xing at 36", mono1, kCbr128Length, 36, Xing(3, 1000, 209000), false, 0, 0, 128},
        {"MPEG-2 stereo xing", stereo2, 208, 21, Xing(3, 500, 104000), true, 500, 500.0 * 576 / 22050, 64},
        {"MPEG-2 mono xing", mono2, 208, 13, Xing(3, 500, 52000), true, 500, 500.0 * 576 / 22050, 32},
        {"no frame count", kCbr128, kCbr128Length, 36, Xing(2, 0, 417000), true, 0, 0, 128},
        {"zero frames", kCbr128, kCbr128Length, 36, Xing(3, 0, 417000), true, 0, 0, 128},
        {"no byte count", kCbr128, kCbr128Length, 36, Xing(1, 1000, 0), true, 1000, frames1000, 128},
        {"stereo vbri", kCbr128, kCbr128Length, 36, Vbri(1000, 500000), true, 1000, frames1000, 153},
        {"mono vbri", mono1, kCbr128Length, 36, Vbri(1000, 500000), true, 1000, frames1000, 153},
        {"MPEG-2 vbri", mono2, 208, 36, Vbri(500, 52000), true, 500, 500.0 * 576 / 22050, 32},
    };
    for (const auto& c : cases) {
        const std::string audio = FramesWith(c.shape, c.length, c.offset, c.header);
        TMPEGaudio mpeg = ReadMpeg(audio + kId3v1);
        EXPECT_EQ(mpeg.VBR().Found, c.found) << c.name;
        EXPECT_EQ(mpeg.VBR().Frames, c.frames) << c.name;
        const double sizeBased = audio.size() / double(mpeg.GetBitRate()) / 1000 * 8;
        EXPECT_DOUBLE_EQ(mpeg.GetDuration(), c.frames > 0 ? c.duration : sizeBased) << c.name;
        EXPECT_EQ(mpeg.GetBitRate(), c.bitRate) << c.name;
    }
}

TEST(MPEGaudio, ValidityBounds) {
    constexpr TMpegShape low{2, 1, 1, 0, 0, 0};  // MPEG-2 layer III, 8 kbit/s, 22050 Hz: 26-byte frames
    // At 8 kbit/s one byte lasts a millisecond, so 100 bytes are 0.1 s and 99 fall short. In the
    // Xing rows 1000 frames last 26.12 s, in which 1462857 bytes make 448 kbit/s.
    struct Case { std::string audio; bool valid; } cases[] = {
        {MpegFrames(low, 100, 26), true},
        {MpegFrames(low, 4, 26).substr(0, 100), true},   // exactly 0.1 s
        {MpegFrames(low, 4, 26).substr(0, 99), false},
        {FramesWith(kCbr128, kCbr128Length, 36, Xing(3, 1000, 1462857)), true},   // 448 kbit/s
        {FramesWith(kCbr128, kCbr128Length, 36, Xing(3, 1000, 1466122)), false},  // 449 kbit/s
        {FramesWith(kCbr128, kCbr128Length, 36, Xing(3, 1000, 0xFFFFFF00)), true},   // no byte total: table rate
    };
    for (const auto& c : cases) {
        TMPEGaudio mpeg = ReadMpeg(c.audio + kId3v1);
        EXPECT_TRUE(mpeg.Frame().Found);
        EXPECT_EQ(mpeg.GetValid(), c.valid) << c.audio.size() << " " << mpeg.GetBitRate() << " " << mpeg.GetDuration();
    }
}

TEST(MPEGaudio, SearchesTheMiddleWhenTheStartHoldsNoFrame) {
    std::string file(20000, '\x11');
    const std::string frames = MpegFrames(kCbr128, 10, kCbr128Length);
    file.replace(10000, frames.size(), frames);
    TMPEGaudio mpeg = ReadMpeg(file);
    EXPECT_TRUE(mpeg.Frame().Found);
    // The second search starts at the middle, byte 10000, and the position counts from there,
    // hence 0 and not 10000.
    EXPECT_EQ(mpeg.Frame().Position, 0);
    EXPECT_EQ(mpeg.FileLength(), 20000);
    // Nothing anywhere: true, and everything reads as reset.
    TMPEGaudio none = ReadMpeg(std::string(20000, '\x11') + kId3v1);
    // The file does end in an ID3v1 block, but when no frame is found that tag is reported as
    // absent as well.
    EXPECT_FALSE(none.GetValid());
    EXPECT_EQ(none.FileLength(), 0);
    EXPECT_FALSE(none.ID3v1().Exists());
    EXPECT_EQ(none.GetBitRate(), 0);
    EXPECT_EQ(none.GetSampleRate(), 0);
    EXPECT_EQ(none.GetDuration(), 0);
    EXPECT_EQ(none.GetChannelMode(), "Unknown");
    // Free-format frames are never found either.
    EXPECT_FALSE(ReadMpeg(MpegFrames({3, 1, 0, 0, 0, 1}, 20, 400) + kId3v1).GetValid());
}

TEST(MPEGaudio, FilesThatCannotBeRead) {
    TMPEGaudio mpeg;
    EXPECT_FALSE(ReadFixture(mpeg, MpegFrames(kCbr128, 1, 127)));
    EXPECT_FALSE(mpeg.ReadFromFile("/nonexistent/file.mp3"));
    EXPECT_FALSE(mpeg.GetValid());
}
