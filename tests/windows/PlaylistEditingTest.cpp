/*
 * Checks the edits of the active playlist (drops, line moves, deletes, sorts) and the hover texts
 * on a model with a fake view, without any window. A case fills the list, sets the global drag and
 * panel state where the edit reads it, calls one editing function, and then compares the rows, the
 * current line, the undo copy or the recorded view calls. Lines of the list count from 1, with 0
 * for no current track, while box selections count from 0, with -1 for none.
 */
#include "windows/PlaylistEditing.h"

#include <gtest/gtest.h>

#include "tests/windows/PlaylistFixtures.h"

using namespace playlisttest;
using Strings = std::vector<std::string>;

namespace {

Strings Numbered(const std::string& prefix, int from, int to) {
    Strings titles;
    for (int k = from; k <= to; ++k) titles.push_back(prefix + std::to_string(k));
    return titles;
}

Strings Joined(std::initializer_list<Strings> parts) {
    Strings all;
    for (const Strings& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

class PlaylistEditingTest : public ::testing::Test {
protected:
    PlaylistEditingTest() { view.model = &model; }
    // The panel tables are globals, so rows left by one test would still be there for the next.
    void TearDown() override { ResetPanelTables(); }
    TMasPLayList& list() { return model.List(); }
    TMasPLayList& undo() { return model.ActivePlaylist.Undo; }
    void UseTitles(const Strings& titles, int32_t current, int32_t state = kStatePlaying) {
        Fill(list(), titles);
        list().Current = current;
        // No line has the number -7, so a case can tell a Previous that was left alone from one
        // that was set.
        list().Previous = -7;
        list().State = state;
        model.UpdateTotalTime();
        model.SumPrevDurations();
        // Only the calls made by the edit itself are to be compared, not those of this
        // preparation.
        view.calls.clear();
    }

    // view has to stand before model: members are built in this order, and model takes view by
    // reference.
    FakeView view;
    TPlaylistModel model{view};
};

}  // namespace

// The panels' tables: the artist's songs, the album's songs and the pressed song-panel line.
struct Panels {
    Strings songs, albumSongs;
    // Counted from 1, and looked up among the album's songs if there are any, otherwise among the
    // artist's: 4 picks a4 in the table below, while 2 without album songs picks s2.
    int32_t pressed = 0;
    void Use() const {
        SongRows = Songs(songs);
        // Songs sit at rows 1 to n with a blank row on each side, so two songs need four rows.
        SongRows.resize(songs.size() + 2);
        SongCount = int32_t(songs.size());
        AlbumSongRows = Songs(albumSongs);
        AlbumSongRows.resize(albumSongs.size() + 2);
        AlbumSongCount = int32_t(albumSongs.size());
        PanelPressedLine = pressed;
    }
};

TEST_F(PlaylistEditingTest, DropAndMoveTable) {
    const Strings album = Numbered("a", 1, 12);
    const Strings artist = {"s1", "s2"};
    const Strings ten = Numbered("t", 1, 10);
    struct Case {
        const char* what;
        int32_t kind, target, source;
        Panels panels;
        int32_t current;
        Strings after;
        int32_t currentAfter;
        Strings calls;  // none: the list was left alone after the undo copy
    } cases[] = {
        {"an album's 12 songs before line 3", pkAlbums, 3, 0, {artist, album, 0}, 5,
         Joined({{"t1", "t2"}, album, Numbered("t", 3, 10)}), 17, {"fill 10 3 22", "mark Play", "time display"}},
        {"an artist's songs after the last line", pkRightArtists, 11, 4, {artist, album, 0}, 5,
         Joined({ten, artist}), 5, {"fill 10 11 12", "mark Play", "time display"}},
        {"the pressed song of the album", pkSongs, 1, 0, {artist, album, 4}, 0, Joined({{"a4"}, ten}), 0,
         {"fill 10 1 11", "mark Play", "time display"}},
        {"the pressed song of the artist", pkSongs, 2, 0, {artist, {}, 2}, 2,
         Joined({{"t1", "s2"}, Numbered("t", 2, 10)}), 3, {"fill 10 2 11", "mark Play", "time display"}},
        {"line 2 below the last line", kDragPlaylistLine, 11, 2, {}, 6,
         Joined({{"t1"}, Numbered("t", 3, 10), {"t2"}}), 5, {"fill 10 2 10", "mark Play", "time display"}},
        {"the current line 7 to line 2", kDragPlaylistLine, 2, 7, {}, 7,
         Joined({{"t1", "t7"}, Numbered("t", 2, 6), Numbered("t", 8, 10)}), 2,
         {"fill 10 2 7", "mark Play", "time display"}},
        {"line 3 onto line 8 past the current one", kDragPlaylistLine, 8, 3, {}, 5,
         Joined({{"t1", "t2"}, Numbered("t", 4, 8), {"t3", "t9", "t10"}}), 4,
         {"fill 10 3 8", "mark Play", "time display"}},
        {"onto the line it started from", kDragPlaylistLine, 4, 4, {}, 5, ten, 5, {"mark Play", "time display"}},
        {"pressed below the last line", kDragPlaylistLine, 3, -1, {}, 5, ten, 5, {}},
        {"a line that is not there", kDragPlaylistLine, 3, 11, {}, 5, ten, 5, {}},
        {"no drag source", 0, 3, 2, {artist, album, 1}, 5, ten, 5, {}},
        {"an artist panel without songs", pkLeftArtists, 3, 0, {}, 5, ten, 5, {}},
        {"an album without songs", pkAlbums, 3, 0, {artist, {}, 0}, 5, ten, 5, {}},
        {"a song panel without songs", pkSongs, 3, 0, {{}, {}, 1}, 5, ten, 5, {}},
        {"a song-panel line past its songs", pkSongs, 3, 0, {artist, {}, 3}, 5, ten, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseTitles(ten, c.current);
        // Set before every case, because even a refused drop has to clear it.
        list().RestartOnUndo = true;
        undo() = {};
        c.panels.Use();
        DragSourceKind = c.kind;
        DropOnPlaylist(model, view, c.target, c.source);
        EXPECT_EQ(Titles(list()), c.after);
        EXPECT_EQ(list().Current, c.currentAfter);
        // A drop that is carried out notes the old current line in Previous, also when the line
        // lands where it started; a refused one keeps the -7.
        EXPECT_EQ(list().Previous, c.calls.empty() ? -7 : c.current);
        EXPECT_EQ(view.calls, c.calls);
        EXPECT_EQ(Titles(undo()), ten);  // every drop takes the undo copy
        EXPECT_FALSE(list().RestartOnUndo);
        EXPECT_EQ(list().Rows[size_t(list().Count) + 1][scTitle], "");
        EXPECT_EQ(list().TotalDuration, 1000.0 * list().Count);
        EXPECT_EQ(list().PrevDuration, 1000.0 * std::max(list().Current - 1, 0));
    }
}

TEST_F(PlaylistEditingTest, MovedRowsCarryAllTheirColumnsAndAPausedTrackIsMarkedPaused) {
    UseTitles({"a", "b", "c"}, 1, kStatePaused);
    // Titles alone would look right even if a move left a column behind; this one shows whether
    // the whole row travels.
    list().Rows[3].Set(scSpare, "spare of c");
    DragSourceKind = kDragPlaylistLine;
    DropOnPlaylist(model, view, 1, 3);
    EXPECT_EQ(list().Rows[1], [] {
        TSongRow row = Song("c");
        row.Set(scSpare, "spare of c");
        return row;
    }());
    EXPECT_EQ(list().Current, 2);
    EXPECT_EQ(view.calls, (Strings{"fill 3 1 3", "mark Pause", "time display"}));
}

// Source 0 stands for an insert of n rows, which pushes the current line when it goes in at or
// above it: 5 with two rows at 5 becomes 7. Otherwise one line moves and the current number
// follows its song: with current 6, moving 2 to 6 or beyond gives 5, and moving 9 to 6 or above
// gives 7.
TEST_F(PlaylistEditingTest, AdjustCurrentIndexTable) {
    struct Case {
        int32_t current, target, source, n, after;
    } cases[] = {
        {5, 3, 0, 12, 17}, {5, 5, 0, 2, 7}, {5, 6, 0, 2, 5}, {0, 1, 0, 4, 0}, {0, 3, 0, 1, 0},  // inserts
        {7, 2, 7, 1, 2}, {2, 9, 2, 1, 9},                                                    // the current one moved
        {6, 10, 2, 1, 5}, {6, 6, 2, 1, 5}, {6, 5, 2, 1, 6}, {6, 10, 7, 1, 6},                // moved down
        {6, 1, 9, 1, 7}, {6, 6, 9, 1, 7}, {6, 7, 9, 1, 6}, {6, 1, 3, 1, 6},                  // moved up
        {0, 1, 3, 1, 0}, {0, 4, 2, 1, 0},                                                    // none current
        {4, 4, 4, 1, 4},
    };
    for (const Case& c : cases) {
        int32_t current = c.current;
        AdjustCurrentIndex(current, c.target, c.source, c.n);
        EXPECT_EQ(current, c.after) << "current " << c.current << ", target " << c.target << ", source " << c.source
                                    << ", n " << c.n;
    }
}

// The selection is a 0-based index and the current line counts from 1, so selected 2 with current
// 3 is the playing line. After b is deleted, index 1 stays selected and now holds c.
TEST_F(PlaylistEditingTest, DeleteLeavesThePlayingLineAndSelectsTheNextOne) {
    struct Case {
        int32_t selected, current;
        Strings after;
        int32_t selectedAfter;
    } cases[] = {
        {1, 3, {"a", "c", "d"}, 1},
        {3, 1, {"a", "b", "c"}, 2},       // the last line: the new last one
        {2, 3, {"a", "b", "c", "d"}, 2},  // the playing line stays
        {0, 3, {"b", "c", "d"}, -1},      // the first line: none selected
        {0, 1, {"a", "b", "c", "d"}, 0},
    };
    for (const Case& c : cases) {
        UseTitles({"a", "b", "c", "d"}, c.current);
        EXPECT_EQ(DeleteSelectedLine(model, c.selected, 4), c.selectedAfter) << "line " << c.selected;
        EXPECT_EQ(Titles(list()), c.after) << "line " << c.selected;
    }
}

TEST_F(PlaylistEditingTest, SortsFollowTheCurrentTrack) {
    auto use = [&](const Strings& titles, int32_t current) {
        UseTitles(titles, current);
        // Each row carries its starting number, which shows the new order even where titles are
        // equal.
        for (int32_t k = 1; k <= list().Count; ++k) list().Rows[size_t(k)].Set(scSpare, std::to_string(k));
    };
    auto spares = [&] {
        Strings order;
        for (int32_t k = 1; k <= list().Count; ++k) order.emplace_back(list().Rows[size_t(k)][scSpare]);
        return order;
    };

    use({"d", "b", "a", "c"}, 1);
    SortPlaylist(model, view, psTitle);
    EXPECT_EQ(Titles(list()), (Strings{"a", "b", "c", "d"}));
    EXPECT_EQ(list().Current, 4);
    EXPECT_EQ(Titles(undo()), (Strings{"d", "b", "a", "c"}));
    // The boxes are emptied first, so the old count in the fill call is 0.
    EXPECT_EQ(view.calls, (Strings{"clear boxes", "fill 0 1 4", "mark Play", "time display"}));
    EXPECT_EQ(list().PrevDuration, 3000);

    // Two equal titles come out exchanged.
    use({"same", "same"}, 2);
    SortPlaylist(model, view, psTitle);
    EXPECT_EQ(spares(), (Strings{"2", "1"}));
    EXPECT_EQ(list().Current, 1);

    // By the whole path, bytes compared: upper case before lower case.
    use({"x", "y", "z", "w"}, 0);
    const char* paths[] = {"/m/beta.mp3", "/m/Beta.mp3", "/m/alpha.mp3", "/m/Alpha.mp3"};
    for (int32_t k = 1; k <= 4; ++k) list().Rows[size_t(k)].Set(scPath, paths[k - 1]);
    SortPlaylist(model, view, psPath);
    EXPECT_EQ(spares(), (Strings{"4", "2", "3", "1"}));
    EXPECT_EQ(list().Current, 0);

    // By artist and album.
    use({"p", "q"}, 2);
    list().Rows[1].Set(scArtist, "Zed");
    list().Rows[2].Set(scAlbum, "");
    SortPlaylist(model, view, psArtist);
    EXPECT_EQ(Titles(list()), (Strings{"q", "p"}));
    SortPlaylist(model, view, psAlbum);
    EXPECT_EQ(Titles(list()), (Strings{"q", "p"}));
    EXPECT_EQ(list().Current, 1);

    use({"only"}, 1);
    SortPlaylist(model, view, psTitle);
    EXPECT_EQ(spares(), (Strings{"1"}));
}

TEST_F(PlaylistEditingTest, HintTexts) {
    TSongRow song = Song("Title", "205000");
    song.Set(scBitRate, "192");
    EXPECT_EQ(PlaylistHintText(song), "Artist of Title - Album - Title - 03:25 - 192 kbps");
    TSongRow cd{};
    cd.Set(scArtist, "CD");
    cd.Set(scGenre, "CD");
    cd.Set(scTitle, "Track 3 - 04:12");
    EXPECT_EQ(PlaylistHintText(cd), "CD - Track 3 - 04:12");

    UseTitles({"a", "b"}, 0);
    // Song leaves the bit rate empty, hence the two blanks before kbps.
    EXPECT_EQ(HoveredLineHint(list(), 2), "Artist of b - Album - b - 00:01 -  kbps");
    EXPECT_EQ(HoveredLineHint(list(), 3), "");
    EXPECT_EQ(HoveredLineHint(list(), 0x10001), "");
    EXPECT_EQ(LineUnderPoint(1, 2), 2);
    EXPECT_EQ(LineUnderPoint(2, 2), -1);
    EXPECT_EQ(LineUnderPoint(0x10001, 2), -1);
}
