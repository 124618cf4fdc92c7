/*
 * Checks the texts built from song rows: playlist lines, the now-playing text, the marquee and the
 * size of a playlist. The functions under test take rows, lists and a style and return strings, so
 * neither a model nor a view is needed. The one piece of shared state is the decimal separator,
 * which the size test changes and puts back.
 */
#include <gtest/gtest.h>

#include "platform/win/Conversions.h"
#include "tests/windows/PlaylistFixtures.h"
#include "windows/PlaylistLines.h"

using namespace playlisttest;

namespace {

// A CD row has no album, year, file size or duration column; its length is written inside the
// title, as in "Track 7 - 04:12".
TSongRow CdRow(const std::string& track) {
    TSongRow row{};
    row[scArtist] = "CD";
    row[scTitle] = "Track " + track + " - 04:12";
    row[scGenre] = "CD";
    row[scTrackNumber] = track;
    return row;
}

}  // namespace

TEST(PlaylistLines, LineTextsByNumberingAndName) {
    TSongRow row = Song("Yesterday");
    row[scArtist] = "Beatles";
    // A freshly filled line has no blank before the dash, while a marked line has one on both
    // sides. With numbering on, the current line loses its number and a line that is no longer
    // current gets it back. With numbering off, both calls return no text.
    struct Case {
        bool numbering;
        bool titleOnly;
        const char* filled;
        const char* previous;  // nullptr: marking leaves the line alone
        const char* current;
    } cases[] = {
        {true, true, "7. Yesterday", "7. Yesterday", "Yesterday"},
        {true, false, "7. Beatles- Yesterday", "7. Beatles - Yesterday", "Beatles - Yesterday"},
        {false, true, "Yesterday", nullptr, nullptr},
        {false, false, "Beatles- Yesterday", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const TPlaylistLineStyle style{c.numbering, c.titleOnly};
        SCOPED_TRACE(testing::Message() << "numbering " << c.numbering << ", title only " << c.titleOnly);
        EXPECT_EQ(FilledLineText(row, 7, style), c.filled);
        auto previous = MarkedLineText(row, 7, false, style);
        auto current = MarkedLineText(row, 7, true, style);
        // ASSERT and not EXPECT: the values are read through the optionals below, which must not
        // happen when they are empty.
        ASSERT_EQ(previous.has_value(), c.previous != nullptr);
        ASSERT_EQ(current.has_value(), c.current != nullptr);
        if (c.previous) {
            EXPECT_EQ(*previous, c.previous);
            EXPECT_EQ(*current, c.current);
        }
    }
}

TEST(PlaylistLines, NowPlayingAndMarquee) {
    TSongRow row = Song("Yesterday");
    row[scArtist] = "Beatles";
    row[scAlbum] = "Help!";
    row[scBitRate] = "192";
    row[scChannelMode] = "Joint Stereo";
    EXPECT_EQ(NowPlayingText(row), "Beatles - Yesterday");
    EXPECT_EQ(MarqueeTextOf(row, "02:05"), "Beatles - Help! - Yesterday - 2001 - 192 kbps - 02:05 - Joint Stereo");
    row[scYear] = "";  // an empty year still takes its place
    EXPECT_EQ(MarqueeTextOf(row, "02:05"), "Beatles - Help! - Yesterday -  - 192 kbps - 02:05 - Joint Stereo");
    row[scYear] = "0000";  // only "0000" means no year
    EXPECT_EQ(MarqueeTextOf(row, "02:05"), "Beatles - Help! - Yesterday - 192 kbps - 02:05 - Joint Stereo");

    // The now-playing text drops the length from the title and pads the track number to two
    // digits, so 7 becomes 07 and 12 stays. The marquee below keeps the unpadded 7 and the length.
    EXPECT_EQ(NowPlayingText(CdRow("7")), "CD - Track 07");
    EXPECT_EQ(NowPlayingText(CdRow("12")), "CD - Track 12");
    EXPECT_EQ(MarqueeTextOf(CdRow("7"), "04:12"), "CD - Track 7 - 04:12");
}

TEST(PlaylistLines, SizeText) {
    TPlist list;
    EXPECT_EQ(PlaylistSizeText(list), "0.00Mb");
    Fill(list, {"a", "b", "c"});
    list.Rows[1][scFileSize] = "1048576";
    list.Rows[2][scFileSize] = "524288";
    list.Rows[3][scFileSize] = "junk";  // counts as 0
    list.Rows[4][scFileSize] = "1048576";  // past the count
    // 1048576 + 524288 bytes are 1572864, which divided by 1048576 gives 1.50. Counting row 4 as
    // well would give 2.50.
    EXPECT_EQ(PlaylistSizeText(list), "1.50Mb");
    SetDecimalSeparator(',');
    EXPECT_EQ(PlaylistSizeText(list), "1,50Mb");
    // The separator applies beyond this test. Left as a comma, it would change the numbers that
    // later tests in the same run expect.
    SetDecimalSeparator('.');
}
