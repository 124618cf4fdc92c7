// The main window's playlist box as an editor: drags, Delete, the sort menu and the hover hints.
#include <QApplication>

#include "platform/vcl/Input.h"
#include "platform/win/VirtualKeys.h"
#include "tests/windows/PlayerWindowsFixture.h"
#include "windows/MainEditing.h"
#include "windows/PlaylistEditing.h"
#include "windows/Vintar.h"

using Lines = std::vector<std::string>;

namespace {

class PlaylistBoxTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        PlayerWindowsTest::SetUp();
        SetLineOptions(true, true);
        std::vector<TSongRow> rows;
        for (int k = 1; k <= 5; ++k)
            rows.push_back(SongRow(k, Fixture("long.mp3", "long" + std::to_string(k) + ".mp3"), 100000));
        UseSongs(rows);
    }
    void TearDown() override {
        PlayerWindowsTest::TearDown();
        ResetPanelTables();
    }
    // The song panel showing songs 11 and 12.
    void UseSongPanel() {
        SongRows = {TSongRow{}, SongRow(11), SongRow(12), TSongRow{}};
        SongCount = 2;
        AlbumSongCount = 0;
        for (const char* line : {"Song 11", "Song 12"}) Form1->ListBox4->Items().Add(line);
    }
    TCListBox* box() { return Form1->ListBox5; }
    TMasPLayList& list() { return Form1->List(); }
    // A point on the 0-based line of the box.
    TPoint OnLine(int line) {
        const TRect rect = box()->ItemRect(line);
        return {10, rect.Top + rect.Height() / 2};
    }
    // A drag from a point of a box to a point of the playlist box.
    void Drag(TPoint from, TPoint to, TCListBox* source = nullptr) {
        if (!source) source = box();
        const TPoint target = source->ScreenToClient(box()->ClientToScreen(to));
        SendMouseDown(source, mbLeft, from);
        SendMouseMove(source, {from.X, from.Y + QApplication::startDragDistance() + 1}, ssLeft);
        SendMouseMove(source, target, ssLeft);
        SendMouseUp(source, mbLeft, target, ssLeft);
    }
    // The mouse comes to rest on a point (a new line's first move cancels the hint shown before).
    void Hover(TPoint point) {
        SendHover(box(), point);
        SendHover(box(), {point.X + 1, point.Y});
    }
    Lines Titles() {
        Lines titles;
        for (int32_t k = 1; k <= list().Count; ++k) titles.emplace_back(list().Rows[size_t(k)][scTitle]);
        return titles;
    }
};

}  // namespace

TEST_F(PlaylistBoxTest, LinesMoveByDragAndAClickIsNoDrop) {
    Form1->PlayItem(4);
    Advance(std::chrono::milliseconds(200));
    Form1->FollowEngine();
    ASSERT_EQ(list().State, kStatePlaying);
    SendClick(box(), OnLine(1));
    EXPECT_EQ(DragSourceKind, kDragPlaylistLine);
    EXPECT_EQ(PlaylistPressedLine, 2);
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 2", "Song 3", "Song 4", "Song 5"}));

    // Line 2 below the last line: it ends last, the playing song keeps its mark.
    const TRect last = box()->ItemRect(4);
    Drag(OnLine(1), {10, last.Bottom + 20});
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 3", "Song 4", "Song 5", "Song 2"}));
    EXPECT_EQ(list().Current, 3);
    EXPECT_EQ(MainLines(), (Lines{"1. Song 1", "2. Song 3", "Song 4", "4. Song 5", "5. Song 2"}));
    EXPECT_EQ(ListLines(), MainLines());
    EXPECT_EQ(box()->MarkIndex(), 2);
    EXPECT_EQ(Engine->GetState(), 1);

    // Pressed below the last line: a drag from there moves nothing.
    Drag({10, last.Bottom + 20}, OnLine(0));
    EXPECT_EQ(PlaylistPressedLine, -1);
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 3", "Song 4", "Song 5", "Song 2"}));

    // The undo button brings the order before the move back, playback going on.
    Form1->ImgUndoClick(Form1->ImgUndo);
    Form1->ImgUndoClick(Form1->ImgUndo);
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 3", "Song 4", "Song 5", "Song 2"}));
    EXPECT_EQ(Engine->GetState(), 1);
}

TEST_F(PlaylistBoxTest, ASongOfTheSongPanelGoesInWhereDropped) {
    Form1->PlayItem(3);
    UseSongPanel();
    const TRect second = Form1->ListBox4->ItemRect(1);
    Drag({10, second.Top + 2}, OnLine(1), Form1->ListBox4);
    EXPECT_EQ(PanelPressedLine, 2);
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 12", "Song 2", "Song 3", "Song 4", "Song 5"}));
    EXPECT_EQ(list().Current, 4);
    EXPECT_EQ(MainLines()[1], "2. Song 12");
    // A press on the playlist box before the drag does not make the panel's drop a move.
    SendClick(box(), OnLine(4));
    Drag({10, second.Top + 2}, OnLine(0), Form1->ListBox4);
    EXPECT_EQ(Titles(), (Lines{"Song 12", "Song 1", "Song 12", "Song 2", "Song 3", "Song 4", "Song 5"}));
    EXPECT_EQ(list().Current, 5);
}

