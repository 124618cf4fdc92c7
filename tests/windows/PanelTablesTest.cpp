/*
 * Checks the tables behind the panels without opening a form: rows come from small files in a
 * temporary folder or are laid straight into the shared tables, and are then looked up, collected,
 * sorted or chosen for insertion. The artist index names a song file for an artist, a song file
 * fills a table of rows, and albums are collected from SongRows. Rows count from 1, and a separate
 * count, not the table's size, says where they end. The tables are globals, so they are reset
 * before each test.
 */
#include "windows/PanelTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::WriteFileBytes;
using Strings = std::vector<std::string>;

namespace {

class PanelTablesTest : public ::testing::Test {
protected:
    // The tables outlive a test, so without the reset rows and counts of one test would show up in
    // the next.
    void SetUp() override { ResetPanelTables(); }

    // Song rows 1..n of SongRows: album, year, title and track number.
    struct Song {
        std::string album, year, title, track;
    };
    static void UseSongs(const std::vector<Song>& songs) {
        // Two rows more than songs: row 0, which is not used, and a spare one after the last. Six
        // songs make a table of 8. Assigning also drops the rows of an earlier call.
        SongRows.assign(songs.size() + 2, TSongRow{});
        for (size_t k = 0; k < songs.size(); ++k) {
            TSongRow& row = SongRows[k + 1];
            row[scAlbum] = songs[k].album;
            row[scYear] = songs[k].year;
            row[scTitle] = songs[k].title;
            row[scTrackNumber] = songs[k].track;
        }
        SongCount = int32_t(songs.size());
    }
    // Reads rows 1 to count only, so what a table holds beyond its count does not disturb a
    // comparison.
    static Strings Column(const masTag& rows, int32_t count, int column) {
        Strings values;
        for (int32_t k = 1; k <= count; ++k) values.push_back(rows[size_t(k)][size_t(column)]);
        return values;
    }

