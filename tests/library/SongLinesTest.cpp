#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "library/SongLines.h"
#include "platform/win/CodePage.h"

namespace {

using Fields = std::array<std::string, kSongFieldCount>;

Fields SampleFields() {
    return {"Abc", "Def", "Song", "1999", "Rock", "3", "192", "215000", "44100", "Joint Stereo",
            "/music/Abc/Def/03 Song.mp3", "5160000"};
}

Fields Split(std::string_view line) {
    Fields fields;
    SplitSongLineInto(line, kSongSeparators, fields);
    return fields;
}

}  // namespace

TEST(SongLines, JoinWritesEveryFieldWithItsWord) {
    EXPECT_EQ(JoinSongFields(SampleFields()),
              "Abc endart Def endalb Song endtit 1999 endyer Rock endgen 3 endtrk 192 endbit 215000 enddur "
              "44100 endsmr Joint Stereo endchm /music/Abc/Def/03 Song.mp3 endPth 5160000 endfln ");
    Fields empty;
    EXPECT_EQ(JoinSongFields(empty),
              " endart  endalb  endtit  endyer  endgen  endtrk  endbit  enddur  endsmr  endchm  endPth  endfln ");
}

TEST(SongLines, JoinThenSplitGivesTheFieldsBack) {
    std::vector<Fields> cases;
    cases.push_back(SampleFields());
    Fields noAlbum = SampleFields();
    noAlbum[scAlbum].clear();
    cases.push_back(noAlbum);
    cases.push_back(Fields{});
    Fields wide = SampleFields();
    wide[scArtist] = "Ария";
    wide[scTitle] = "  leading and trailing blanks  ";
    wide[scPath] = "/music/\xff\xfe broken bytes.mp3";
    cases.push_back(wide);
    for (const Fields& fields : cases) EXPECT_EQ(Split(JoinSongFields(fields)), fields);

    // A row's spare column never reaches the line.
    const Fields sample = SampleFields();
    TSongRow row(sample);
    row.Set(scSpare, "spare");
    EXPECT_EQ(JoinSongFields(row), JoinSongFields(sample));
}

TEST(SongLines, LineBreakingCharactersBecomeBlanks) {
    Fields fields = SampleFields();
    fields[scTitle] = std::string("a\rb\nc\x1a" "d\0e", 9);
    Fields back = Split(JoinSongFields(fields));
    EXPECT_EQ(back[scTitle], "a b c d e");
    EXPECT_EQ(back[scPath], fields[scPath]);
    // At every place of a field, short or long; other control characters stay.
    for (char breaking : {'\r', '\n', '\x1a', '\0'})
        for (size_t at = 0; at < 21; ++at) {
            std::string title(21, 'x');
            title[at] = breaking;
            title[(at + 7) % 21] = '\t';
            fields[scTitle] = title;
            std::string expected = title;
            expected[at] = ' ';
            EXPECT_EQ(Split(JoinSongFields(fields))[scTitle], expected) << at;
        }
}

