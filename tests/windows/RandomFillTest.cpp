/*
 * Checks the random playlist fill from its parts up to the whole: the generator, the distinct
 * draws, the size of a share, the choice of rows by alphabet and the captions, then whole fills of
 * a playlist model. The fixture ties the model to a view that logs its calls and sets the shared
 * FillSeedSource to a fixed seed, so the order of a fill can be written down as an expected value.
 * Song tables count from 1, with a blank row at index 0. Undo is checked along with the fills,
 * since a shuffle keeps the old playlist there.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "tests/windows/PlaylistFixtures.h"
#include "windows/RandomFill.h"

using namespace playlisttest;
using Strings = std::vector<std::string>;
using Numbers = std::vector<int32_t>;

namespace {

Strings Sorted(Strings texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Row 0 is blank, so the name at artists[k] lands in row k + 1 under the title "t" and that row's
// number. A title thus tells its row.
masTag SongsBy(const Strings& artists) {
    masTag rows(1);
    for (size_t k = 0; k < artists.size(); ++k) {
        rows.push_back(Song("t" + std::to_string(k + 1)));
        rows.back().Set(scArtist, artists[k]);
    }
    return rows;
}

Strings Numbered(const std::string& stem, int n) {
    Strings texts;
    for (int k = 1; k <= n; ++k) texts.push_back(stem + std::to_string(k));
    return texts;
}

class RandomFillTest : public ::testing::Test {
protected:
    RandomFillTest() {
        view.model = &model;
        FillSeedSource = [] { return 12345u; };
    }
    // FillSeedSource is global, so the clock has to be put back or later tests would go on with
    // the fixed seed.
    ~RandomFillTest() override { FillSeedSource = ClockSeed; }

    TMasPLayList& list() { return model.List(); }
    TMasPLayList& undo() { return model.ActivePlaylist.Undo; }

    // The shuffle button over a library of these songs.
    void Shuffle(TShuffleSource source, const masTag* library = nullptr) {
        TShuffleInputs in = inputs;
        // A null library stands for a missing all-songs file: two blank rows and a count of 0.
        // Otherwise the count leaves out the blank row 0, so a table of 11 rows gives 10 songs.
        in.ReadLibrary = [library](masTag& rows, int32_t& count) {
            rows = library ? *library : masTag(2);
            count = library ? int32_t(library->size()) - 1 : 0;
        };
        view.calls.clear();
        ShuffleFill(model, view, source, shares, in);
    }

    FakeView view;
    // Takes a reference to view, which is declared first and so is built before the model and
    // destroyed after it.
    TPlaylistModel model{view};
    std::array<double, kShareCount> shares{1, 1, 1, 1, 1};
    TShuffleInputs inputs;
};

}  // namespace

TEST(RandomSource, PartsGenerator) {
    TRandomSource random(1);
    // The seed becomes 1 x 134775813 + 1 = 134775814 and the draw is the seed x 100 / 2^32 = 3.1,
    // cut to 3.
    EXPECT_EQ(random.Draw(100), 3u);
    EXPECT_EQ(random.Seed(), 134775814u);
    const Numbers expected = {86, 20, 27, 67, 31, 16, 37};
    for (int32_t value : expected) EXPECT_EQ(random.Draw(100), uint32_t(value));
    TRandomSource wrapping(0xFFFFFFFF);
    wrapping.Draw(1);
    EXPECT_EQ(wrapping.Seed(), 4160191484u);  // modulo 2^32
    // The seed is now 866343917; scaled by 2^32 - 1 it gives one less, which needs the product in
    // 64 bits.
    EXPECT_EQ(wrapping.Draw(0xFFFFFFFF), 866343916u);
}

TEST(RandomSource, DistinctDrawsInDrawOrder) {
    TRandomSource random(12345);  // draws 3 2 0 5 6 3 4 0 0 9 ...
    // Each number is a draw plus 1, and a draw that came before is skipped: 3 2 0 5 gives 4 3 1 6,
    // and in the longer run 6 3 4 adds 7 and 5 but no second 4. Asking for fewer numbers gives the
    // beginning of the longer run.
    EXPECT_EQ(DrawDistinct(random, 10, 4), (Numbers{4, 3, 1, 6}));
    TRandomSource again(12345);
    const Numbers all = DrawDistinct(again, 10, 10);
    EXPECT_EQ(all, (Numbers{4, 3, 1, 6, 7, 5, 10, 8, 9, 2}));
    TRandomSource large(99);
    Numbers permutation = DrawDistinct(large, 5000, 5000);
    std::sort(permutation.begin(), permutation.end());
    Numbers identity(5000);
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_EQ(permutation, identity);
}

TEST(RandomSource, Takes) {
    // The take is rounded up, 10 x 0.25 = 2.5 to 3, so a tiny share still gives one track, and it
    // stays between 0 and the count. As a double 100 x 0.07 comes out just above 7, where a bare
    // ceiling would give 8.
    struct Case {
        int32_t count;
        double share;
        int32_t take;
    } cases[] = {
        {100, 0.07, 7}, {10, 0.25, 3}, {8, 0.25, 2}, {3, 0.001, 1}, {50000, 1, 50000},
        {10, 1.5, 10},  {10, 0, 0},    {0, 0.5, 0},  {10, -0.2, 0}, {1000, 0.123, 123},
    };
    for (const auto& c : cases) EXPECT_EQ(TakeOf(c.count, c.share), c.take) << c.count << " x " << c.share;
}

TEST(RandomSource, AlphabetOfArtists) {
    const masTag rows = SongsBy({"Abba", "Ария", "DJ Грув", "123", "Ёлка", "ЁЁ ё", "", "5ivesta", "Ё-1"});
    // The letter Ё does not count as Russian by itself: Ёлка is chosen for its other letters,
    // while rows 6 and 9 are not. DJ Грув is in both alphabets, and digits alone or an empty name
    // in neither.
    EXPECT_EQ(SelectByAlphabet(rows, TAlphabet::Rus, 9), (Numbers{2, 3, 5}));
    EXPECT_EQ(SelectByAlphabet(rows, TAlphabet::Eng, 9), (Numbers{1, 3, 8}));
    // The last argument limits the rows looked at, not the rows found: DJ Грув in row 3 is out of
    // reach.
    EXPECT_EQ(SelectByAlphabet(rows, TAlphabet::Eng, 2), (Numbers{1}));
}

TEST(RandomSource, CaptionsKeepTheirName) {
    struct Case {
        std::string caption, share, shown;
    } cases[] = {
        {"From librury", "25", "From librury (25%)"},
        {"From librury (25%)", "30", "From librury (30%)"},
        {"Form active Album (0%)", "0.5", "Form active Album (0.5%)"},
        {"Из библиотеки", "7", "Из библиотеки (7%)"},
        {"", "1", " (1%)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ShuffleCaption(c.caption, c.share), c.shown);
    EXPECT_EQ(ShuffleCaption(ShuffleCaption("From librury", "25"), "25"), "From librury (25%)");
}

TEST_F(RandomFillTest, FillsAndPlaysFromTheFirstTrack) {
    const masTag songs = Songs(Numbered("s", 10));
    FillRandom(model, view, songs, 10, 4);
    // The fixed seed is the 12345 of the distinct draws above, so the rows are 4, 3, 1 and 6
    // again.
    EXPECT_EQ(Titles(list()), (Strings{"s4", "s3", "s1", "s6"}));
    EXPECT_EQ(list().Count, 4);
    EXPECT_EQ(list().Current, 1);
    EXPECT_EQ(list().TotalDuration, 4000);
    EXPECT_EQ(list().Rows[1], songs[4]);  // all columns
    EXPECT_EQ(view.calls, (Strings{"uncheck quick play", "reset position", "clear boxes", "fill 0 1 4", "play",
                                   "scroll to top"}));
    // A table given up gives the same fill, its rows moved.
    for (int32_t take : {4, 10}) {
        masTag given = songs;
        FillRandom(model, view, std::move(given), 10, take);
        const Strings order = {"s4", "s3", "s1", "s6", "s7", "s5", "s10", "s8", "s9", "s2"};
        EXPECT_EQ(Titles(list()), Strings(order.begin(), order.begin() + take));
        // The tracks lie between two blank rows, so the table is two longer than the take.
        ASSERT_EQ(list().Rows.size(), size_t(take) + 2);
        EXPECT_EQ(list().Rows[0], TSongRow{});
        EXPECT_EQ(list().Rows[size_t(take) + 1], TSongRow{});
    }
    const masTag many = Songs(Numbered("m", 500));
    for (int32_t take : {137, 500}) {
        FillRandom(model, view, many, 500, take);
        const Strings copied = Titles(list());
        FillRandom(model, view, masTag(many), 500, take);
        EXPECT_EQ(Titles(list()), copied);
    }
    // Puts four tracks back, so the count below shows that the two refused takes left the list
    // alone.
    FillRandom(model, view, songs, 10, 4);
    // Takes outside 1..count fill nothing.
    view.calls.clear();
    FillRandom(model, view, songs, 10, 0);
    FillRandom(model, view, songs, 10, 11);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(list().Count, 4);
}

TEST_F(RandomFillTest, PlaylistInANewOrder) {
    Fill(list(), Numbered("p", 12));
    list().Current = 5;
    list().State = kStatePlaying;
    Shuffle(TShuffleSource::Playlist);
    EXPECT_EQ(Sorted(Titles(list())), Sorted(Numbered("p", 12)));
    // Certain because the seed is fixed; a free one could draw the old order.
    EXPECT_NE(Titles(list()), Numbered("p", 12));
    EXPECT_EQ(list().Current, 1);
    EXPECT_GE(list().Rows.size(), 14u);
    // The undo copy is the old playlist and restarts its playback.
    EXPECT_EQ(Titles(undo()), Numbered("p", 12));
    EXPECT_TRUE(undo().RestartOnUndo);
    view.calls.clear();
    model.UndoPlaylist();
    EXPECT_EQ(Titles(list()), Numbered("p", 12));
    EXPECT_EQ(list().Current, 5);
    EXPECT_EQ(view.calls.back(), "play");
}

TEST_F(RandomFillTest, LibrarySharesAndAlphabets) {
    const masTag library = SongsBy({"Abba", "Ария", "DJ Грув", "123", "Ёлка", "Sting", "Ёё", "Beatles", "Zz", "Ян"});
    const Strings english = {"t1", "t3", "t6", "t8", "t9"};
    // Index 0 is the library's share, 1 the Russian, 2 the English, 3 the artist's and 4 the
    // album's.
    shares = {0.25, 1, 0.5, 1, 1};
    Shuffle(TShuffleSource::Library, &library);
    EXPECT_EQ(list().Count, 3);  // Ceil(2.5)
    Shuffle(TShuffleSource::Rus, &library);
    // Ёё in row 7 is left out, and t10 sorts before t2 as text.
    EXPECT_EQ(Sorted(Titles(list())), (Strings{"t10", "t2", "t3", "t5"}));
    Shuffle(TShuffleSource::Eng, &library);
    EXPECT_EQ(list().Count, 3);  // Ceil(5 x 0.5)
    for (const auto& title : Titles(list())) EXPECT_NE(std::find(english.begin(), english.end(), title), english.end());
    Shuffle(TShuffleSource::Library100, &library);
    EXPECT_EQ(list().Count, 10);
    // The sources ending in 100 pass over the shares: all five English rows come although
    // shares[2] is 0.5.
    Shuffle(TShuffleSource::Eng100, &library);
    EXPECT_EQ(Sorted(Titles(list())), english);
    Shuffle(TShuffleSource::Rus100, &library);
    EXPECT_EQ(list().Count, 4);
    // A share above 1 counts as 1 and stays so.
    shares[0] = 2.5;
    Shuffle(TShuffleSource::Library, &library);
    EXPECT_EQ(list().Count, 10);
    // ShuffleFill writes the limited share back into the caller's array.
    EXPECT_EQ(shares[0], 1);
}

TEST_F(RandomFillTest, ActiveArtistAndAlbum) {
    const masTag artistSongs = Songs(Numbered("a", 9));
    const masTag albumSongs = Songs(Numbered("b", 7));
    // The first member is replaced inside Shuffle; the flag at the end says that an artist line is
    // selected.
    inputs = {nullptr, &artistSongs, 9, &albumSongs, 7, true};
    shares = {1, 1, 1, 0.5, 1};
    Shuffle(TShuffleSource::ActiveAlbum);
    EXPECT_EQ(Sorted(Titles(list())), Sorted(Numbered("b", 7)));
    Shuffle(TShuffleSource::ActiveArtist);
    EXPECT_EQ(list().Count, 5);  // Ceil(4.5)
    shares[4] = 0.3;
    Shuffle(TShuffleSource::ActiveAlbum);
    EXPECT_EQ(list().Count, 3);  // Ceil(2.1)
}

TEST_F(RandomFillTest, SourcesWithoutRowsChangeNothing) {
    // Both the list and its undo copy hold something, so a shuffle that replaced the undo copy
    // before finding that it has no rows would show.
    Fill(list(), {"x", "y"});
    Fill(undo(), {"old"});
    const masTag latin = SongsBy({"Abba", "Sting", "123"});
    const masTag none(1);
    const masTag songs = Songs(Numbered("a", 3));
    struct Case {
        const char* what;
        TShuffleSource source;
        const masTag* library;
        TShuffleInputs inputs;
        std::array<double, kShareCount> shares;
    } cases[] = {
        {"no item checked", TShuffleSource::None, &latin, {}, {1, 1, 1, 1, 1}},
        {"no all-songs file", TShuffleSource::Library100, nullptr, {}, {1, 1, 1, 1, 1}},
        {"an empty library", TShuffleSource::Library, &none, {}, {1, 1, 1, 1, 1}},
        {"no Russian artist", TShuffleSource::Rus100, &latin, {}, {1, 1, 1, 1, 1}},
        {"share 0", TShuffleSource::Library, &latin, {}, {0, 1, 1, 1, 1}},
        {"share 0 of an alphabet", TShuffleSource::Eng, &latin, {}, {1, 1, 0, 1, 1}},
        {"no artist line selected", TShuffleSource::ActiveArtist, &latin, {nullptr, &songs, 3, &songs, 3, false}, {1, 1, 1, 1, 1}},
        {"no artist songs", TShuffleSource::ActiveArtist, &latin, {nullptr, &songs, 0, &songs, 3, true}, {1, 1, 1, 1, 1}},
        {"no album songs", TShuffleSource::ActiveAlbum, &latin, {nullptr, &songs, 3, &songs, 0, true}, {1, 1, 1, 1, 1}},
        {"album share 0", TShuffleSource::ActiveAlbum, &latin, {nullptr, &songs, 3, &songs, 3, true}, {1, 1, 1, 1, 0}},
    };
    for (const auto& c : cases) {
        inputs = c.inputs;
        shares = c.shares;
        Shuffle(c.source, c.library);
        EXPECT_EQ(Titles(list()), (Strings{"x", "y"})) << c.what;
        EXPECT_EQ(Titles(undo()), (Strings{"old"})) << c.what;
        EXPECT_TRUE(view.calls.empty()) << c.what;
    }
    // An empty playlist shuffled stays empty.
    model.ClearPlaylist();
    // Filled again so the check does not rest on what ClearPlaylist left in the undo copy.
    Fill(undo(), {"old"});
    Shuffle(TShuffleSource::Playlist);
    EXPECT_EQ(list().Count, 0);
    EXPECT_EQ(Titles(undo()), (Strings{"old"}));
}

TEST_F(RandomFillTest, UndoAfterFills) {
    const masTag library = Songs(Numbered("s", 1000));
    // A full playlist: undo brings it back with its playback.
    Fill(list(), {"x", "y", "z"});
    list().Current = 2;
    list().State = kStatePaused;
    Shuffle(TShuffleSource::Library100, &library);
    EXPECT_EQ(list().Count, 1000);
    EXPECT_GE(list().Rows.size(), 1002u);
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "uncheck quick play"), view.calls.end());
    view.calls.clear();
    model.UndoPlaylist();
    EXPECT_EQ(Titles(list()), (Strings{"x", "y", "z"}));
    EXPECT_EQ(view.calls.back(), "play paused");
    // An empty playlist: its empty copy replaces the older one, so undo keeps the fill.
    model.ClearPlaylist();
    EXPECT_EQ(Titles(undo()), (Strings{"x", "y", "z"}));
    shares[0] = 0.01;
    Shuffle(TShuffleSource::Library, &library);
    EXPECT_EQ(list().Count, 10);
    EXPECT_EQ(undo().Count, 0);
    // With an empty undo copy there is nothing to bring back, so the fill stays.
    model.UndoPlaylist();
    EXPECT_EQ(list().Count, 10);
}
