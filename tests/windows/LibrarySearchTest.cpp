#include <gtest/gtest.h>

#include "tests/windows/PlaylistFixtures.h"
#include "windows/LibrarySearch.h"

using namespace playlisttest;
using Strings = std::vector<std::string>;

namespace {

Strings TitlesOf(const masTag& rows, int32_t count) {
    Strings titles;
    for (int32_t k = 1; k <= count; ++k) titles.emplace_back(rows.at(size_t(k))[scTitle]);
    return titles;
}

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) out += text;
    return out;
}

}  // namespace

TEST(FilterRows, MatchesByModeIgnoringCase) {
    const std::string x9999 = Repeated("x", 9999) + "ab";      // ab at character 10000
    const std::string x10000 = Repeated("x", 10000) + "ab";    // at 10001
    const std::string ya9999 = Repeated("я", 9999) + "ab";     // two bytes a character
    const std::string ya10000 = Repeated("я", 10000) + "ab";
    const Strings titles = {"Abba", "Gabba", "ABBA Gold", "Ария", "ария", "Ёлка", "ёлка", "Ель", x9999, x10000,
                            ya9999, ya10000};
    const masTag rows = Songs(titles);
    const int32_t count = int32_t(titles.size());
    struct Case {
        std::string pattern;
        std::string_view mode;
        Strings found;
    } cases[] = {
        {"ab", kModeStartsWith, {"Abba", "ABBA Gold"}},
        {"ab", kModeAnywhere, {"Abba", "Gabba", "ABBA Gold", x9999, ya9999}},
        {"AB", "any other word", {"Abba", "Gabba", "ABBA Gold", x9999, ya9999}},
        {"АРИ", kModeStartsWith, {"Ария", "ария"}},
        {"рия", kModeAnywhere, {"Ария", "ария"}},
        {"Ёл", kModeStartsWith, {"Ёлка", "ёлка"}},
        {"ё", kModeAnywhere, {"Ёлка", "ёлка"}},  // Е and Ё stay apart
        {"", kModeAnywhere, {}},
        {"", kModeStartsWith, {}},
        {"zz", kModeAnywhere, {}},
    };
    TLoweredColumn lowered{scTitle};
    for (const auto& c : cases) {
        for (TLoweredColumn* memo : {static_cast<TLoweredColumn*>(nullptr), &lowered}) {
            masTag out(1);
            int32_t found = -1;
            FilterRows(rows, count, scTitle, c.pattern, c.mode, out, found, memo);
            EXPECT_EQ(TitlesOf(out, found), c.found) << c.pattern << " / " << c.mode;
            EXPECT_GE(out.size(), size_t(count) + 2);
            if (found > 0) {
                EXPECT_EQ(out[1][scPath], "/music/" + c.found[0] + ".mp3");  // every column
            }
        }
    }
}

TEST(FilterRows, NarrowsItsOwnTableAndFollowsChangedRows) {
    masTag rows = Songs({"Gabba", "Other", "Abba", "Ab"});
    int32_t count = 4;
    TLoweredColumn lowered{scTitle};
    FilterRows(rows, count, scTitle, "ab", kModeAnywhere, rows, count, &lowered);
    EXPECT_EQ(TitlesOf(rows, count), (Strings{"Gabba", "Abba", "Ab"}));
    FilterRows(rows, count, scTitle, "ab", kModeStartsWith, rows, count, &lowered);
    EXPECT_EQ(TitlesOf(rows, count), (Strings{"Abba", "Ab"}));
    // The remembered lower case of a row gives way to the row's new text.
    rows[2].Set(scTitle, "Zed");
    FilterRows(rows, count, scTitle, "ab", kModeStartsWith, rows, count, &lowered);
    EXPECT_EQ(TitlesOf(rows, count), (Strings{"Abba"}));

    // Rows changing time and again: the lower case of each search is that of the texts it sees.
    masTag changing = Songs({"Ab", "Cd", "Ef"});
    for (int round = 0; round < 2000; ++round) {
        const std::string title = Repeated(round % 2 ? "AB" : "CD", 40);
        changing[1 + round % 3].Set(scTitle, title);
        masTag out(1);
        int32_t found = 0;
        FilterRows(changing, 3, scTitle, "ab", kModeStartsWith, out, found, &lowered);
        Strings expected;
        for (int k = 1; k <= 3; ++k) {
            const std::string_view text = changing[size_t(k)][scTitle];
            if (text.starts_with("A")) expected.emplace_back(text);
        }
        ASSERT_EQ(TitlesOf(out, found), expected) << round;
    }
    // A memo of another column is no memo of this one.
    masTag albums = Songs({"x"});
    albums[1].Set(scAlbum, "Ab");
    int32_t found = 0;
    FilterRows(albums, 1, scAlbum, "ab", kModeStartsWith, albums, found, &lowered);
    EXPECT_EQ(found, 1);
}

TEST(FilterRows, ArtistSideByFirstCharacter) {
    struct Case {
        std::string pattern;
        TArtistSide side;
    } cases[] = {
        {"b", TArtistSide::English},   {"Zed", TArtistSide::English}, {"[a", TArtistSide::English},
        {"`", TArtistSide::English},   {"7", TArtistSide::English},   {"б", TArtistSide::Russian},
        {"Я", TArtistSide::Russian},   {"А", TArtistSide::Russian},   {" b", TArtistSide::Neither},
        {"Ёлка", TArtistSide::Neither}, {"ё", TArtistSide::Neither},  {"@", TArtistSide::Neither},
        {"{", TArtistSide::Neither},   {"", TArtistSide::Neither},    {"é", TArtistSide::Neither},
    };
    for (const auto& c : cases) EXPECT_EQ(ArtistResultSide(c.pattern), c.side) << c.pattern;
}
