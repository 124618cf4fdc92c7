/*
 * Exercises the playlist model without a window: inserting, deleting, clearing, undo, totals and
 * what happens after a load. The fixture joins a model to a recording view, and each case sets the
 * list, clears the log, makes one call and compares the list, the undo copy and the logged calls.
 * Counters left by one case carry into the next unless the case sets them. The last tests cover
 * the row copying beneath the model, where overlap and table sizes matter.
 */
#include <gtest/gtest.h>

#include "tests/windows/PlaylistFixtures.h"

using namespace playlisttest;
using Strings = std::vector<std::string>;

namespace {

class PlaylistModelTest : public ::testing::Test {
protected:
    // The link back lets the view reset the position in the model's list.
    PlaylistModelTest() { view.model = &model; }
    TMasPLayList& list() { return model.List(); }
    TMasPLayList& undo() { return model.ActivePlaylist.Undo; }

    // The view is declared before the model because the model is constructed with it, and members
    // are constructed in order of declaration.
    FakeView view;
    TPlaylistModel model{view};
};

// The rule kept by each change: an empty row 0, the tracks, and at least one spare row. Two tracks
// need at least four rows. The size check is fatal because row 0 is read next.
void ExpectSoundTable(const TPlist& list) {
    ASSERT_GE(list.Rows.size(), static_cast<size_t>(list.Count) + 2);
    EXPECT_EQ(list.Rows[0], TSongRow{});
}

}  // namespace

TEST_F(PlaylistModelTest, StartsEmpty) {
    EXPECT_EQ(list().Count, 0);
    EXPECT_EQ(list().Current, 0);
    EXPECT_EQ(list().QuickPlayStage, 1);
    ExpectSoundTable(list());
}

TEST_F(PlaylistModelTest, InsertTracks) {
    struct Case {
        Strings before;
        int32_t at;
        Strings after;
    } cases[] = {
        {{}, 5, {"x", "y"}},  // into an empty list at 1..n whatever At is
        {{"a", "b"}, 3, {"a", "b", "x", "y"}},
        {{"a", "b"}, 1, {"x", "y", "a", "b"}},
        {{"a", "b", "c"}, 2, {"a", "x", "y", "b", "c"}},
        {{"a", "b"}, 0, {"x", "y", "a", "b"}},     // kept within 1..Count+1
        {{"a", "b"}, 99, {"a", "b", "x", "y"}},
    };
    // Row 1 is "w", so rows 2 to 3 are x and y; an index counted from 0 would insert the wrong
    // songs.
    const masTag source = Songs({"w", "x", "y", "z"});
    for (const auto& c : cases) {
        Fill(list(), c.before);
        list().Current = c.before.empty() ? 0 : 1;
        view.calls.clear();
        model.InsertTracks(source, 2, 3, c.at);
        EXPECT_EQ(Titles(list()), c.after) << "at " << c.at;
        EXPECT_EQ(list().Current, c.before.empty() ? 0 : 1);  // left to the callers
        // Insertion does not touch the view; redrawing is up to the caller, like the current
        // track.
        EXPECT_TRUE(view.calls.empty());
        ExpectSoundTable(list());
    }
    // The last case leaves four songs of 1000 ms, and the total was brought up to date by the
    // insertion itself.
    EXPECT_EQ(list().TotalDuration, 4000);

    // Rows of the playlist itself, and ranges that the source does not hold.
    Fill(list(), {"a", "b", "c"});
    // Source and destination are one table here, so rows 1 to 2 must still be read correctly while
    // the table grows and "c" moves from row 3 to row 5.
    model.InsertTracks(list().Rows, 1, 2, 3);
    EXPECT_EQ(Titles(list()), (Strings{"a", "b", "a", "b", "c"}));
    // Refused in turn are a start at row 0, an end at row 9 of a table whose last row is 4, and an
    // end before the start.
    model.InsertTracks(source, 0, 1, 1);
    model.InsertTracks(source, 3, 9, 1);
    model.InsertTracks(source, 3, 2, 1);
    EXPECT_EQ(list().Count, 5);
}