TEST(SongLines, SplitFollowsTheWordsLiterally) {
    // No year and no " endyer ": the year is empty and the genre loses its first 7 characters
    // (characters, not bytes); later fields are found by their own words.
    auto withoutYear = [](std::string_view genre) {
        Fields sample = SampleFields();
        sample[scGenre] = genre;
        std::string line = JoinSongFields(sample);
        return Split(line.erase(line.find("1999 endyer "), 12));
    };
    Fields fields = withoutYear("Progressive Rock");
    EXPECT_EQ(fields[scYear], "");
    EXPECT_EQ(fields[scGenre], "sive Rock");
    EXPECT_EQ(fields[scTrackNumber], "3");
    EXPECT_EQ(fields[scFileSize], "5160000");
    EXPECT_EQ(withoutYear("Прогрессив")[scGenre], "сив");
    // A short genre: the cut eats into " endgen ", which is then missing too, and so on.
    fields = withoutYear("Pop");
    EXPECT_EQ(fields[scGenre], "");
    EXPECT_EQ(fields[scTrackNumber], "");
    EXPECT_EQ(fields[scBitRate], "92");
    EXPECT_EQ(fields[scDuration], "215000");

    // A field holding its own word is cut there and the rest goes to the next field; a later
    // word inside a field does no harm, as the field ends at its own word first.
    Fields holding = SampleFields();
    holding[scArtist] = "Abc endalb X";
    holding[scTitle] = "Song endtit X";
    fields = Split(JoinSongFields(holding));
    EXPECT_EQ(fields[scArtist], "Abc endalb X");
    EXPECT_EQ(fields[scAlbum], "Def");
    EXPECT_EQ(fields[scTitle], "Song");
    EXPECT_EQ(fields[scYear], "X endtit 1999");
    EXPECT_EQ(fields[scGenre], "Rock");

    // No word at all: twelve empty fields.
    EXPECT_EQ(Split("just some text"), Fields{});
    EXPECT_EQ(Split(""), Fields{});
}

// The split as its rule is written, word by word over what is left, against the one that finds
// every word's place in one pass and takes a well-formed line's fields between them.
std::vector<std::string> LiteralSplit(std::string_view line, std::span<const std::string_view> words) {
    std::vector<std::string> fields;
    std::string_view rest = line;
    for (std::string_view word : words) {
        const size_t at = rest.find(word);
        if (at == std::string_view::npos) {
            fields.emplace_back();
            size_t cut = 0;
            for (int c = 0; c < 7 && cut < rest.size(); ++c) Utf8Next(rest, cut);
            rest.remove_prefix(cut);
            continue;
        }
        fields.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + word.size());
    }
    return fields;
}

TEST(SongLines, SplitGivesTheLiteralRulesFieldsForAnyLine) {
    std::vector<std::string> pieces(kSongSeparators.begin(), kSongSeparators.end());
    for (const char* piece : {" end", "end", " endar", " endartX", " ", "d", "x", "Abc", "Ария", "\xff", "\r",
                              "  endart  ", " endart endalb ", " enDart ", " endPTH ", " endpth "})
        pieces.emplace_back(piece);
    std::string many;  // more places than a line's one-pass search keeps
    for (int i = 0; i < 70; ++i) many += " endart ";
    pieces.push_back(many);
    const std::array<std::string_view, 2> indexWords = {" endart ", " endafn "};
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string line;
        const bool wellFormed = round % 4 == 0;
        for (size_t k = 0, n = random() % 40; k < (wellFormed ? kSongFieldCount : n); ++k) {
            if (wellFormed) line += std::string(random() % 20, 'a' + char(k)) + std::string(kSongSeparators[k]);
            else line += pieces[random() % pieces.size()];
        }
        if (round % 7 == 0 && !line.empty()) line.erase(random() % line.size(), random() % 12);
        // Words that share a blank: all twelve stand in order, but the second is no word of the split.
        if (const size_t empty = line.find("  endalb "); wellFormed && round % 8 == 0 && empty != std::string::npos)
            line.erase(empty, 1);
        const std::vector<std::string> expected = LiteralSplit(line, kSongSeparators);
        const TSongRow row = SplitSongRow(line);
        for (size_t c = 0; c < kSongFieldCount; ++c)
            ASSERT_EQ(row[c], expected[c]) << "line \"" << line << "\" column " << c;
        ASSERT_EQ(row[scSpare], "");
        bool holds = false;
        for (std::string_view word : kSongSeparators) holds = holds || line.find(word) != std::string::npos;
        ASSERT_EQ(HoldsSongField(line), holds) << line;
        ASSERT_EQ(SplitSongLine(line, indexWords, 2), LiteralSplit(line, indexWords)) << line;
    }
}