    // GoogleTest builds a new fixture for each test, so each has a folder object of its own.
    testsupport::TempDir dir;
};

TEST_F(PanelTablesTest, TheArtistIndexReadsLineByLineUpToItsEnd) {
    // Starts at 7 to show that a failed read sets the count to 0 instead of leaving the old one.
    int32_t count = 7;
    EXPECT_FALSE(ReadArtistIndex(dir / "ArtName.san", ArtistRows, count));
    EXPECT_EQ(count, 0);

    // LF-only lines, a CR LF line, a file name that leaves the folder, and ^Z ending the text.
    WriteFileBytes(dir / "ArtName.san",
                   "Abba endart Artist1.sft endafn \nCher endart ../x.sft endafn \r\nAbba endart Artist3.sft endafn \n"
                   "\x1aZappa endart Artist4.sft endafn \r\n");
    ASSERT_TRUE(ReadArtistIndex(dir / "ArtName.san", ArtistRows, ArtistCount));
    EXPECT_EQ(Column(ArtistRows, ArtistCount, 0), (Strings{"Abba", "Cher", "Abba"}));
    // A file name that leads out of the folder is dropped, but the artist's row stays. The lookup
    // of Cher below therefore finds no file.
    EXPECT_EQ(Column(ArtistRows, ArtistCount, 1), (Strings{"Artist1.sft", "", "Artist3.sft"}));
    // The last line of the exact spelling wins.
    EXPECT_EQ(FindArtistFile("Abba"), "Artist3.sft");
    // The lookup compares letter case, unlike the comparison of album names.
    EXPECT_EQ(FindArtistFile("abba"), "");
    EXPECT_EQ(FindArtistFile("Cher"), "");

    std::string many;
    for (int k = 1; k <= 1000; ++k) many += "A" + std::to_string(k) + " endart Artist" + std::to_string(k) + ".sft endafn \r\n";
    WriteFileBytes(dir / "ArtName.san", many);
    ASSERT_TRUE(ReadArtistIndex(dir / "ArtName.san", ArtistRows, ArtistCount));
    EXPECT_EQ(ArtistCount, 1000);
    // 1000 rows need at least 1002 places, with row 0 and the spare one counted.
    EXPECT_GE(ArtistRows.size(), 1002u);
    EXPECT_EQ(FindArtistFile("A1000"), "Artist1000.sft");
}

TEST_F(PanelTablesTest, ASongFileGrowsItsTableByTheCapacityRule) {
    std::string lines;
    for (int k = 1; k <= 10; ++k) {
        std::array<std::string, kSongFieldCount> fields{};
        fields[scTitle] = "Song " + std::to_string(k);
        lines += JoinSongFields(fields) + "\r\n";
    }
    WriteFileBytes(dir / "Artist1.sft", lines);
    masTag rows;
    // Row k needs k + 2 places, so three rows fit into 5 and the fourth makes the table grow to
    // 14. Row 10 needs 12 and fits without another step.
    int32_t count = 0, capacity = 5;
    LoadSongFile(rows, count, capacity, dir / "Artist1.sft");
    EXPECT_EQ(count, 10);
    EXPECT_EQ(capacity, 14);  // line 4 needed more than 5 rows: 4 + 10
    EXPECT_EQ(rows.size(), 14u);
    EXPECT_EQ(rows[10][scTitle], "Song 10");

    // A missing file empties the table by its count alone; the capacity reached before is kept.
    LoadSongFile(rows, count, capacity, dir / "missing.sft");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(capacity, 14);
}

TEST_F(PanelTablesTest, LinesThatHoldNoFieldMakeNoRow) {
    // Empty lines, a lone CR, a line without any separator word: no row. A line with a word
    // holds its fields, empty as they may be.
    const std::string nothing = "\r\n\n\r\nno words at all\r\n";
    // The line with nothing but the separator word makes a row of empty fields, while the lines
    // around it make none.
    WriteFileBytes(dir / "ArtName.san", nothing + "Abba endart Artist1.sft endafn \r\n" + nothing + " endart \r\n" +
                                            nothing + "Cher endart Artist3.sft endafn \r\n" + nothing);
    ASSERT_TRUE(ReadArtistIndex(dir / "ArtName.san", ArtistRows, ArtistCount));
    EXPECT_EQ(Column(ArtistRows, ArtistCount, 0), (Strings{"Abba", "", "Cher"}));
    EXPECT_EQ(Column(ArtistRows, ArtistCount, 1), (Strings{"Artist1.sft", "", "Artist3.sft"}));

    const auto songLine = [](const std::string& title) {
        std::array<std::string, kSongFieldCount> fields{};
        fields[scTitle] = title;
        return JoinSongFields(fields) + "\r\n";
    };
    // The second song line has a separator word but no title, so it counts as a row and shows as
    // an empty title.
    WriteFileBytes(dir / "allsong.sft", nothing + songLine("a") + nothing + "x endfln \r\n" + nothing + songLine("b"));
    masTag rows;
    int32_t count = 0, capacity = 4;
    LoadSongFile(rows, count, capacity, dir / "allsong.sft");
    EXPECT_EQ(Column(rows, count, scTitle), (Strings{"a", "", "b"}));
    EXPECT_EQ(capacity, 13);  // the third row needed more than 4 rows: 3 + 10

    // Two rows or more were there before this read, so a count of 0 shows that it was set anew.
    WriteFileBytes(dir / "allsong.sft", nothing);
    LoadSongFile(rows, count, capacity, dir / "allsong.sft");
    EXPECT_EQ(count, 0);
}

TEST_F(PanelTablesTest, TheTablesStopAtTheirMostRows) {
    std::string index, songs;
    for (int k = 1; k <= 4; ++k) {
        index += "\r\nA" + std::to_string(k) + " endart Artist" + std::to_string(k) + ".sft endafn \r\n";
        songs += "\r\nSong " + std::to_string(k) + " endart \r\n";
    }
    WriteFileBytes(dir / "ArtName.san", index);
    WriteFileBytes(dir / "Artist1.sft", songs);
    // Limits below, at and above the four rows in the files; 5 must give 4 and not an empty fifth
    // row.
    for (int32_t most : {1, 3, 4, 5}) {
        SCOPED_TRACE(most);
        ASSERT_TRUE(ReadArtistIndex(dir / "ArtName.san", ArtistRows, ArtistCount, most));
        EXPECT_EQ(ArtistCount, std::min(most, 4));
        EXPECT_EQ(ArtistRows[size_t(ArtistCount)][0], "A" + std::to_string(ArtistCount));
        // A capacity of 2 is too small for even one row, so the limit is checked together with
        // growth.
        int32_t count = 0, capacity = 2;
        LoadSongFile(SongRows, count, capacity, dir / "Artist1.sft", most);
        EXPECT_EQ(count, std::min(most, 4));
        EXPECT_EQ(SongRows[size_t(count)][scArtist], "Song " + std::to_string(count));
    }
}

TEST_F(PanelTablesTest, AFloodOfEmptyLinesTakesLittleMemory) {
    // Each file holds one row amid 2 MiB of empty lines.
    const std::function<int32_t(const fs::path&)> readers[] = {
        [](const fs::path& file) {
            masTag rows;
            int32_t count = 0;
            ReadArtistIndex(file, rows, count);
            return count;
        },
        [](const fs::path& file) {
            masTag rows;
            int32_t count = 0, capacity = 100;
            LoadSongFile(rows, count, capacity, file);
            return count;
        },
    };
    const struct {
        const char* name;
        const char* line;
        int reader;
    } files[] = {
        {"ArtName.san", "Abba endart Artist1.sft endafn \r\n", 0},
        {"Artist1.sft", "Abba endart Gold endalb \r\n", 1},
        {"allsong.sft", "Abba endart Gold endalb \r\n", 1},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const fs::path file = dir / f.name;
        const auto peakKibReading = [&] {
            // Measured in a child process because a process's peak memory never falls again: in
            // one process an earlier reading would hide a later, smaller one.
            return testsupport::PeakKibOfChild([&] {
                // A reading that finds no row throws, so a reader that gives up before the row
                // cannot pass for a thrifty one.
                if (readers[f.reader](file) < 1) throw std::runtime_error("no row");
            });
        };
        WriteFileBytes(file, f.line);
        // The same reading with the one line alone. Taking it off leaves what the empty lines
        // cost.
        const long baseline = peakKibReading();
        WriteFileBytes(file, "");
        // 524288 times two bytes is 1 MiB before the row, and 1048576 single bytes are another
        // after it: about 1.57 million empty lines in both line endings.
        testsupport::AppendRepeated(file, "\r\n", size_t(512) << 10);
        testsupport::AppendRepeated(file, f.line, 1);
        testsupport::AppendRepeated(file, "\n", size_t(1) << 20);
        const long peak = peakKibReading();
        ASSERT_GT(baseline, 0);
        ASSERT_GT(peak, 0);
        // 4 MiB over 1.57 million lines is less than 3 bytes a line, so even a tiny record kept
        // for each empty line would go over it.
        EXPECT_LT(peak - baseline, 4 * 1024) << "KiB for 2 MiB of empty lines";
    }
}

TEST_F(PanelTablesTest, AlbumsAreEqualIgnoringCaseAndKeepTheirFirstRealYear) {
    UseSongs({{"Best", "1999", "a", "1"}, {"best", "2001", "b", "2"}, {"Other", "2000", "c", "3"},
              {"Альбом", "0000", "d", "4"}, {"альбом", "2003", "e", "5"}, {"АЛЬБОМ", "2005", "f", "6"}});
    // The first spelling names the album and its first real year stays: Best keeps 1999 against
    // 2001. The year 0000 does not count as real, so 2003 replaces it, and 2005 comes too late.
    CollectAlbumRows(SongCount, false, false);
    EXPECT_EQ(Column(AlbumRows, AlbumCount, 1), (Strings{"Best", "Other", "Альбом"}));
    EXPECT_EQ(Column(AlbumRows, AlbumCount, 2), (Strings{"1999", "2000", "2003"}));

    // Setting the count to 0 is enough to empty the table, since rows past the count are not read.
    AlbumCount = 0;
    CollectAlbumRows(SongCount, true, false);
    EXPECT_EQ(Column(AlbumRows, AlbumCount, 1), (Strings{"Best", "Other", "Альбом"}));
    // Equal to Other but for case, so no row is added and the year 2000 stays.
    AddAlbumRow("OTHER", "1990");
    AddAlbumRow("New", "");
    EXPECT_EQ(Column(AlbumRows, AlbumCount, 2), (Strings{"1999", "2000", "2003", ""}));
    SortAlbumRows(2);  // years order as text, the empty one first
    EXPECT_EQ(Column(AlbumRows, AlbumCount, 1), (Strings{"New", "Best", "Other", "Альбом"}));

    // Selecting goes by the exact spelling: song b, under best, shares the album row but is not
    // among the selected songs.
    SelectAlbum("Best");
    EXPECT_EQ(ActiveAlbumName, "Best");
    EXPECT_EQ(Column(AlbumSongRows, AlbumSongCount, scTitle), (Strings{"a"}));
}

TEST_F(PanelTablesTest, TheAlbumSortMovesOnlyNameAndYear) {
    AlbumRows.assign(5, TSongRow{});
    for (int k = 1; k <= 3; ++k) {
        AlbumRows[size_t(k)][0] = "row" + std::to_string(k);
        // Gives C, B, A for rows 1 to 3, the reverse of the sorted order, so the first and last
        // rows have to change places.
        AlbumRows[size_t(k)][1] = std::string(1, char('D' - k));
        AlbumRows[size_t(k)][2] = std::to_string(k);
    }
    AlbumCount = 3;
    SortAlbumRows(1);
    EXPECT_EQ(Column(AlbumRows, 3, 1), (Strings{"A", "B", "C"}));
    EXPECT_EQ(Column(AlbumRows, 3, 2), (Strings{"3", "2", "1"}));
    // Column 0 stays with its row number while the name and year move past it.
    EXPECT_EQ(Column(AlbumRows, 3, 0), (Strings{"row1", "row2", "row3"}));
}

TEST_F(PanelTablesTest, TheExchangeSortsPassEqualKeysAsTheirPassesDo) {
    // Equal keys are exchanged too: two or three equal titles end reversed, and the tracked row
    // follows its song.
    struct Case {
        std::vector<Song> songs;
        // The row number the sort has to follow; -2 stands for no row and comes back unchanged.
        int32_t tracked;
        // With three equal titles each comparison ends in an exchange, so 1, 2, 3 becomes 3, 2, 1
        // and the row tracked at 3 ends at 1. A stable sort would fail these cases.
        Strings order;
        int32_t trackedAfter;
    } cases[] = {
        {{{"", "", "x", "1"}, {"", "", "x", "2"}}, 1, {"2", "1"}, 2},
        {{{"", "", "x", "1"}, {"", "", "x", "2"}, {"", "", "x", "3"}}, 3, {"3", "2", "1"}, 1},
        {{{"", "", "y", "1"}, {"", "", "x", "2"}, {"", "", "x", "3"}}, 1, {"3", "2", "1"}, 3},
        {{{"", "", "b", "1"}, {"", "", "a", "2"}}, -2, {"2", "1"}, -2},
    };
    for (const Case& c : cases) {
        UseSongs(c.songs);
        // A copy, because the sort writes the new row number into its argument.
        int32_t tracked = c.tracked;
        SortTrackRows(SongRows, SongCount, scTitle, tracked);
        EXPECT_EQ(Column(SongRows, SongCount, scTrackNumber), c.order);
        EXPECT_EQ(tracked, c.trackedAfter);
    }
}

TEST_F(PanelTablesTest, TrackNumbersSortAsNumbersOrAsText) {
    UseSongs({{"", "", "", "10"}, {"", "", "", "2"}, {"", "", "", "1"}, {"", "", "", "3/12"}});
    // Only a text that is a number as a whole has a value: 3/12 counts as 0 and goes before 1.
    SortTracksByNumber(SongRows, SongCount);
    EXPECT_EQ(Column(SongRows, SongCount, scTrackNumber), (Strings{"3/12", "1", "2", "10"}));  // no number: 0
    int32_t untracked = -2;
    SortTrackRows(SongRows, SongCount, scTrackNumber, untracked);
    // As text the order goes by characters, so 10 stands before 2.
    EXPECT_EQ(Column(SongRows, SongCount, scTrackNumber), (Strings{"1", "10", "2", "3/12"}));
}

TEST_F(PanelTablesTest, AnArtistIsRussianByItsFirstLetterOfEitherClass) {
    // Characters of neither class are passed over until a letter decides: the digit and the space
    // in "2 Звезды" lead to З, and Ё in Ёлка leads to л. Ё alone leaves nothing to decide by, so
    // the answer is no. A lone first byte of a two-byte UTF-8 letter gives no as well.
    struct Case {
        const char* artist;
        bool russian;
    } cases[] = {{"Abba", false}, {"Ария", true}, {"5ivesta", false}, {"2 Звезды", true}, {"123", false},
                 {"", false},     {"Ёлка", true}, {"Я", true},        {"Ё", false},       {"ёa", false},
                 {"ABBA Ария", false}, {"\xD0", false}, {"ӘA", false}};
    for (const Case& c : cases) EXPECT_EQ(IsRussianArtist(c.artist), c.russian) << c.artist;
}

TEST_F(PanelTablesTest, TheScrollMaximumRoundsTheVisibleLinesHalfToEven) {
    // The maximum is lines - visible lines + 1: 370 / 16 is 23.1, so 23 lines are visible and 30 -
    // 23 + 1 = 8. At 385 there are 24 visible and the result is 7.
    EXPECT_EQ(PanelScrollMaximum(30, 370, 16), 8);
    EXPECT_EQ(PanelScrollMaximum(30, 385, 16), 7);
    EXPECT_EQ(PanelScrollMaximum(10, 136, 16), 3);  // 8.5 lines count as 8
    EXPECT_EQ(PanelScrollMaximum(10, 152, 16), 1);  // 9.5 lines count as 10
    // Not held at 0: an empty panel with 12 visible lines gives 0 - 12 + 1 = -11, so a caller must
    // be ready for a negative maximum.
    EXPECT_EQ(PanelScrollMaximum(0, 192, 16), -11);
}

TEST_F(PanelTablesTest, PanelsInsertTheirRowsAtTheirPoint) {
    // With 5 rows and row 3 current, adding at the end gives 6 and adding after the current row
    // gives 4. An empty list with no current row gives 1, the first place.
    EXPECT_EQ(InsertionPoint(TDblClickAction::AddToEnd, 5, 3), 6);
    EXPECT_EQ(InsertionPoint(TDblClickAction::AddToEndAndPlay, 5, 3), 6);
    EXPECT_EQ(InsertionPoint(TDblClickAction::AddAfterCurrent, 5, 3), 4);
    EXPECT_EQ(InsertionPoint(TDblClickAction::AddAfterCurrentAndPlay, 0, 0), 1);

    UseSongs({{"", "", "a", ""}, {"", "", "b", ""}});
    // Compares addresses: the result points at the shared table itself, so it is good only as long
    // as that table keeps its rows.
    EXPECT_EQ(PanelInsertRows(pkLeftArtists, 0).table, &SongRows);
    EXPECT_EQ(PanelInsertRows(pkRightArtists, 0).last, 2);
    EXPECT_TRUE(PanelInsertRows(pkAlbums, 0).Empty());
    // A song stands for itself alone, so first and last are the same row, where an artist brings
    // rows up to the last one.
    const TPanelRows song = PanelInsertRows(pkSongs, 2);
    EXPECT_EQ(song.first, 2);
    EXPECT_EQ(song.last, 2);
    // Rows 0 and 3 lie just outside the two songs and must give nothing to insert.
    EXPECT_TRUE(PanelInsertRows(pkSongs, 0).Empty());
    EXPECT_TRUE(PanelInsertRows(pkSongs, 3).Empty());
    SelectAlbum("");
    // Once SelectAlbum has run, the song panel takes its rows from the selected songs and no
    // longer from SongRows.
    EXPECT_EQ(PanelInsertRows(pkSongs, 1).table, &AlbumSongRows);
}

}  // namespace
