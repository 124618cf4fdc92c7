/*
 * These tests check the naming and grouping rules of the library folder without running a job.
 * They cover the folder chosen by a code, the artist file names, the index lines written and split
 * again, and the runs of neighbouring songs by one artist. SongBy builds its input with
 * JoinSongFields, so ArtistRuns gets lines in the real song format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/LibraryFiles.h"
#include "library/SongLines.h"
#include "platform/win/Collation.h"

namespace {

// The other ten fields stay empty, but their words are still written, so the line splits like a
// full one.
std::string SongBy(std::string artist, std::string title) {
    std::vector<std::string> fields(kSongFieldCount);
    fields[scArtist] = std::move(artist);
    fields[scTitle] = std::move(title);
    return JoinSongFields(fields);
}

}  // namespace

TEST(LibraryFiles, FolderAndNames) {
    EXPECT_EQ(LibraryFolder("/start", "LBCD"), std::filesystem::path("/start/Library/LBCD"));
    // A code that is not known falls back to LB1 and is not joined to the path. "lb2" shows that
    // case counts, and "LB1/.." that a good beginning is not enough.
    for (const char* bad : {"LB9", "lb2", "", "../x", "LB1/.."})
        EXPECT_EQ(LibraryFolder("/start", bad), std::filesystem::path("/start/Library/LB1")) << bad;
    EXPECT_EQ(ArtistFileName(1), "Artist1.sft");
}

TEST(LibraryFiles, IndexLineRoundTrip) {
    const std::string line = ArtistIndexLine("Abc", 3);
    EXPECT_EQ(line, "Abc endart Artist3.sft endafn ");
    TArtistIndexEntry entry = SplitArtistIndexLine(ArtistIndexLine("Deep Purple", 12));
    EXPECT_EQ(entry.artist, "Deep Purple");
    EXPECT_EQ(entry.fileName, "Artist12.sft");
}

TEST(LibraryFiles, IndexLinesNamingFilesOutsideTheFolderNameNone) {
    // Only the file name is refused. The artist is still read, so a caller has to check for an
    // empty fileName.
    for (const char* name : {"../Artist1.sft", "/etc/passwd", "sub/Artist1.sft", "a\\b.sft", "..", ""}) {
        TArtistIndexEntry entry = SplitArtistIndexLine(std::string("X endart ") + name + " endafn ");
        EXPECT_EQ(entry.artist, "X");
        EXPECT_EQ(entry.fileName, "") << name;
    }
    EXPECT_TRUE(IsBareFileName("Artist7.sft"));
    // The length is given because a plain literal would end at the NUL and only "a" would be
    // tested.
    EXPECT_FALSE(IsBareFileName(std::string_view("a\0b", 3)));
}

TEST(LibraryFiles, ArtistRuns) {
    TCollator collator("root");
    EXPECT_TRUE(ArtistRuns({}, collator).empty());

    std::vector<std::string> songs = {
        SongBy("ABBA", "Waterloo"), SongBy("Abba", "SOS"), SongBy("abba", "Mamma Mia"),
        SongBy("Beatles", "Help"), SongBy("Abba", "Fernando"),  // not together: a run of its own
        SongBy("Ábba", "Accent"),                               // accents count
    };
    auto runs = ArtistRuns(songs, collator);
    // Case is ignored, so songs 0 to 2 are one run. Beatles is song 3, the second Abba starts at
    // 4, and the accented name at 5 stands alone.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].artist, "ABBA");  // spelled as the run's first song
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].count, 3u);
    EXPECT_EQ(runs[1].artist, "Beatles");
    EXPECT_EQ(runs[2].artist, "Abba");
    EXPECT_EQ(runs[2].first, 4u);
    EXPECT_EQ(runs[3].artist, "Ábba");
    EXPECT_EQ(runs[3].count, 1u);

    // A first song without an artist still begins run 1.
    runs = ArtistRuns(std::vector<std::string>{"damaged line", SongBy("A", "t")}, collator);
    // The damaged line has no " endart ", so its artist is empty and differs from "A".
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].artist, "");
}