TEST_F(PlaylistModelTest, DeleteKeepsTheCurrentSong) {
    // Deleting before the current song moves Current from 3 to 2, and Previous keeps the old 3 so
    // that the marks can be redrawn. Deleting after it changes neither, and nothing is marked. The
    // view refills from the deleted index to the new count, then drops the last line. Lines count
    // from 0, so the fifth line is 4. Deleting track 5 gives the empty range 5 to 4.
    struct Case {
        int32_t state;
        int32_t index;
        Strings after;
        int32_t current;
        int32_t previous;
        Strings calls;
    } cases[] = {
        {kStatePaused, 1, {"b", "c", "d", "e"}, 2, 3,
         {"fill 5 1 4", "delete line 4", "mark Pause", "time display", "shrink scroll", "size text"}},
        {kStatePlaying, 2, {"a", "c", "d", "e"}, 2, 3,
         {"fill 5 2 4", "delete line 4", "mark Play", "time display", "shrink scroll", "size text"}},
        {kStatePlaying, 4, {"a", "b", "c", "e"}, 3, 0,
         {"fill 5 4 4", "delete line 4", "time display", "shrink scroll", "size text"}},
        {kStateStopped, 5, {"a", "b", "c", "d"}, 3, 0,
         {"fill 5 5 4", "delete line 4", "time display", "shrink scroll", "size text"}},
    };
    for (const auto& c : cases) {
        Fill(list(), {"a", "b", "c", "d", "e"});
        list().Current = 3;
        list().Previous = 0;
        list().State = c.state;
        // Set on purpose: the undo copy taken by a deletion must have it cleared, as a deletion
        // does not restart playback when undone.
        list().RestartOnUndo = true;
        view.calls.clear();
        model.DeletePlaylistItem(c.index);
        EXPECT_EQ(Titles(list()), c.after);
        EXPECT_EQ(list().Current, c.current);
        EXPECT_EQ(list().Previous, c.previous);
        EXPECT_EQ(view.calls, c.calls);
        EXPECT_EQ(Titles(undo()), (Strings{"a", "b", "c", "d", "e"}));
        EXPECT_FALSE(undo().RestartOnUndo);
        EXPECT_EQ(list().TotalDuration, 4000);
        // The songs before the current one: with Current 2 it is 1000, with 3 it is 2000.
        EXPECT_EQ(list().PrevDuration, (c.current - 1) * 1000.0);
        ExpectSoundTable(list());
    }
}

TEST_F(PlaylistModelTest, DeleteTheOnlyTrackAndRefusedIndexes) {
    Fill(list(), {"a"});
    model.DeletePlaylistItem(1);
    EXPECT_EQ(list().Count, 0);
    // With no track left there is nothing to refill, so the fill call is absent.
    EXPECT_EQ(view.calls, (Strings{"delete line 0", "time display", "shrink scroll", "size text"}));
    EXPECT_EQ(list().TotalText, "00:00");

    Fill(list(), {"a", "b"});
    Fill(undo(), {"old undo"});
    view.calls.clear();
    // An index outside 1 to Count must return before the undo copy is taken, or a refused call
    // would overwrite the last real one.
    for (int32_t index : {0, 3, -1}) model.DeletePlaylistItem(index);
    Fill(list(), {});
    model.DeletePlaylistItem(1);
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(Titles(undo()), (Strings{"old undo"}));
}

