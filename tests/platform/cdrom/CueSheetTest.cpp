/*
 * Checks how a cue sheet becomes a disc, first in the parser alone and then through ImageDrive
 * with files on disk. The parser gets file sizes from a callback, so its tests need no files. It
 * lays out segments, each either a run of frames in a file or silence, and derives the table of
 * contents. The drive tests compare the frames it returns with the .bin file and replace the sheet
 * under a live drive. Disc addresses and file positions drift apart once a sheet declares a gap
 * that no file holds.
 */
#include <gtest/gtest.h>

#include <map>

#include "platform/cdrom/CueSheet.h"
#include "platform/cdrom/ImageDrive.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

using testsupport::MakeCdImage;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

// The returned function keeps its own copy of the map, so it can outlive the argument. The size -1
// tells the parser that there is no such file.
TCueFileSize Sizes(std::map<std::string, int64_t> sizes) {
    return [sizes](const std::string& name) {
        auto found = sizes.find(name);
        return found == sizes.end() ? int64_t(-1) : found->second;
    };
}

// Sizes in a sheet's files are bytes, so frame counts are scaled by the raw frame size.
constexpr int64_t Frames(int64_t n) { return n * kRawFrameBytes; }

std::vector<int32_t> Starts(const TCdToc& toc) {
    std::vector<int32_t> starts;
    for (const auto& track : toc.tracks) starts.push_back(track.lba);
    return starts;
}

}  // namespace

TEST(CueSheet, LayoutOfFilesIndexesAndGaps) {
    // Besides the layout, the sheet mixes forms the parser must accept: a byte order mark, CRLF
    // line ends, a lower-case keyword, and file names with and without quotes.
    const std::string sheet =
        "\xEF\xBB\xBFREM a comment\r\n"
        "title \"Some Album\"\r\n"
        "FILE \"one side.bin\" BINARY\r\n"
        "  TRACK 01 AUDIO\r\n"
        "    FLAGS DCP PRE\r\n"
        "    INDEX 01 00:00:00\r\n"
        "  TRACK 02 AUDIO\r\n"
        "    INDEX 00 00:01:00\r\n"
        "    INDEX 01 00:01:30\r\n"
        "FILE b.bin BINARY\r\n"
        "  TRACK 03 MODE1/2352\r\n"
        "    PREGAP 00:02:00\r\n"
        "    INDEX 01 00:00:00\r\n"
        "    POSTGAP 00:00:10\r\n";
    std::string error;
    // The 100 bytes after the 40th frame of b.bin do not fill a frame and add nothing to the
    // disc's length.
    auto cue = ParseCueSheet(sheet, Sizes({{"one side.bin", Frames(200)}, {"b.bin", Frames(40) + 100}}), error);
    ASSERT_TRUE(cue) << error;
    EXPECT_EQ(cue->files, (std::vector<std::string>{"one side.bin", "b.bin"}));
    // INDEX 01 sets the start: 00:01:30 is 75 + 30 = 105. Track 3 comes after the 200 frames of
    // the first file and 150 frames of pregap, at 350.
    EXPECT_EQ(Starts(cue->toc), (std::vector<int32_t>{0, 105, 350}));
    EXPECT_EQ(cue->toc.leadOutLba, 400);  // 200 + 150 pregap + 40 + 10 postgap
    EXPECT_EQ(cue->toc.tracks[0].control, kControlCopyPermitted | kControlPreEmphasis);
    EXPECT_TRUE(cue->toc.tracks[2].IsData());
    // In order: track 1, the INDEX 00 part, track 2, the pregap, the 40 frames of b.bin and the
    // postgap.
    ASSERT_EQ(cue->segments.size(), 6u);
    EXPECT_EQ(cue->segments[1].lba, 75);   // track 1 ends with the INDEX 00 part in the file
    EXPECT_EQ(cue->segments[1].fileFrame, 75);
    EXPECT_EQ(cue->segments[3].file, -1);  // the pregap
    EXPECT_EQ(cue->segments[3].frames, 150);
    EXPECT_EQ(cue->segments.back().file, -1);  // the postgap
}