TEST(SongLines, SplitByOtherWords) {
    EXPECT_EQ(SplitSongLine("Abba endart Artist12.sft endafn ", std::array<std::string_view, 2>{" endart ", " endafn "}, 2),
              (std::vector<std::string>{"Abba", "Artist12.sft"}));
    // More fields than words: the extra ones stay empty.
    EXPECT_EQ(SplitSongLine("a endart b", std::array<std::string_view, 1>{" endart "}, 2),
              (std::vector<std::string>{"a", ""}));
}

TEST(SongLines, NormalizeFillsTheDefaults) {
    struct Case {
        Fields scanned;
        Fields expected;
    } cases[] = {
        {{"", "", "", "", "", "", "", "", "", "", "/m/a.mp3", ""},
         {"Unknown", "Unsorted", "/m/a.mp3", "", "", "0", "0", "0", "", "", "/m/a.mp3", "0"}},
        {{"A", "B", "T", "1999", "G", "1", "128", "1000", "44100", "Mono", "/m/b.mp3", "12"},
         {"A", "B", "T", "1999", "G", "1", "128", "1000", "44100", "Mono", "/m/b.mp3", "12"}},
        {{"A", "B", "T", "0000", "", "", "", "", "", "", "/m/c.mp3", ""},
         {"A", "B", "T", "0000", "", "0", "0", "0", "", "", "/m/c.mp3", "0"}}};
    for (auto& c : cases) {
        NormalizeSongRecord(c.scanned);
        EXPECT_EQ(c.scanned, c.expected);
    }
    for (const char* year : {"19-99", "199x", " 1999", "1999 ", "１９９９"}) {
        Fields fields = SampleFields();
        fields[scYear] = year;
        NormalizeSongRecord(fields);
        EXPECT_EQ(fields[scYear], "") << year;
    }
}

TEST(SongLines, RowsFromLines) {
    masTag table(3);
    table[1].Set(scSpare, "kept");
    table[2].Set(scTitle, "untouched");
    SetSongRow(table, 1, std::vector<std::string>{"a", "b"});
    EXPECT_EQ(table[1][0], "a");
    EXPECT_EQ(table[1][1], "b");
    EXPECT_EQ(table[1][scSpare], "kept");
    SetSongRow(table, 3, std::vector<std::string>{"outside"});  // no such row: nothing happens
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table[2][scTitle], "untouched");

    // A line's row holds what the split gives, whatever the line, and an empty spare.
    for (std::string line : {JoinSongFields(SampleFields()), std::string("just some text"),
                             JoinSongFields(SampleFields()).erase(20, 12)}) {
        const TSongRow row = SplitSongRow(line);
        const Fields fields = Split(line);
        for (size_t c = 0; c < kSongFieldCount; ++c) EXPECT_EQ(row[c], fields[c]) << line << " column " << c;
        EXPECT_EQ(row[scSpare], "");
    }
}

// Enough text for several threads: each line's row, in the lines' order, and none for a line
// that holds no field.
TEST(SongLines, RowsOfALongBatchComeInTheLinesOrder) {
    std::vector<std::string> texts;
    for (int i = 0; i < 6000; ++i) {
        Fields fields = SampleFields();
        fields[scTitle] = "Title " + std::to_string(i) + std::string(size_t(i % 300), 'x');
        texts.push_back(i % 7 == 3 ? std::string(size_t(i % 5), ' ') : JoinSongFields(fields));
    }
    const std::vector<std::string_view> lines(texts.begin(), texts.end());
    std::vector<std::optional<TSongRow>> rows;
    SongRowsOf(lines, rows);
    ASSERT_EQ(rows.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(rows[i], SongRowOf(lines[i])) << "line " << i;
}

TEST(SongLines, ArtistOfALine) {
    EXPECT_EQ(SongArtist(JoinSongFields(SampleFields())), "Abc");
    EXPECT_EQ(SongArtist(" endart x"), "");
    EXPECT_EQ(SongArtist("no artist word"), "");
}