TEST_F(PlaylistModelTest, ClearKeepsTheEnginePlaying) {
    Fill(list(), {"a", "b"});
    list().Current = 2;
    list().State = kStatePlaying;
    list().Position = 5000;
    model.LoadedTotalText = "00:02";
    model.ClearPlaylist();
    EXPECT_EQ(list().Count, 0);
    EXPECT_EQ(list().Current, 0);
    // Even an empty playlist keeps two rows, the empty row 0 and the spare one.
    EXPECT_EQ(list().Rows.size(), 2u);
    EXPECT_EQ(list().TotalText, "00:00");
    EXPECT_EQ(model.LoadedTotalText, "00:00");
    EXPECT_EQ(Titles(undo()), (Strings{"a", "b"}));
    // No stop call appears: the list is emptied while the engine goes on with its song.
    EXPECT_EQ(view.calls, (Strings{"empty scroll", "reset position", "unmark", "uncheck repeat one",
                                   "uncheck repeat all", "uncheck quick play", "clear boxes"}));

    // Clearing an empty playlist takes no undo copy.
    Fill(undo(), {"kept"});
    model.ClearPlaylist();
    EXPECT_EQ(Titles(undo()), (Strings{"kept"}));
}

TEST_F(PlaylistModelTest, UndoSwapsAndRestoresPlayback) {
    // The first insertion into an empty playlist cannot be undone.
    model.SaveUndo();
    model.InsertTracks(Songs({"a", "b"}), 1, 2, 1);
    model.UndoPlaylist();
    EXPECT_EQ(Titles(list()), (Strings{"a", "b"}));
    EXPECT_TRUE(view.calls.empty());

    struct Case {
        bool restart;
        int32_t state;
        Strings tail;
    } cases[] = {
        {true, kStatePlaying, {"play"}},
        {true, kStatePaused, {"play paused"}},
        {true, kStateStopped, {"stop 0"}},
        {false, kStatePlaying, {"uncheck quick play", "mark Play"}},
        {false, kStatePaused, {"uncheck quick play", "mark Pause"}},
        {false, kStateStopped, {"uncheck quick play"}},
    };
    for (const auto& c : cases) {
        Fill(list(), {"a", "b", "c"});
        list().State = c.state;
        list().RestartOnUndo = c.restart;
        model.SaveUndo();
        Fill(list(), {"a", "c"});
        // Differs from the saved state in some cases, which shows that the state after the undo
        // comes from the copy.
        list().State = kStatePlaying;
        view.calls.clear();
        model.UndoPlaylist();
        EXPECT_EQ(Titles(list()), (Strings{"a", "b", "c"}));
        EXPECT_EQ(list().State, c.state);
        Strings expected{"clear boxes", "scroll to top", "fill 0 1 3"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(view.calls, expected);
    }

    // A second undo restores the state before the first.
    model.UndoPlaylist();
    EXPECT_EQ(Titles(list()), (Strings{"a", "c"}));
    model.UndoPlaylist();
    EXPECT_EQ(Titles(list()), (Strings{"a", "b", "c"}));
}

TEST_F(PlaylistModelTest, UndoCopyFollowsPlayback) {
    struct Case {
        int32_t undoCount, undoCurrent, listCount, listCurrent;
        bool restart;
        int32_t expected;
    } cases[] = {
        {5, 2, 5, 3, false, 3},   // same count, moved forward
        {5, 4, 5, 3, false, 2},   // same count, not greater: one less
        {5, 0, 5, 0, false, 0},   // never below 0
        {5, 2, 6, 1, false, 3},   // counts differ: one more
        {5, 5, 6, 1, false, 5},   // never beyond the copy's tracks
        {5, 2, 5, 4, true, 2},    // a copy that restarts playback stays
    };
    for (const auto& c : cases) {
        undo().Count = c.undoCount;
        undo().Current = c.undoCurrent;
        undo().RestartOnUndo = c.restart;
        list().Count = c.listCount;
        list().Current = c.listCurrent;
        model.UndoFollowsPlayback();
        EXPECT_EQ(undo().Current, c.expected);
    }
}

TEST_F(PlaylistModelTest, Totals) {
    Fill(list(), {"a", "b", "c", "d", "e"});
    list().Rows[1].Set(scDuration, "1000");
    list().Rows[2].Set(scDuration, "");
    // A leading number is not taken from the text: reading 12 here would make the total 63512.
    list().Rows[3].Set(scDuration, "12 s");  // not a number: counts as 0
    list().Rows[4].Set(scDuration, "2500");
    list().Rows[5].Set(scDuration, "60000");
    list().Current = 5;
    model.UpdateTotalTime();
    model.SumPrevDurations();
    EXPECT_EQ(list().TotalDuration, 63500);
    // 63.5 seconds are rounded up to 64, not cut to 63.
    EXPECT_EQ(list().TotalText, "01:04");
    // Rows 1 to 4 add 1000 + 0 + 0 + 2500; the current track itself is not included.
    EXPECT_EQ(list().PrevDuration, 3500);
    list().Current = 1;
    model.SumPrevDurations();
    EXPECT_EQ(list().PrevDuration, 0);

    for (int k = 1; k <= 5; ++k) list().Rows[static_cast<size_t>(k)].Set(scDuration, "");
    model.UpdateTotalTime();
    EXPECT_EQ(list().TotalDuration, 0);
    EXPECT_EQ(list().TotalText, "00:00");
}

TEST_F(PlaylistModelTest, AfterPlaylistLoad) {
    // When the option is on and the state is not stopped, a missing current track becomes 1 if
    // there are tracks, and playback starts. A paused state also gives plain "play", not "play
    // paused". With the option off, nothing is changed or played.
    struct Case {
        bool option;
        int32_t state, count, current;
        int32_t expectedCurrent;
        bool plays;
    } cases[] = {
        {true, kStatePaused, 3, 0, 1, true},  // saved while paused: plays
        {true, kStatePlaying, 3, 2, 2, true},
        {true, kStateStopped, 3, 2, 2, false},
        {true, kStatePlaying, 0, 0, 0, true},  // nothing current: the transport plays nothing
        {false, kStatePlaying, 3, 2, 2, false},
    };
    for (const auto& c : cases) {
        Strings titles(static_cast<size_t>(c.count), "t");
        Fill(list(), titles);
        list().State = c.state;
        list().Current = c.current;
        view.playsSong = c.option;
        view.calls.clear();
        model.AfterPlaylistLoad();
        EXPECT_EQ(list().Current, c.expectedCurrent);
        EXPECT_EQ(view.calls, c.plays ? Strings{"play"} : Strings{});
        // Three songs of 1000 ms make 00:03, and the text is set even when nothing plays.
        EXPECT_EQ(model.LoadedTotalText, c.count ? "00:03" : "00:00");
    }
}

TEST(PlaylistRows, CopyRowsWithinOneTable) {
    masTag rows = Songs({"a", "b", "c", "d", ""});
    // The ranges overlap, so the order matters: going forwards, row 1 would be copied over row 2
    // before row 2 was read, and rows 1 to 4 would all become "a".
    CopyRows(rows, rows, 3, 4, 3, -1);  // rows 1..3 down by one, from the last backwards
    std::vector<std::string> titles;
    for (size_t k = 1; k < rows.size(); ++k) titles.emplace_back(rows[k][scTitle]);
    EXPECT_EQ(titles, (Strings{"a", "a", "b", "c", ""}));
    // The table has rows 0 to 5, so row 9 is caught by a bounds check and not written or read
    // blindly.
    EXPECT_THROW(CopyRow(rows, rows, 1, 9), std::out_of_range);
}

TEST(PlaylistRows, CopyPlayMasivSizesBothHalves) {
    TPlayMasiv source;
    Fill(source.List, {"a", "b", "c"});
    // The source is far larger than its count, yet the copy is sized by Count + 3: 6 rows for
    // three tracks, and 4 for the undo half with one.
    source.List.Rows.resize(50);
    Fill(source.Undo, {"u"});
    // A plain field beside the rows, to show that the copy carries more than the table.
    source.List.MarkA = 7;
    TPlayMasiv dest;
    CopyPlayMasiv(dest, source);
    EXPECT_EQ(dest.List.Rows.size(), 6u);
    EXPECT_EQ(dest.Undo.Rows.size(), 4u);
    EXPECT_EQ(Titles(dest.List), (Strings{"a", "b", "c"}));
    EXPECT_EQ(Titles(dest.Undo), (Strings{"u"}));
    EXPECT_EQ(dest.List.MarkA, 7);
}
