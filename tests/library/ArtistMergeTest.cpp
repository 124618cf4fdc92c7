#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "library/ArtistCreater.h"
#include "library/Qsort.h"
#include "platform/win/Collation.h"

namespace {

const TCollator& Root() {
    static const TCollator collator("root");
    return collator;
}

struct TMerged {
    std::vector<std::string> names;
    std::vector<std::string> artists;  // collected, in song order
    bool operator==(const TMerged&) const = default;
};

// The merge exactly as it was first written: every still-open song against every later one.
TMerged LiteralMerge(const std::vector<std::string>& songArtists, const TCollator& collator) {
    const size_t n = songArtists.size();
    std::vector<std::string> name = songArtists, open = songArtists;
    for (size_t i = 0; i + 1 < n; ++i) {
        std::string lastMatch;
        if (open[i].empty()) continue;
        for (size_t j = i + 1; j < n; ++j) {
            if (open[j].empty()) continue;
            const std::string r = SameArtistName(name[i], name[j], collator);
            if (!r.empty() && (!lastMatch.empty() || !collator.Equal(name[i], name[j]))) {
                name[j] = r;
                name[i] = r;
                lastMatch = r;
            }
            if (!r.empty()) open[j].clear();
        }
    }
    TMerged merged{name, {}};
    for (size_t i = 0; i < n; ++i)
        if (!open[i].empty()) merged.artists.push_back(name[i]);
    return merged;
}

TMerged FastMerge(const std::vector<std::string>& songArtists, const TCollator& collator) {
    std::vector<std::string_view> views(songArtists.begin(), songArtists.end());
    TArtistMerge merge(views, collator);
    for (size_t i = 0; i + 1 < songArtists.size(); ++i) merge.MergeFrom(i);
    TMerged merged;
    for (size_t i = 0; i < songArtists.size(); ++i) {
        merged.names.push_back(merge.Name(i));
        if (merge.Open(i)) merged.artists.push_back(merge.Name(i));
    }
    return merged;
}

}  // namespace

TEST(ArtistNames, NormalizeAndCompare) {
    struct Case {
        const char* name;
        const char* normal;
    };
    for (const Case& c : std::vector<Case>{{"  The  Beatles ", "The Beatles"},
                                          {"Jay-Z", "Jay Z"},
                                          {"-abc", " abc"},  // the trim comes first
                                          {"abc-", "abc "},
                                          {"a - b", "a b"},
                                          {"\ta\t\tb\t", "a\t\tb"},
                                          {"", ""}})
        EXPECT_EQ(NormalizeArtistName(c.name), c.normal) << c.name;

    struct Same {
        const char* a;
        const char* b;
        const char* same;
    };
    for (const Same& c : std::vector<Same>{{"ABBA", "Abba", "ABBA"},
                                          {"The Beatles", "the  beatles", "The Beatles"},
                                          {"Jay-Z", "Jay Z", "Jay Z"},
                                          {"Jay Z", "Jay-Z", "Jay Z"},
                                          {"JayZ", "Jay Z", ""},
                                          {"Abc-", "Abc", ""},
                                          {"Beyoncé", "Beyonce", ""},  // accents count
                                          {" ", "\t", ""}})           // both normalize to nothing
        EXPECT_EQ(SameArtistName(c.a, c.b, Root()), c.same) << c.a << " / " << c.b;
}

TEST(ArtistMerge, SpellingsOfOneArtist) {
    struct Case {
        std::vector<std::string> artists;
        std::vector<std::string> names;
        std::vector<std::string> collected;
    };
    const std::vector<Case> cases = {
        {{"The Beatles", "the  beatles", "THE BEATLES"},
         {"The Beatles", "The Beatles", "The Beatles"},
         {"The Beatles"}},
        // A case-only difference met before any other keeps its spelling; one artist all the same.
        {{"ABBA", "Abba"}, {"ABBA", "Abba"}, {"ABBA"}},
        // Once a real difference was met, later case-only ones take the agreed spelling too.
        {{"AC-DC", "AC DC", "ac dc"}, {"AC DC", "AC DC", "AC DC"}, {"AC DC"}},
        // Hyphen against blank: the blank, whichever comes first; no separator is another artist.
        {{"Jay Z", "Jay-Z", "JayZ"}, {"Jay Z", "Jay Z", "JayZ"}, {"Jay Z", "JayZ"}},
        // A trailing hyphen leaves a blank and stays apart.
        {{"Abc-", "Abc"}, {"Abc-", "Abc"}, {"Abc-", "Abc"}},
        // Empty artists merge with nothing and collect nothing.
        {{"", "X", ""}, {"", "X", ""}, {"X"}},
        // The songs of one artist need not stand together.
        {{"Kino", "Queen", "KINO", "k-i-n-o", "Queen"}, {"Kino", "Queen", "KINO", "k-i-n-o", "Queen"}, {"Kino", "Queen", "k-i-n-o"}},
    };
    for (const Case& c : cases) {
        TMerged merged = FastMerge(c.artists, Root());
        EXPECT_EQ(merged.names, c.names) << c.artists[0];
        EXPECT_EQ(merged.artists, c.collected) << c.artists[0];
        EXPECT_EQ(merged, LiteralMerge(c.artists, Root())) << c.artists[0];
    }
}

// The merge keys and buckets must give what the literal merge gives for any names, with the
// normalization applied more than once as a spelling evolves.
TEST(ArtistMerge, SameResultAsTheLiteralMergeForRandomNames) {
    const std::vector<std::string> letters = {"a", "A", "b", "é", "-", " ", "\t"};
    std::mt19937 random(20240607);
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> artists(1 + random() % 24);
        for (std::string& artist : artists)
            for (size_t length = random() % 7; length > 0; --length) artist += letters[random() % letters.size()];
        ASSERT_EQ(FastMerge(artists, Root()), LiteralMerge(artists, Root())) << "round " << round;
    }
}

TEST(SortByCollation, IgnoresCaseAndBreaksTiesByBytes) {
    std::vector<std::string> lines = {"b", "B", "a", "Ab", "ab", "é", "e", "A"};
    std::vector<std::string> expected = {"A", "a", "Ab", "ab", "B", "b", "e", "é"};
    std::mt19937 random(5);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(lines.begin(), lines.end(), random);
        std::vector<std::string> sorted = lines;
        SortByCollation(sorted, Root());
        EXPECT_EQ(sorted, expected);
    }
}