TEST(CueSheet, SheetsThatDescribeNoDiscAreRefused) {
    const auto sizes = Sizes({{"a.bin", Frames(100)}});
    // Each reason is a part of the expected message. 00:00:75 is malformed because the frame field
    // ends at 74, and 00:02:00 is frame 150 in a file of 100. Starts that decrease are caught as
    // going back, while two equal starts get past that check and fail as a disc.
    struct Case { const char* sheet; const char* reason; } cases[] = {
        {"", "no tracks"},
        {"TRACK 01 AUDIO\nINDEX 01 00:00:00\n", "TRACK before FILE"},
        {"FILE a.wav WAVE\n", "only BINARY"},
        {"FILE missing.bin BINARY\n", "file not found"},
        {"FILE a.bin BINARY\nTRACK 01 MODE1/2048\n", "unsupported track type"},
        {"FILE a.bin BINARY\nTRACK 02 AUDIO\n", "numbered"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 03 AUDIO\n", "numbered"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\n", "no INDEX 01"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:02:00\n", "past the end"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:75\n", "malformed INDEX"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:50\nTRACK 02 AUDIO\nINDEX 01 00:00:10\n", "go back"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:10\nTRACK 02 AUDIO\nINDEX 01 00:00:10\n", "do not make a disc"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nFILE a.bin BINARY\nINDEX 01 00:00:00\n", "own file"},
        {"FILE a.bin BINARY\nTRACK 01 AUDIO\nPREGAP 255:59:00\nINDEX 01 00:00:00\n", "longer than a disc"},
    };
    for (const auto& c : cases) {
        std::string error;
        // A refusal returns no sheet and leaves its reason in error.
        EXPECT_FALSE(ParseCueSheet(c.sheet, sizes, error)) << c.sheet;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.sheet << " -> " << error;
    }
}

class ImageDriveTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(ImageDriveTest, TwoAndTwelveTrackDiscs) {
    // Plain numbers are seconds: 2 gives 150 frames, and 1.5 gives 112.5, rounded up to 113.
    ASSERT_TRUE(MakeCdImage(dir / "two.cue", "2 1.5"));
    ImageDrive two(dir / "two.cue");
    TCdToc toc;
    ASSERT_EQ(two.ReadToc(toc), TCdStatus::Ok) << two.LoadError();
    EXPECT_EQ(Starts(toc), (std::vector<int32_t>{0, 150}));
    EXPECT_EQ(toc.leadOutLba, 263);

    ASSERT_TRUE(MakeCdImage(dir / "twelve.cue", "10f 11f 12f 13f 14f 15f 16f 17f 18f 19f 20f 21f"));
    ImageDrive twelve(dir / "twelve.cue");
    // toc still holds the two-track disc here, so ReadToc has to replace the table rather than
    // append to it.
    ASSERT_EQ(twelve.ReadToc(toc), TCdStatus::Ok) << twelve.LoadError();
    ASSERT_EQ(toc.tracks.size(), 12u);
    int32_t start = 0;
    for (int n = 1; n <= 12; ++n) {
        // The sizes run from 10 to 21 frames, so track n has 9 + n of them and start is the sum of
        // those before it.
        EXPECT_EQ(toc.Track(n)->lba, start);
        EXPECT_EQ(toc.TrackLength(n), 9 + n);
        start += 9 + n;
    }
    EXPECT_EQ(toc.leadOutLba, start);
    EXPECT_EQ(twelve.Inquiry().vendor, "SORVEK");
}

TEST_F(ImageDriveTest, RawFramesAreTheBinBytesAndGapsAreSilent) {
    // The 30 frames before track 2 are stored in the file, but the 75 before track 3 are not. The
    // file has 75 + 30 + 50 + 40 = 195 frames and the disc 270.
    ASSERT_TRUE(MakeCdImage(dir / "gaps.cue", "75f 50f 40f", "--index0 2:30 --pregap 3:75"));
    const std::string bin = ReadFileBytes(dir / "gaps.bin");
    ASSERT_EQ(bin.size(), 195u * kRawFrameBytes);
    ImageDrive drive(dir / "gaps.cue");
    TCdToc toc;
    ASSERT_EQ(drive.ReadToc(toc), TCdStatus::Ok) << drive.LoadError();
    EXPECT_EQ(Starts(toc), (std::vector<int32_t>{0, 105, 230}));
    EXPECT_EQ(toc.leadOutLba, 270);
    // Disc frame and the file frame it holds, or -1 for the pregap's silence.
    struct Read { int32_t lba; uint32_t count; int64_t fileFrame; } reads[] = {
        {0, 3, 0}, {70, 10, 70}, {104, 2, 104}, {150, 5, 150}, {160, 1, -1}, {229, 1, -1}, {230, 40, 155}, {269, 1, 194},
    };
    for (const auto& r : reads) {
        // The filler shows that silence is written as zeros and not merely left out of the buffer.
        std::string frames(r.count * kRawFrameBytes, '\x55');
        ASSERT_EQ(drive.ReadFrames(r.lba, r.count, reinterpret_cast<uint8_t*>(frames.data()), true), TCdStatus::Ok) << r.lba;
        const std::string expected = r.fileFrame < 0 ? std::string(frames.size(), '\0')
                                                     : bin.substr(r.fileFrame * kRawFrameBytes, frames.size());
        EXPECT_TRUE(frames == expected) << "LBA " << r.lba;
    }
    // A read between the pregap and track 3 crosses from silence into the file.
    std::string across(2 * kRawFrameBytes, '\x55');
    ASSERT_EQ(drive.ReadFrames(229, 2, reinterpret_cast<uint8_t*>(across.data()), true), TCdStatus::Ok);
    EXPECT_TRUE(across == std::string(kRawFrameBytes, '\0') + bin.substr(155 * kRawFrameBytes, kRawFrameBytes));
    uint8_t frame[kRawFrameBytes];
    // 270 is the lead-out, and negative addresses do not reach into the lead-in.
    EXPECT_EQ(drive.ReadFrames(270, 1, frame, true), TCdStatus::OutOfRange);
    EXPECT_EQ(drive.ReadFrames(-1, 1, frame, true), TCdStatus::OutOfRange);
}

TEST_F(ImageDriveTest, DataTracksAndChangingDiscs) {
    ASSERT_TRUE(MakeCdImage(dir / "mixed.cue", "d20f 30f"));
    ImageDrive drive(dir / "mixed.cue");
    TCdToc toc;
    ASSERT_EQ(drive.ReadToc(toc), TCdStatus::Ok) << drive.LoadError();
    EXPECT_TRUE(toc.Track(1)->IsData());
    EXPECT_FALSE(toc.Track(2)->IsData());
    std::vector<uint8_t> frames(2 * kRawFrameBytes);
    // The last argument demands audio. Frame 19 is the last of the data track and 20 the first of
    // the audio track, so one data frame is enough to refuse the whole read.
    EXPECT_EQ(drive.ReadFrames(19, 2, frames.data(), true), TCdStatus::IllegalMode);
    EXPECT_EQ(drive.ReadFrames(19, 2, frames.data(), false), TCdStatus::Ok);
    EXPECT_EQ(drive.ReadFrames(20, 2, frames.data(), true), TCdStatus::Ok);

    // Another sheet in its place is another disc; no sheet is no disc.
    ASSERT_TRUE(MakeCdImage(dir / "mixed.cue", "1 1 1"));
    // The same drive object is asked again without being reopened, so it has to notice the new
    // sheet itself.
    ASSERT_EQ(drive.ReadToc(toc), TCdStatus::Ok);
    EXPECT_EQ(toc.tracks.size(), 3u);
    std::filesystem::remove(dir / "mixed.cue");
    EXPECT_FALSE(drive.MediaPresent());
    EXPECT_EQ(drive.ReadToc(toc), TCdStatus::NoMedium);
    EXPECT_EQ(drive.ReadFrames(0, 1, frames.data(), true), TCdStatus::NoMedium);
}
