/*
 * Checks the CD calls against disc images that the fixture builds and maps to drive letters
 * through an environment variable. Track tables and the disc identity come straight from the
 * image, while streams go through the same channel calls as other sounds, either read by the test
 * or played under a manual clock. Track numbers start at 0 in the calls, and lengths and positions
 * are bytes.
 */
#include "platform/audio/Output.h"
#include "platform/bass/BassCd.h"
#include "platform/cdrom/CdToc.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Three audio tracks (2 s, 1 s, 150 frames) and a data track, in the last drive of the map.
class BassCdTest : public testing::Test {
protected:
    void SetUp() override {
        // Plain numbers are seconds, an f marks a count of CD frames and a d the data track.
        ASSERT_TRUE(testsupport::MakeCdImage(dir / "disc.cue", "2 1 150f d75f"));
        ASSERT_TRUE(testsupport::MakeCdImage(dir / "other.cue", "1"));
        Map("D=" + (dir / "other.cue").string() + ";E=" + (dir / "disc.cue").string());
        // The output is opened on the test's clock before BASS_Init, which must keep it; otherwise
        // Advance would move nothing.
        audio::OpenOutput(audio::OutputChoice{audio::OutputKind::Silent, ""}, clock);
        ASSERT_TRUE(BASS_Init(1, 44100, 0, kNoWindow, nullptr));
    }
    void TearDown() override { audio::CloseOutput(); }

    static void Map(const std::string& map) { ::setenv("SORVEK_CDROM", map.c_str(), 1); }

    testsupport::TempDir dir;
    std::shared_ptr<audio::ManualClock> clock = std::make_shared<audio::ManualClock>();
};

TEST_F(BassCdTest, DriveZeroIsTheLastCdLetter) {
    EXPECT_EQ(BASS_CD_GetTracks(0), 4u);
    EXPECT_EQ(BASS_CD_GetTracks(1), 1u);
    // The map holds two drives, so index 2 has none and gives the failure value with all bits set.
    EXPECT_EQ(BASS_CD_GetTracks(2), 0xFFFFFFFFu);
}

TEST_F(BassCdTest, TrackLengthsAreBytesOfRawFrames) {
    // A second has 75 frames of 2352 bytes, so the 2 s track is 150 frames.
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 0), 150u * 2352);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 1), 75u * 2352);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 2), 150u * 2352);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 4), 0xFFFFFFFFu);
}

TEST_F(BassCdTest, IdentityIsTheCddbQueryText) {
    const char* id = BASS_CD_GetID(0, BASS_CDID_CDDB);
    // The tracks start at seconds 2, 4, 5 and 7, whose digits add up to 18, or 0x12. Then come 8 -
    // 2 = 6 seconds of playing time as 0006, and 04 for the tracks.
    ASSERT_NE(id, nullptr);
    // Offsets 150, 300, 375, 525 and the disc's 8 seconds.
    EXPECT_STREQ(id, "12000604 4 150 300 375 525 8");
    EXPECT_EQ(BASS_CD_GetID(0, 1), nullptr);
}

TEST_F(BassCdTest, StreamReadsTheTracksOwnSamples) {
    HSTREAM stream = BASS_CD_StreamCreate(0, 1, BASS_STREAM_DECODE);
    ASSERT_NE(stream, 0u);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(stream, &info));
    EXPECT_EQ(info.ctype, BASS_CTYPE_STREAM_CD);
    EXPECT_EQ(BASS_ChannelSeconds2Bytes(stream, 1.0f), 176400u);
    std::string bin = testsupport::ReadFileBytes(dir / "disc.bin");
    std::vector<char> all;
    std::vector<char> block(10000);
    while (true) {
        DWORD got = BASS_ChannelGetData(stream, block.data(), DWORD(block.size()));
        // The end shows as the value with all bits set, which must be caught before it is used as
        // a length.
        if (got == 0xFFFFFFFFu) break;
        all.insert(all.end(), block.begin(), block.begin() + got);
    }
    // Track 2 starts at LBA 150.
    EXPECT_EQ(std::string(all.begin(), all.end()), bin.substr(150 * 2352, 75 * 2352));
    // A seek lands on the very sample.
    ASSERT_TRUE(BASS_ChannelSetPosition(stream, 3000 * 4));
    DWORD got = BASS_ChannelGetData(stream, block.data(), 400);
    ASSERT_EQ(got, 400u);
    EXPECT_EQ(std::string(block.data(), 400), bin.substr(150 * 2352 + 3000 * 4, 400));
}

TEST_F(BassCdTest, PlayingTrackEndsWithItsLength) {
    HSTREAM stream = BASS_CD_StreamCreate(0, 2, BASS_STREAM_AUTOFREE);
    ASSERT_TRUE(BASS_ChannelPlay(stream, 1));
    clock->Advance(1900ms);
    // 1.9 s are 83790 frames of the 88200 in this two-second track.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 83790u * 4);
    clock->Advance(200ms);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), ~QWORD(0));  // freed at its end
}

TEST_F(BassCdTest, DataTracksAndMissingTracksOpenNothing) {
    // Index 3 is the data track; the next two are past the last track, and drive 5 is not in the
    // map.
    EXPECT_EQ(BASS_CD_StreamCreate(0, 3, 0), 0u);
    EXPECT_EQ(BASS_CD_StreamCreate(0, 4, 0), 0u);
    EXPECT_EQ(BASS_CD_StreamCreate(0, 1000, 0), 0u);
    EXPECT_EQ(BASS_CD_StreamCreate(5, 0, 0), 0u);
}

TEST_F(BassCdTest, WithoutADiscNothingAnswers) {
    // The map changes after BASS_Init, so the calls must look at the variable again instead of
    // keeping the first drives.
    Map("D=" + (dir / "disc.cue").string() + "?nomedia=1");
    EXPECT_EQ(BASS_CD_GetTracks(0), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_CD_GetTrackLength(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(BASS_CD_GetID(0, BASS_CDID_CDDB), nullptr);
    EXPECT_EQ(BASS_CD_StreamCreate(0, 0, 0), 0u);
    Map("");
    EXPECT_EQ(BASS_CD_GetTracks(0), 0xFFFFFFFFu);
}

}  // namespace
