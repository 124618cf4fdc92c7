/*
 * Checks the texts made from song rows: list lines, the marked line of the current or previous
 * song, the now-playing and marquee texts, and the size total. A line is described by its row,
 * number, form and style, and the same description is tested both as direct text and as a packed
 * argument that is expanded later. CD rows are checked apart from file rows because their title
 * already holds the track and its length.
 */
#include <gtest/gtest.h>

#include "platform/win/Conversions.h"
#include "tests/windows/PlaylistFixtures.h"
#include "windows/PlaylistLines.h"

using namespace playlisttest;

namespace {

// The title repeats the track number and holds a length, as in "Track 7 - 04:12", while the bare
// number sits in its own field.
TSongRow CdRow(const std::string& track) {
    TSongRow row{};
    row.Set(scArtist, "CD");
    row.Set(scTitle, "Track " + track + " - 04:12");
    row.Set(scGenre, "CD");
    row.Set(scTrackNumber, track);
    return row;
}

}  // namespace

TEST(PlaylistLines, LineTextsByNumberingAndName) {
    TSongRow row = Song("Yesterday");
    row.Set(scArtist, "Beatles");
    // A filled line has no space before the hyphen ("Beatles- Yesterday") and a marked one has
    // ("Beatles - Yesterday"). The marked current line also drops its number, so 7 shows in the
    // previous text but not in the current one.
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
        EXPECT_EQ(SongLineText({row, 7, TSongLineForm::Filled, style}), c.filled);
        auto previous = MarkedLine(row, 7, false, style);
        auto current = MarkedLine(row, 7, true, style);
        // Fatal checks, because both optionals are dereferenced below.
        ASSERT_EQ(previous.has_value(), c.previous != nullptr);
        ASSERT_EQ(current.has_value(), c.current != nullptr);
        if (c.previous) {
            EXPECT_EQ(SongLineText(*previous), c.previous);
            EXPECT_EQ(SongLineText(*current), c.current);
        }
        // The numbered and the bare title do not follow the options.
        EXPECT_EQ(SongLineText({row, 7, TSongLineForm::NumberedTitle, style}), "7. Yesterday");
        EXPECT_EQ(SongLineText({row, 7, TSongLineForm::Title, style}), "Yesterday");
    }
}

// A list keeps a line as its row and an argument, and makes the same text from them.
TEST(PlaylistLines, MadeLinesReadAsWritten) {
    TSongRow row = Song("Yesterday");
    row.Set(scArtist, "Beatles");
    const TSongLineForm forms[] = {TSongLineForm::Filled, TSongLineForm::MarkedPrevious, TSongLineForm::MarkedCurrent,
                                   TSongLineForm::NumberedTitle, TSongLineForm::Title};
    for (TSongLineForm form : forms)
        for (int32_t number : {0, 7, 1'000'000, 134'217'727})
            for (bool numbering : {false, true})
                for (bool titleOnly : {false, true}) {
                    // The four numbers run from 0 up to 134217727, which is 2^27 - 1, the largest
                    // the argument takes. Each is combined with each form and both style flags, so
                    // a number spilling into the bits of another part would change the text.
                    const TSongLine line{row, number, form, {numbering, titleOnly}};
                    const auto argument = SongLineArgument(line);
                    ASSERT_TRUE(argument.has_value()) << number;
                    // The old content shows that the text is replaced, not appended to.
                    std::string text = "old text";
                    MakeSongLine(row.Bytes(), *argument, text);
                    EXPECT_EQ(text, SongLineText(line)) << int(form) << " " << number << numbering << titleOnly;
                }
    // A number past what the argument holds is written as text.
    EXPECT_FALSE(SongLineArgument({row, 134'217'728, TSongLineForm::Filled, {}}));
    // A negative number is refused as well; one more than the limit is refused just above.
    EXPECT_FALSE(SongLineArgument({row, -1, TSongLineForm::Filled, {}}));
}

TEST(PlaylistLines, NowPlayingAndMarquee) {
    TSongRow row = Song("Yesterday");
    row.Set(scArtist, "Beatles");
    row.Set(scAlbum, "Help!");
    row.Set(scBitRate, "192");
    row.Set(scChannelMode, "Joint Stereo");
    EXPECT_EQ(NowPlayingText(row), "Beatles - Yesterday");
    EXPECT_EQ(MarqueeTextOf(row, "02:05"), "Beatles - Help! - Yesterday - 2001 - 192 kbps - 02:05 - Joint Stereo");
    row.Set(scYear, "");  // an empty year still takes its place
    EXPECT_EQ(MarqueeTextOf(row, "02:05"), "Beatles - Help! - Yesterday -  - 192 kbps - 02:05 - Joint Stereo");
    row.Set(scYear, "0000");  // only "0000" means no year
    EXPECT_EQ(MarqueeTextOf(row, "02:05"), "Beatles - Help! - Yesterday - 192 kbps - 02:05 - Joint Stereo");

    // For a CD row the length is dropped from the title and the track number is padded to two
    // digits: 7 gives "Track 07", 12 stays as it is.
    EXPECT_EQ(NowPlayingText(CdRow("7")), "CD - Track 07");
    EXPECT_EQ(NowPlayingText(CdRow("12")), "CD - Track 12");
    // The marquee keeps the title unpadded, and the length appears once although it is both in the
    // title and passed in.
    EXPECT_EQ(MarqueeTextOf(CdRow("7"), "04:12"), "CD - Track 7 - 04:12");
}

TEST(PlaylistLines, SizeText) {
    TPlist list;
    EXPECT_EQ(PlaylistSizeText(list), "0.00Mb");
    // Three titles make five rows, so row 4 exists but lies past Count and must not be added.
    Fill(list, {"a", "b", "c"});
    list.Rows[1].Set(scFileSize, "1048576");
    list.Rows[2].Set(scFileSize, "524288");
    list.Rows[3].Set(scFileSize, "junk");  // counts as 0
    list.Rows[4].Set(scFileSize, "1048576");  // past the count
    // 1048576 + 524288 + 0 = 1572864 bytes, and divided by 1048576 that is 1.50.
    EXPECT_EQ(PlaylistSizeText(list), "1.50Mb");
    SetDecimalSeparator(',');
    EXPECT_EQ(PlaylistSizeText(list), "1,50Mb");
    // The separator outlives this test, so it is put back for the tests that follow.
    SetDecimalSeparator('.');
}
