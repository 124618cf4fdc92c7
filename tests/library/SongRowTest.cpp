/*
 * Builds song rows from lists of texts and checks that every column reads back byte for byte,
 * whatever its length or content. A copied row counts as the same as its original until one of the
 * two is changed, and a change then shows in the changed row alone. Equality goes by the texts, so
 * two rows built in different ways are equal when their columns match.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "library/SongRow.h"

namespace {

TSongFields SampleFields() {
    return {"Abc", "Def", "Song", "1999", "Rock", "3", "192", "215000", "44100", "Joint Stereo",
            "/music/Abc/Def/03 Song.mp3", "5160000", ""};
}

}  // namespace

TEST(SongRows, ColumnsComeBackAsBuilt) {
    // Lengths around the one-byte limit, empty columns between others, bytes of every value.
    const std::string nul("a\0b", 3);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"", "", "", "", "", "", "", "", "", "", "", "", "spare only"},
        {std::string(254, 'a'), std::string(255, 'b'), std::string(256, 'c'), "", nul, std::string(70000, 'x')},
        {"Abc", "", "Song", "", "", "3", "", "", "", "", "/m/a.mp3", "", ""},
        {"\xff\xfe", "Ария", std::string(1, '\0')},
    };
    for (const auto& texts : cases) {
        const TSongRow row(texts);
        for (size_t c = 0; c < kSongColumnCount; ++c)
            EXPECT_EQ(row[c], c < texts.size() ? texts[c] : "") << "case of " << texts.size() << ", column " << c;
        // An index one past the last column is allowed and reads as an empty text.
        EXPECT_EQ(row[kSongColumnCount], "");
        TSongFields fields{};
        // No case may hold more texts than there are columns, or this copy would write past the
        // array; a shorter case leaves the remaining fields empty.
        std::copy(texts.begin(), texts.end(), fields.begin());
        EXPECT_EQ(row.Fields(), fields);
        EXPECT_EQ(TSongRow(fields), row);
    }
}

TEST(SongRows, ACopyNeverSeesAnotherCopysChange) {
    TSongRow original(SampleFields());
    TSongRow copy = original;
    EXPECT_TRUE(copy.SameAs(original));
    copy.Set(scTitle, std::string(300, 't'));  // a column grows past the one-byte length
    EXPECT_FALSE(copy.SameAs(original));
    EXPECT_EQ(original[scTitle], "Song");
    EXPECT_EQ(copy[scTitle], std::string(300, 't'));
    EXPECT_EQ(copy[scPath], original[scPath]);
    EXPECT_EQ(copy[scFileSize], "5160000");

    masTag table = {TSongRow(), original, copy};
    masTag saved = table;
    table[1].Set(scArtist, "Changed");
    EXPECT_EQ(saved[1][scArtist], "Abc");
    // Only table[1] was changed, so row 2 of the saved table still counts as the same row as its
    // source.
    EXPECT_TRUE(saved[2].SameAs(table[2]));

    // Columns set from the row's own texts, several at once; a column past the last changes nothing.
    copy.Set({{scAlbum, copy[scPath]}, {scSpare, copy[scYear]}, {kSongColumnCount, "nowhere"}});
    // The new texts were read from the row being rewritten, so they must survive the rebuilding of
    // its storage.
    EXPECT_EQ(copy[scAlbum], "/music/Abc/Def/03 Song.mp3");
    EXPECT_EQ(copy[scSpare], "1999");
    EXPECT_EQ(copy[scArtist], "Abc");
}

TEST(SongRows, EqualTextsAreEqualRows) {
    TSongRow emptied(SampleFields());
    for (size_t c = 0; c < kSongColumnCount; ++c) emptied.Set(c, "");
    EXPECT_TRUE(emptied.Empty());
    EXPECT_EQ(emptied, TSongRow{});
    // A missing last column equals an empty one.
    EXPECT_EQ(TSongRow({"a", "", "b"}), TSongRow(std::vector<std::string>{"a", "", "b", ""}));
    // Both rows join to "ab", so equality has to respect where one column ends and the next
    // begins.
    EXPECT_FALSE(TSongRow({"a", "b"}) == TSongRow({"ab"}));
    EXPECT_FALSE(TSongRow({"a"}) == TSongRow({"", "a"}));
}
