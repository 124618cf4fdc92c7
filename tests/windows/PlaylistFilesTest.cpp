/*
 * Writes playlists to real files in a temporary folder, reads them back, and drives the model's
 * load and save commands over a fake view. A playlist file has a magic line, a marker line, the
 * current track, the play state and the position in whole seconds, then the song lines; no line
 * holds a count, so the number of tracks comes from the songs read. The reader first decides
 * whether the file is a playlist with content; once it has taken the file, it reports damage
 * further down but keeps what it could read. The model tests add slots, tabs and undo to this.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "platform/win/AtomicFile.h"
#include "platform/win/TextFile.h"
#include "tests/support/TestSupport.h"
#include "tests/windows/PlaylistFixtures.h"
#include "windows/PlaylistEditing.h"
#include "windows/PlaylistFiles.h"
#include "windows/RandomFill.h"

using namespace playlisttest;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;
using Strings = std::vector<std::string>;

namespace {

const std::string kMagic(kPlaylistMagic);

std::string Lines(const Strings& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

std::string SongLine(const std::string& title) { return JoinSongFields(Song(title)); }

class PlaylistFileTest : public ::testing::Test {
protected:
    // The hook outlives the fixture, so a test that stops early must not leave failing saves to
    // the next one.
    void TearDown() override { SetReplaceFaultHook(nullptr); }

    // Reads text as a playlist file into list; answers whether it was taken.
    bool Read(const std::string& text, int32_t maxTracks = kMaxPlaylistTracks) {
        WriteFileBytes(file, text);
        // damaged is not reset along with this: the reader has to write it on every call, or a
        // value left from the read before shows up in the checks.
        accepted = false;
        return ReadPlaylistFile(file, list, [this] { accepted = true; }, &damaged, maxTracks);
    }
    void Save(const TPlist& from) {
        TPlayMasiv slot;
        // Only the TPlist part is copied; whatever the slot's list has beyond it keeps its
        // starting value.
        static_cast<TPlist&>(slot.List) = from;
        SavePlaylistFile(slot, file);
    }

    TempDir dir;
    std::filesystem::path file = dir / "list.spl";
    TPlist list;
    bool accepted = false;
    bool damaged = false;
};

}  // namespace

TEST_F(PlaylistFileTest, EmptyPlaylistIsTwoLines) {
    Save(TPlist{});
    EXPECT_EQ(ReadFileBytes(file), kMagic + "\r\nEmptyPlayList\r\n");
}

TEST_F(PlaylistFileTest, WrittenLineByLine) {
    TPlist from;
    Fill(from, {"One", "Two"});
    from.Current = 2;
    from.State = kStatePaused;
    from.Position = 61250;
    // The read below has to give a row equal to a plain Song("One"), which it could not if this
    // column reached the file.
    from.Rows[1][scSpare] = "never written";
    Save(from);
    EXPECT_EQ(ReadFileBytes(file), Lines({kMagic, "NoEmptyPlayList", "2", "2", "61", SongLine("One"), SongLine("Two")}));

    ASSERT_TRUE(Read(ReadFileBytes(file)));
    EXPECT_TRUE(accepted);
    EXPECT_EQ(Titles(list), (Strings{"One", "Two"}));
    EXPECT_EQ(list.Rows[1], Song("One"));
    EXPECT_EQ(list.Current, 2);
    EXPECT_EQ(list.State, kStatePaused);
    EXPECT_EQ(list.Position, 61000);  // whole seconds only
    EXPECT_GE(list.Rows.size(), 4u);
}

// 125500 ms is 125.5 s and goes up to the even 126, while 124500 ms goes down to the even 124; 999
// ms is simply nearest to 1.
TEST_F(PlaylistFileTest, PositionRoundsHalvesToEven) {
    struct Case {
        int32_t ms;
        const char* line;
    } cases[] = {{125400, "125"}, {125500, "126"}, {124500, "124"}, {999, "1"}, {0, "0"}};
    for (const auto& c : cases) {
        TPlist from;
        Fill(from, {"a"});
        from.Position = c.ms;
        Save(from);
        std::vector<std::string> lines = SplitTextLines(ReadFileBytes(file));
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(lines[4], c.line) << c.ms;
    }
    ASSERT_TRUE(Read(Lines({kMagic, "NoEmptyPlayList", "1", "0", "125", SongLine("a")})));
    EXPECT_EQ(list.Position, 125000);
}

TEST_F(PlaylistFileTest, ForeignOrEmptyFilesChangeNothing) {
    const std::string body = Lines({"1", "1", "5", SongLine("new")});
    const std::string texts[] = {
        "",
        Lines({kMagic + " ", "NoEmptyPlayList"}) + body,  // a trailing blank
        Lines({"sorvekplaylistfile&$$$!@@#!(&*&#^@%%@", "NoEmptyPlayList"}) + body,
        Lines({"", "NoEmptyPlayList"}) + body,
        Lines({kMagic, "EmptyPlayList"}) + body,
    };
    for (const auto& text : texts) {
        Fill(list, {"old"});
        list.Current = 1;
        EXPECT_FALSE(Read(text));
        EXPECT_FALSE(accepted);
        EXPECT_EQ(Titles(list), (Strings{"old"}));
        EXPECT_EQ(list.Current, 1);
        // text refers into the array, so its address tells which entry it is; the fifth is a valid
        // file that holds no tracks.
        EXPECT_EQ(damaged, &text != &texts[4]);  // all but the empty marker
    }
    // A file that is not there is refused like a foreign one, but it does not count as damaged.
    EXPECT_FALSE(ReadPlaylistFile(dir / "missing.spl", list, nullptr, &damaged));
    EXPECT_FALSE(damaged);
    EXPECT_EQ(Titles(list), (Strings{"old"}));
}

// Once the file is taken, the old track and the old current line are gone, so a bad number leaves
// both count and current at 0, even if the current line had been read: 1, 2 and an empty position
// keep state 2 but no track. Current 3 with only two songs points past them and reads as 0,
// without counting as damage.
TEST_F(PlaylistFileTest, HeaderLines) {
    struct Case {
        Strings lines;
        int32_t count, current, state, position;
        bool damaged = false;
    } cases[] = {
        // Cut after line 5: no tracks, and no current track beyond them.
        {{kMagic, "NoEmptyPlayList", "2", "1", "30"}, 0, 0, 1, 30000},
        {{kMagic, "NoEmptyPlayList", "0", "2", "30"}, 0, 0, 2, 30000},
        // Any second line but the empty marker means tracks follow.
        {{kMagic, "whatever", "1", "1", "7", SongLine("a")}, 1, 1, 1, 7000, true},
        // A bad number ends the reading; what was read before it stays.
        {{kMagic, "NoEmptyPlayList", "five", "1", "30", SongLine("a")}, 0, 0, 9, 99000, true},
        {{kMagic, "NoEmptyPlayList", "0", "one", "30", SongLine("a")}, 0, 0, 9, 99000, true},
        {{kMagic, "NoEmptyPlayList", "1", "2", "", SongLine("a")}, 0, 0, 2, 99000, true},
        {{kMagic}, 0, 0, 9, 99000, true},
        // Out of range values read as 0.
        {{kMagic, "NoEmptyPlayList", "3", "1", "5", SongLine("a"), SongLine("b")}, 2, 0, 1, 5000},
        {{kMagic, "NoEmptyPlayList", "-1", "7", "-5", SongLine("a")}, 1, 0, 0, 0},
        {{kMagic, "NoEmptyPlayList", "1", "1", "1e99", SongLine("a")}, 1, 1, 1, 0},
        // A leading byte-order mark is dropped.
        {{"\xEF\xBB\xBF" + kMagic, "NoEmptyPlayList", "1", "1", "7", SongLine("a")}, 1, 1, 1, 7000},
    };
    for (const auto& c : cases) {
        Fill(list, {"old"});
        list.Current = 1;
        // No case's file holds state 9 or 99000 ms, so finding them afterwards means that the
        // reading ended before that header line gave a value.
        list.State = 9;
        list.Position = 99000;
        SCOPED_TRACE(Lines(c.lines));
        ASSERT_TRUE(Read(Lines(c.lines)));
        EXPECT_TRUE(accepted);
        EXPECT_EQ(list.Count, c.count);
        EXPECT_EQ(list.Current, c.current);
        EXPECT_EQ(list.State, c.state);
        EXPECT_EQ(list.Position, c.position);
        EXPECT_EQ(damaged, c.damaged);
        EXPECT_GE(list.Rows.size(), static_cast<size_t>(list.Count) + 2);
    }
}

TEST_F(PlaylistFileTest, SongLines) {
    const std::string header = kMagic + "\nNoEmptyPlayList\n1\n1\n0\n";  // LF only
    // The two kinds of line end may be mixed, and the last song needs none.
    ASSERT_TRUE(Read(header + SongLine("a") + "\r\n" + SongLine("b") + "\r\n" + SongLine("c")));
    EXPECT_EQ(Titles(list), (Strings{"a", "b", "c"}));
    EXPECT_FALSE(damaged);

    // A line without any field is no track, and the current track follows its line.
    const std::string second = kMagic + "\nNoEmptyPlayList\n4\n1\n0\n";
    ASSERT_TRUE(Read(second + SongLine("a") + "\nnot a song line\n\n" + SongLine("b") + "\r\n" + SongLine("c")));
    EXPECT_EQ(Titles(list), (Strings{"a", "b", "c"}));
    EXPECT_EQ(list.Current, 2);
    EXPECT_EQ(list.Rows[3], Song("c"));
    EXPECT_EQ(list.Rows[4], TSongRow{});
    EXPECT_TRUE(damaged);

    // Reading stops at the most tracks a playlist holds.
    ASSERT_TRUE(Read(header + SongLine("a") + "\n" + SongLine("b") + "\n" + SongLine("c") + "\n", 2));
    EXPECT_EQ(Titles(list), (Strings{"a", "b"}));
    EXPECT_TRUE(damaged);

    // The character 26 ends the file.
    ASSERT_TRUE(Read(header + SongLine("a") + "\n" + SongLine("b") + "\x1a" + SongLine("c") + "\n"));
    EXPECT_EQ(Titles(list), (Strings{"a", "b"}));
}

namespace {

// The peak memory in KiB of a child process that reads the file into a playlist.
long PeakKibReading(const std::filesystem::path& file) {
    // A child process gives each reading its own peak; in the test process an earlier, higher peak
    // would hide it.
    return testsupport::PeakKibOfChild([&] {
        TPlist read;
        ReadPlaylistFile(file, read, nullptr);
    });
}

}  // namespace

TEST_F(PlaylistFileTest, AFloodOfEmptyLinesTakesLittleMemory) {
    WriteFileBytes(file, Lines({kMagic, "NoEmptyPlayList", "1", "0", "0"}));
    // The same header without the flood, so that the subtraction takes out what the process needs
    // anyway.
    const long baseline = PeakKibReading(file);
    std::string flood = Lines({kMagic, "NoEmptyPlayList", "1", "0", "0"});
    // This adds 8,388,608 empty lines; the limit of 64 MiB below leaves 8 bytes for each, too few
    // to keep a string object per line.
    flood.append(size_t(8) << 20, '\n');
    WriteFileBytes(file, flood);
    const long peak = PeakKibReading(file);
    // If both measurements came back as 0, the difference would be 0 and pass.
    ASSERT_GT(baseline, 0);
    EXPECT_LT(peak - baseline, 64 * 1024) << "KiB for 8 MiB of empty lines";
}

TEST_F(PlaylistFileTest, LongPlaylistRoundTrip) {
    TPlist from;
    Strings titles;
    // Every seventh title, 43 of the 300, has 200 letters before its number, so long and short
    // lines are mixed in one file.
    for (int i = 0; i < 300; ++i) titles.push_back(std::string(static_cast<size_t>(i % 7 == 0 ? 200 : 3), 'x') + std::to_string(i));
    Fill(from, titles);
    Save(from);
    Fill(list, {"old"});
    ASSERT_TRUE(Read(ReadFileBytes(file)));
    EXPECT_EQ(Titles(list), titles);
    EXPECT_EQ(list.Rows[300], Song(titles.back()));
    EXPECT_EQ(list.Rows[301], TSongRow{});
}

TEST_F(PlaylistFileTest, FailedSaveLeavesTheOldFileWhole) {
    TPlist old;
    Fill(old, {"old"});
    Save(old);
    const std::string before = ReadFileBytes(file);
    TPlist from;
    Fill(from, {"a", "b"});
    for (TReplaceStep step : {TReplaceStep::Open, TReplaceStep::Write, TReplaceStep::Flush, TReplaceStep::Rename}) {
        // The hook answers an error number at the step under test and 0 at the others, so the save
        // gets as far as that step and fails there as on a full disk.
        SetReplaceFaultHook([step](TReplaceStep at, const std::filesystem::path&) { return at == step ? ENOSPC : 0; });
        try {
            Save(from);
            ADD_FAILURE() << "the save reported no error";
        } catch (const EInOutError& error) {
            EXPECT_EQ(error.Code(), std::errc::no_space_on_device);
            EXPECT_NE(std::string(error.what()).find("list.spl"), std::string::npos);
        }
        EXPECT_EQ(ReadFileBytes(file), before);
    }
    // Four failed saves have run by now, and list.spl must still be the only entry.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);  // no temporary file left behind
    // Taken off, so that the next error comes from the missing folder and not from the hook.
    SetReplaceFaultHook(nullptr);
    EXPECT_THROW(SavePlaylistFile(TPlayMasiv{}, dir / "no folder" / "x.spl"), EInOutError);
}

// Only the exact ending ".spl" counts as the extension: one in capitals or with a trailing blank
// gets another ".spl" behind it.
TEST(PlaylistFileNames, ExtensionAndSlots) {
    EXPECT_EQ(WithPlaylistExtension("/a/mix"), "/a/mix.spl");
    EXPECT_EQ(WithPlaylistExtension("/a/mix.spl"), "/a/mix.spl");
    EXPECT_EQ(WithPlaylistExtension("/a/mix.SPL"), "/a/mix.SPL.spl");
    EXPECT_EQ(WithPlaylistExtension("/a/mix.spl "), "/a/mix.spl .spl");
    EXPECT_EQ(SlotFilePath("/s", TPlaylistTab::PL1), std::filesystem::path("/s/PlayLists/PlayListMainPL1.spl"));
    EXPECT_EQ(SlotFilePath("/s", TPlaylistTab::CD), std::filesystem::path("/s/PlayLists/PlayListMainCD.spl"));
    EXPECT_EQ(SlotFilePath("/s", TPlaylistTab::PL2), std::filesystem::path("/s/PlayLists/PlayListMainPL2.spl"));
}

class PlaylistMenuTest : public ::testing::Test {
protected:
    PlaylistMenuTest() { view.model = &model; }
    TempDir dir;
    FakeView view;
    TPlaylistModel model{view};
};

TEST_F(PlaylistMenuTest, LoadWhilePlayingCanBeUndone) {
    WriteFileBytes(dir / "mix.spl", Lines({kMagic, "NoEmptyPlayList", "2", "2", "40", SongLine("x"), SongLine("y")}));
    TMasPLayList& list = model.List();
    Fill(list, {"a", "b", "c"});
    list.Current = 2;
    list.State = kStatePlaying;
    list.Position = 5000;
    // The visible tab decides which slot receives the loaded list: PL2 here, so PL1 stays empty.
    view.tab = TPlaylistTab::PL2;
    view.playsSong = true;

    model.LoadPlaylistFromMenu(dir / "mix.spl");
    EXPECT_EQ(Titles(list), (Strings{"x", "y"}));
    EXPECT_EQ(list.Current, 2);
    EXPECT_EQ(list.Position, 40000);
    EXPECT_EQ(list.TotalText, "00:02");
    EXPECT_EQ(model.LoadedTotalText, "00:02");
    EXPECT_EQ(view.calls, (Strings{"uncheck repeat one", "reset position", "clear boxes", "clear boxes",
                                   "fill 0 1 2", "play"}));
    EXPECT_EQ(Titles(model.PlaylistSlots.PL2.List), (Strings{"x", "y"}));
    EXPECT_EQ(model.PlaylistSlots.PL1.List.Count, 0);
    // The file's state line says 2, which is paused, but the load goes on playing, and all three
    // slots are set to that state.
    for (TPlayMasiv* slot : {&model.PlaylistSlots.PL1, &model.PlaylistSlots.CD, &model.PlaylistSlots.PL2})
        EXPECT_EQ(slot->List.State, kStatePlaying);

    // The undo copy restarts the old track from the start.
    view.calls.clear();
    model.UndoPlaylist();
    EXPECT_EQ(Titles(list), (Strings{"a", "b", "c"}));
    EXPECT_EQ(list.Current, 2);
    EXPECT_EQ(list.Position, 0);
    EXPECT_EQ(view.calls.back(), "play");
}

TEST_F(PlaylistMenuTest, LoadOfAForeignFileKeepsThePlaylist) {
    WriteFileBytes(dir / "foreign.spl", "not a playlist\r\n");
    Fill(model.List(), {"a"});
    model.LoadPlaylistFromMenu(dir / "foreign.spl");
    model.LoadPlaylistFromMenu(dir / "missing.spl");
    EXPECT_EQ(Titles(model.List()), (Strings{"a"}));
    // Even after refused loads the active list has been stored in its slot.
    EXPECT_EQ(Titles(model.PlaylistSlots.PL1.List), (Strings{"a"}));
}

TEST_F(PlaylistMenuTest, LoadIntoASlot) {
    WriteFileBytes(dir / "PlayListMainCD.spl", Lines({kMagic, "NoEmptyPlayList", "1", "1", "0", SongLine("cd")}));
    Fill(model.List(), {"active"});
    model.LoadPlaylistFile(model.PlaylistSlots.CD.List, dir / "PlayListMainCD.spl");
    EXPECT_EQ(Titles(model.PlaylistSlots.CD.List), (Strings{"cd"}));
    EXPECT_EQ(model.PlaylistSlots.CD.List.TotalText, "00:01");
    // The undo copy is of the active list, even though the load goes into another slot.
    EXPECT_EQ(Titles(model.ActivePlaylist.Undo), (Strings{"active"}));
    EXPECT_EQ(Titles(model.List()), (Strings{"active"}));
}

// With the start option that reads no slot file, only a slot loaded, edited or cleared in the
// run is written at exit; the active playlist belongs to the visible tab.
TEST_F(PlaylistMenuTest, OnlyASlotLoadedOrChangedInTheRunLosesItsFile) {
    WriteFileBytes(dir / "mix.spl", Lines({kMagic, "NoEmptyPlayList", "0", "0", "0", SongLine("x")}));
    WriteFileBytes(dir / "foreign.spl", "not a playlist\r\n");
    const struct {
        const char* what;
        std::function<void(TPlaylistModel&, FakeView&)> act;
        // Whether the act makes the CD slot give up its file, so that the slot is written at exit.
        bool changes;
    } cases[] = {
        {"loaded from the menu", [&](auto& m, auto&) { m.LoadPlaylistFromMenu(dir / "mix.spl"); }, true},
        {"inserted into", [](auto& m, auto&) { m.InsertTracks(Songs({"x"}), 1, 1, 1); }, true},
        {"a track deleted", [](auto& m, auto&) { m.DeletePlaylistItem(1); }, true},
        {"cleared", [](auto& m, auto&) { m.ClearPlaylist(); }, true},
        {"cleared when empty", [](auto& m, auto&) { m.List().Count = 0; m.ClearPlaylist(); }, true},
        {"undone", [](auto& m, auto&) { m.SaveUndo(); m.UndoPlaylist(); }, true},
        {"sorted", [](auto& m, auto& v) { SortPlaylist(m, v, psTitle); }, true},
        {"a line moved",
         [](auto& m, auto& v) {
             DragSourceKind = kDragPlaylistLine;
             DropOnPlaylist(m, v, 1, 2);
         },
         true},
        {"filled at random", [](auto& m, auto& v) { FillRandom(m, v, Songs({"x", "y"}), 2, 1); }, true},
        {"a foreign file from the menu", [&](auto& m, auto&) { m.LoadPlaylistFromMenu(dir / "foreign.spl"); }, false},
        {"an undo copy taken", [](auto& m, auto&) { m.SaveUndo(); }, false},
        {"a refused delete", [](auto& m, auto&) { m.DeletePlaylistItem(3); }, false},
        {"an undo with nothing to undo", [](auto& m, auto&) { m.UndoPlaylist(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new model for each case, so that a slot changed in one case does not count as changed
        // in the next.
        FakeView caseView;
        TPlaylistModel caseModel{caseView};
        caseView.model = &caseModel;
        // The active list belongs to CD, so an edit may change the answer for that slot only.
        caseView.tab = TPlaylistTab::CD;
        caseModel.SlotFilesUnread = true;
        Fill(caseModel.List(), {"b", "a"});
        c.act(caseModel, caseView);
        EXPECT_EQ(caseModel.KeepsSlotFile(TPlaylistTab::CD), !c.changes);
        EXPECT_TRUE(caseModel.KeepsSlotFile(TPlaylistTab::PL1));
        EXPECT_TRUE(caseModel.KeepsSlotFile(TPlaylistTab::PL2));
    }
    // The move case set this global, and the fixture has no TearDown that would put it back.
    DragSourceKind = 0;
}

TEST_F(PlaylistMenuTest, SaveAppendsTheExtension) {
    Fill(model.List(), {"a"});
    model.SavePlaylistFromMenu((dir / "mix").string());
    model.SavePlaylistFromMenu((dir / "other.spl").string());
    EXPECT_EQ(SplitTextLines(ReadFileBytes(dir / "mix.spl")).size(), 6u);
    EXPECT_TRUE(std::filesystem::exists(dir / "other.spl"));
    EXPECT_FALSE(std::filesystem::exists(dir / "other.spl.spl"));
    // An error while saving passes through the menu call to its caller.
    EXPECT_THROW(model.SavePlaylistFromMenu((dir / "none" / "x").string()), EInOutError);
}
