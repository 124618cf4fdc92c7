/*
 * Checks the arithmetic on a disc's table of contents: address conversion, the READ TOC answer,
 * the consistency rules, and the volume serial and CDDB identity derived from the track starts.
 * MakeToc builds the tables in memory, so no drive or image is involved. Two address scales are in
 * play: an LBA counts from the first track's usual start, while a disc frame is 150 higher because
 * it includes the two-second lead-in.
 */
#include <gtest/gtest.h>

#include "platform/cdrom/CdToc.h"

namespace {

// Numbers the tracks from 1 in the order given. The default dataTrack 0 matches no track, so all
// are audio. The addresses are not checked, which lets the consistency test build broken tables.
TCdToc MakeToc(std::vector<int32_t> lbas, int32_t leadOut, uint8_t dataTrack = 0) {
    TCdToc toc;
    for (size_t i = 0; i < lbas.size(); ++i) {
        const auto number = static_cast<uint8_t>(i + 1);
        toc.tracks.push_back({number, static_cast<uint8_t>(number == dataTrack ? kControlData : 0), 1, lbas[i]});
    }
    toc.leadOutLba = leadOut;
    return toc;
}

}  // namespace

TEST(CdToc, FrameArithmetic) {
    EXPECT_EQ(MsfToFrame({4, 15, 30}), 4 * 4500 + 15 * 75 + 30);
    EXPECT_EQ(LbaToMsf(0), (TMsf{0, 2, 0}));
    // 04:15:30 is 4 * 4500 + 15 * 75 + 30 = 19155 disc frames, and the LBA is 150 less.
    EXPECT_EQ(LbaToMsf(19155 - 150), (TMsf{4, 15, 30}));
    EXPECT_EQ(FrameToMsf(MsfToFrame({74, 59, 74})), (TMsf{74, 59, 74}));
}

TEST(CdToc, ReadTocAnswerByteForByte) {
    const TCdToc toc = MakeToc({0, 20000}, 45000, 2);
    // Frame 20150 is 04:28:50, the lead-out's 45150 is 10:02:00.
    const std::vector<uint8_t> msf = {0, 26, 1, 2,
                                      0, 0x10, 1, 0, 0, 0, 2, 0,
                                      0, 0x14, 2, 0, 0, 4, 28, 50,
                                      0, 0x14, 0xAA, 0, 0, 10, 2, 0};
    EXPECT_EQ(TocAnswer(toc, true), msf);
    const std::vector<uint8_t> lba = {0, 26, 1, 2,
                                      0, 0x10, 1, 0, 0, 0, 0, 0,
                                      0, 0x14, 2, 0, 0, 0, 0x4E, 0x20,
                                      0, 0x14, 0xAA, 0, 0, 0, 0xAF, 0xC8};
    // The same table with plain LBAs, big-endian: 20000 is 0x4E20 and the lead-out 45000 is
    // 0xAFC8.
    EXPECT_EQ(TocAnswer(toc, false), lba);
    EXPECT_EQ(TocAnswer(toc, true, 0), msf);
    // The entries start at the requested track, but the header still names tracks 1 and 2 of the
    // whole disc. Its length shrinks to 2 + 2 * 8 = 18.
    EXPECT_EQ(TocAnswer(toc, true, 2), (std::vector<uint8_t>{0, 18, 1, 2, 0, 0x14, 2, 0, 0, 4, 28, 50,
                                                             0, 0x14, 0xAA, 0, 0, 10, 2, 0}));
    EXPECT_EQ(TocAnswer(toc, true, 0xAA), (std::vector<uint8_t>{0, 10, 1, 2, 0, 0x14, 0xAA, 0, 0, 10, 2, 0}));
    EXPECT_TRUE(TocAnswer(toc, true, 3).empty());
    EXPECT_EQ(toc.TrackLength(1), 20000);
    // The last track is measured up to the lead-out: 45000 - 20000.
    EXPECT_EQ(toc.TrackLength(2), 25000);
    EXPECT_EQ(toc.TrackLength(3), 0);
}

TEST(CdToc, ConsistencyOfTheNumbers) {
    EXPECT_TRUE(IsConsistentToc(MakeToc({0, 100}, 200)));
    EXPECT_FALSE(IsConsistentToc(MakeToc({}, 200)));
    EXPECT_FALSE(IsConsistentToc(MakeToc({0, 100}, 100)));    // lead-out on the last track
    EXPECT_FALSE(IsConsistentToc(MakeToc({100, 100}, 200)));  // no rising addresses
    TCdToc gap = MakeToc({0, 100}, 200);
    gap.tracks[1].number = 3;
    EXPECT_FALSE(IsConsistentToc(gap));
}

TEST(CdToc, VolumeSerials) {
    // 00:02:33 gives 0x233, plus its frame field 33 and the 99967 frames of the disc.
    EXPECT_EQ(CdVolumeSerial(MakeToc({33}, 100000)), 0x188C1u);
    // 00:02:00 and 04:28:50, plus frame 0 and the disc's 45000 frames.
    EXPECT_EQ(CdVolumeSerial(MakeToc({0, 20000}, 45000)), 0x4CDFAu);
    // Three tracks: the starts alone (00:02:00, 04:28:50, 08:55:25).
    EXPECT_EQ(CdVolumeSerial(MakeToc({0, 20000, 40000}, 60000)), 808267u);
}

TEST(CdToc, CddbIdentity) {
    const std::vector<int32_t> frames = {150, 14672, 27367, 45030, 60545, 76707, 103645, 116430, 137730, 156887,
                                         171577, 185792};
    std::vector<int32_t> lbas;
    // The listed starts are disc frames, which is also how the query text prints them.
    for (int32_t f : frames) lbas.push_back(f - 150);
    const TCdToc toc = MakeToc(lbas, 208500 - 150);
    // 0x97 is the digit sum of the start seconds, 151, modulo 255. 0x0ADA is the playing time,
    // 2780 - 2 = 2778 seconds, and 0x0C the 12 tracks. The query text ends with the undiminished
    // 2780.
    EXPECT_EQ(CddbDiscId(toc), 0x970ADA0Cu);
    EXPECT_EQ(CddbQueryText(toc),
              "970ada0c 12 150 14672 27367 45030 60545 76707 103645 116430 137730 156887 171577 185792 2780");
    // One track of 1 minute from 00:02:00: digit sum 2, 60 seconds.
    EXPECT_EQ(CddbQueryText(MakeToc({0}, 4500)), "02003c01 1 150 62");
    EXPECT_EQ(CddbQueryText(TCdToc{}), "");
}
