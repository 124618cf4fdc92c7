/*
 * Checks how TID3v1 reads the 128-byte block at the end of a file, using byte strings passed
 * through ReadFixture. The bool result tells whether the file could be read and Exists() whether a
 * tag was in it, so a file can read well and still hold none. Without a tag the texts are empty
 * and the genre is 255.
 */
#include <gtest/gtest.h>

#include "tests/tags/ReadFixture.h"

using namespace tagfixtures;

TEST(ID3v1, FileShorterThanTheBlockIsNotRead) {
    TID3v1 tag;
    // 127 bytes is one short of the block, so the read itself fails, unlike a long file that
    // merely has no tag.
    EXPECT_FALSE(ReadFixture(tag, std::string(127, 'x')));
    EXPECT_FALSE(tag.ReadFromFile("/nonexistent/file.mp3"));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.GenreID(), 255);
}

TEST(ID3v1, BlockWithoutTagReadsEmpty) {
    TID3v1 tag;
    EXPECT_TRUE(ReadFixture(tag, std::string(1000, 'x')));
    EXPECT_FALSE(tag.Exists());
    EXPECT_EQ(tag.Title(), "");
    EXPECT_EQ(tag.GenreID(), 255);
    EXPECT_EQ(tag.Genre(), "");
}

TEST(ID3v1, SlotsAreTrimmedAndDecodedFromTheLegacyCodePage) {
    TID3v1 tag;
    const std::string block = Id3v1Block("Abc", "Artist  \t ", "\xC0\xEB\xFC\xE1\xEE\xEC", "2004", "", 17);
    ASSERT_TRUE(ReadFixture(tag, std::string(500, '\0') + block));
    EXPECT_TRUE(tag.Exists());
    EXPECT_EQ(tag.Title(), "Abc");
    EXPECT_EQ(tag.Artist(), "Artist");
    EXPECT_EQ(tag.Album(), "Альбом");
    EXPECT_EQ(tag.Year(), "2004");
    EXPECT_EQ(tag.Genre(), "Rock");
}

TEST(ID3v1, TrackOfVersion11AndGenreNumbers) {
    struct Case { std::string commentEnd; uint8_t genre; uint8_t track; const char* genreName; } cases[] = {
        {std::string("\0\0", 2), 17, 0, "Rock"},   // version 1.0
        {std::string(" \x05", 2), 0, 5, "Blues"},
        {std::string("\0\x07", 2), 147, 7, "Synthpop"},
        {std::string("  ", 2), 148, 0, ""},
        {std::string("ab", 2), 255, 0, ""},        // a full comment
    };
    for (const auto& c : cases) {
        TID3v1 tag;
        // The 28 filler characters and the two end characters fill the 30-byte comment. A zero or
        // space followed by a number gives the track, so 00 07 is track 7, but two spaces are
        // padding and give 0.
        const std::string comment = std::string(28, 'c') + c.commentEnd;
        ASSERT_TRUE(ReadFixture(tag, Id3v1Block("t", "a", "b", "1999", comment, c.genre)));
        EXPECT_EQ(tag.Track(), c.track) << c.commentEnd;
        EXPECT_EQ(tag.GenreID(), c.genre);
        EXPECT_EQ(tag.Genre(), c.genreName);
    }
}

TEST(ID3v1, GenreTableKeepsItsSpellings) {
    struct Case { int id; const char* name; } cases[] = {
        {0, "Blues"}, {1, "Classic Rock"}, {2, "Country"}, {40, "AlternRock"}, {67, "Psychadelic"},
        {79, "Hard Rock"}, {80, "Folk"}, {92, "Progessive Rock"}, {123, "A capella"}, {127, "Drum & Bass"},
        {144, "Trash Metal"}, {145, "Anime"}, {146, "JPop"}, {147, "Synthpop"}, {148, ""}, {-1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TID3v1::GenreName(c.id), c.name) << c.id;
    for (int id = 0; id < TID3v1::kGenreCount; ++id) EXPECT_FALSE(TID3v1::GenreName(id).empty()) << id;
}