TEST_F(PlaylistBoxTest, DeleteKeyLeavesThePlayingLine) {
    Form1->PlayItem(2);
    box()->SetItemIndex(1);
    SendKey(box(), VK_DELETE);
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 2", "Song 3", "Song 4", "Song 5"}));
    box()->SetItemIndex(4);
    SendKey(box(), VK_DELETE);
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 2", "Song 3", "Song 4"}));
    EXPECT_EQ(MainLines().size(), 4u);
    EXPECT_EQ(box()->ItemIndex(), 3);
    box()->SetItemIndex(0);
    SendKey(box(), VK_DELETE);
    EXPECT_EQ(Titles(), (Lines{"Song 2", "Song 3", "Song 4"}));
    EXPECT_EQ(list().Current, 1);
    EXPECT_EQ(box()->ItemIndex(), -1);
    EXPECT_EQ(box()->MarkIndex(), 0);
    // With Ctrl held the selection goes.
    box()->SetItemIndex(2);
    SendKey(box(), 'A', ssCtrl);
    EXPECT_EQ(box()->ItemIndex(), -1);
}

TEST_F(PlaylistBoxTest, SortMenuKeepsThePlayingSong) {
    auto song = [&](int k, const std::string& file) { return SongRow(k, Fixture("long.mp3", file), 100000); };
    UseSongs({song(3, "b.mp3"), song(1, "a.mp3"), song(2, "B.mp3")});
    Form1->PlayItem(1);
    Advance(std::chrono::milliseconds(200));
    Form1->FollowEngine();
    Form1->ByTitle1->Click();
    EXPECT_EQ(Titles(), (Lines{"Song 1", "Song 2", "Song 3"}));
    EXPECT_EQ(list().Current, 3);
    EXPECT_EQ(box()->MarkIndex(), 2);
    EXPECT_EQ(MainLines(), (Lines{"1. Song 1", "2. Song 2", "Song 3"}));
    Form1->ByFileName1->Click();  // upper case before lower case
    EXPECT_EQ(Titles(), (Lines{"Song 2", "Song 1", "Song 3"}));
    EXPECT_EQ(Form1->StaticText2->Caption(), "03:20/05:00");
    Form1->ByArtist1->Click();
    EXPECT_EQ(MainLines(), (Lines{"1. Song 1", "2. Song 2", "Song 3"}));
    Form1->ImgUndoClick(Form1->ImgUndo);
    EXPECT_EQ(Titles(), (Lines{"Song 2", "Song 1", "Song 3"}));
    EXPECT_EQ(Engine->GetState(), 1);
}

TEST_F(PlaylistBoxTest, HintsOpenJustUnderTheHoveredLine) {
    TSongRow cd{};
    cd.Set({{scArtist, "CD"}, {scGenre, "CD"}});
    cd.Set(scTitle, "Track 1 - 00:03");
    UseSongs({SongRow(1), cd});
    box()->SetItemIndex(-1);
    Hover(OnLine(0));
    EXPECT_EQ(PlaylistHoverLine, 1);
    EXPECT_EQ(Form1->HintText, "Artist 1 - Album - Song 1 - 00:03 - 128 kbps");
    EXPECT_EQ(Form1->HoverIndex, 1);
    Advance(std::chrono::milliseconds(1000));
    ASSERT_TRUE(Application.HintShowing());
    EXPECT_EQ(Application.ShownHintText(), Form1->HintText);
    EXPECT_EQ(Application.ShownHintPos(), box()->ClientToScreen({-1, box()->ItemRect(1).Top - 3}));

    SendHover(box(), OnLine(1));
    EXPECT_FALSE(Application.HintShowing());  // cancelled for the new line
    Hover(OnLine(1));
    Advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(Application.ShownHintText(), "CD - Track 1 - 00:03");
    EXPECT_EQ(Application.ShownHintPos(), box()->ClientToScreen({-1, box()->ItemRect(2).Top - 3}));

    SendHover(box(), {10, box()->ItemRect(2).Bottom + 10});
    EXPECT_EQ(PlaylistHoverLine, -1);
    EXPECT_EQ(Form1->HintText, "");
    Hover(OnLine(0));
    SendMouseLeave(box());
    EXPECT_EQ(PlaylistHoverLine, -1);
    EXPECT_EQ(Form1->HoverIndex, -1);

    // Other controls keep their hints; outside the box the text stays as prepared.
    std::string text = "prepared";
    bool canShow = true;
    THintInfo info;
    info.HintControl = Form1->VolumeSKRL;
    info.CursorPos = box()->ClientToScreen({5, 5});
    ShowHintHandler(text, canShow, info);
    EXPECT_EQ(text, "prepared");
    info.HintControl = box();
    info.CursorPos = box()->ClientToScreen({box()->Width() + 1, 5});
    ShowHintHandler(text, canShow, info);
    EXPECT_EQ(text, "prepared");
    info.CursorPos = box()->ClientToScreen({box()->Width(), box()->Height()});  // the edge counts
    ShowHintHandler(text, canShow, info);
    EXPECT_EQ(text, Form1->HintText);
    EXPECT_EQ(info.HintPos, box()->ClientToScreen({-1, -3}));  // no line hovered: at the box's top

    // The song panel's hint opens the same way.
    UseSongPanel();
    TCListBox* songs = Form1->ListBox4;
    SendHover(songs, {10, songs->ItemRect(0).Top + 2});
    SendHover(songs, {11, songs->ItemRect(0).Top + 2});
    Advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(Application.ShownHintText(), "Artist 11 - Album - Song 11 - 00:03 - 128 kbps");
    EXPECT_EQ(Application.ShownHintPos(), songs->ClientToScreen({-1, songs->ItemRect(1).Top - 3}));

    // With the main window hidden the list window's line and text count.
    Form1->Hide();
    Vantir->HoverIndex = 1;
    ListHintText = "from the list window";
    info.HintControl = Vantir->ListBox6;
    ShowHintHandler(text, canShow, info);
    EXPECT_EQ(text, "from the list window");
    EXPECT_EQ(info.HintPos, Vantir->ListBox6->ClientToScreen({-1, Vantir->ListBox6->ItemRect(1).Top - 3}));
}
