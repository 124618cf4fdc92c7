// The list window: playing, removing and hovering lines of the active playlist, and scrolling
// its box and bar together.
#include "tests/windows/PlayerWindowsFixture.h"

#include "platform/vcl/Input.h"
#include "windows/MiniForm.h"
#include "windows/Vintar.h"

using Lines = std::vector<std::string>;

namespace {

class ListWindowTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        PlayerWindowsTest::SetUp();
        SetLineOptions(false, true);
        Form1->Hide();
        MinFrm->Show();
        Vantir->Show();
    }
    void UseNumberedSongs(int count) {
        std::vector<TSongRow> rows;
        for (int k = 1; k <= count; ++k) rows.push_back(SongRow(k));
        UseSongs(rows);
    }
    TCListBox* Box() { return Vantir->ListBox6; }
    // The middle of 1-based line k of the box as it is scrolled.
    TPoint LinePoint(int k) { return Point(20, (k - 1 - Box()->TopIndex()) * 16 + 8); }
};

}  // namespace

TEST_F(ListWindowTest, TakesItsSizeAndShapeAtCreation) {
    EXPECT_EQ(Vantir->ClassName(), "TVantir");
    EXPECT_EQ(Vantir->Width(), 213);
    EXPECT_EQ(Vantir->Height(), 291);
    EXPECT_EQ(Vantir->FormStyle(), fsStayOnTop);
    const QRegion shape = Vantir->mask();
    EXPECT_TRUE(shape.contains(QPoint(100, 100)));
    EXPECT_FALSE(shape.contains(QPoint(9, 2)));   // the rounded corner
    EXPECT_FALSE(shape.contains(QPoint(205, 100)));
    EXPECT_EQ(Box()->BoundsRect(), Bounds(21, 13, 154, 254));
    EXPECT_EQ(Vantir->ZBKScrollerVr6->BoundsRect(), Bounds(177, 12, 10, 255));
}

TEST_F(ListWindowTest, DoubleClickAndEnterPlayTheSelectedLineAndHide) {
    UseNumberedSongs(3);
    Vantir->ListBox6DblClick(Box());  // nothing selected: it only hides
    EXPECT_FALSE(Vantir->Visible());
    EXPECT_EQ(Form1->List().Current, 0);

    Vantir->Show();
    SendDoubleClick(Box(), LinePoint(2));
    EXPECT_FALSE(Vantir->Visible());
    EXPECT_EQ(Form1->List().Current, 2);

    Vantir->Show();
    Box()->SetItemIndex(2);
    SendKey(Box(), VK_RETURN);
    EXPECT_FALSE(Vantir->Visible());
    EXPECT_EQ(Form1->List().Current, 3);
}

TEST_F(ListWindowTest, DeleteLeavesThePlayingLineAndFixesTheSelection) {
    UseNumberedSongs(4);
    Form1->PlayItem(2);
    Box()->SetItemIndex(1);
    SendKey(Box(), VK_DELETE);
    EXPECT_EQ(Form1->List().Count, 4);
    EXPECT_EQ(Box()->Items().Count(), 4);

    Box()->SetItemIndex(3);  // the last line: the one above it is selected after
    SendKey(Box(), VK_DELETE);
    EXPECT_EQ(ListLines(), (Lines{"Song 1", "Song 2", "Song 3"}));
    EXPECT_EQ(MainLines(), ListLines());
    EXPECT_EQ(Box()->ItemIndex(), 2);

    Box()->SetItemIndex(0);  // the first line: nothing is selected after
    SendKey(Box(), VK_DELETE);
    EXPECT_EQ(ListLines(), (Lines{"Song 2", "Song 3"}));
    EXPECT_EQ(Form1->List().Current, 1);
    EXPECT_EQ(Box()->ItemIndex(), -1);

    for (TShiftState held : {TShiftState(ssCtrl), TShiftState(ssAlt)}) {
        Box()->SetItemIndex(1);
        SendKey(Box(), VK_SHIFT, held);
        EXPECT_EQ(Box()->ItemIndex(), -1);
    }
}

TEST_F(ListWindowTest, TheWheelMovesBoxAndBarByThreeLines) {
    UseNumberedSongs(35);  // 15 lines show: the bar's maximum is 20
    ASSERT_EQ(Vantir->ZBKScrollerVr6->Max(), 20);
    struct Case {
        int top;
        int delta;
        int after;
    } cases[] = {{18, -120, 20}, {17, -120, 20}, {16, -120, 19}, {5, -120, 8}, {2, 120, 0}, {3, 120, 0}, {5, 120, 2}, {20, -120, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "top " << c.top << " delta " << c.delta);
        Box()->SetTopIndex(c.top);
        Vantir->ZBKScrollerVr6->SetPosition(c.top);
        SendWheel(Box(), LinePoint(c.top + 1), c.delta);
        EXPECT_EQ(Box()->TopIndex(), c.after);
        EXPECT_EQ(Vantir->ZBKScrollerVr6->Position(), c.after);
    }
    // The bar moves the box, and a press in the box brings the bar to the box.
    SendClick(&Vantir->ZBKScrollerVr6->Scroller().Track(), {2, 2});
    EXPECT_EQ(Box()->TopIndex(), Vantir->ZBKScrollerVr6->Position());
    Box()->SetTopIndex(7);
    SendClick(Box(), LinePoint(9));
    EXPECT_EQ(Vantir->ZBKScrollerVr6->Position(), 7);
}

TEST_F(ListWindowTest, HoveringBuildsTheLinesHint) {
    TSongRow cd = SongRow(2, "D:\\Track07.cda", 252000);
    cd.Set(scGenre, "CD");
    cd.Set(scTitle, "Track 7 - 04:12");
    UseSongs({SongRow(1), cd});
    SendHover(Box(), LinePoint(1));
    EXPECT_EQ(Vantir->HoverIndex, 1);
    EXPECT_EQ(Vantir->HintText, "Artist 1 - Album - Song 1 - 00:03 - 128 kbps");
    SendHover(Box(), LinePoint(2));
    SendHover(Box(), Point(LinePoint(2).X + 1, LinePoint(2).Y));
    EXPECT_EQ(Vantir->HintText, "CD - Track 7 - 04:12");
    EXPECT_EQ(ListHintText, "CD - Track 7 - 04:12");
    Advance(std::chrono::milliseconds(1000));  // the main window is hidden: the hint shows the list's text
    EXPECT_EQ(Application.ShownHintText(), "CD - Track 7 - 04:12");
    SendHover(Box(), LinePoint(5));  // below the last line
    EXPECT_GT(Vantir->HoverIndex, 2);
    EXPECT_EQ(Vantir->HintText, "");
    EXPECT_EQ(ListHintText, "CD - Track 7 - 04:12");
}

TEST_F(ListWindowTest, ALineDraggedBelowTheLastEndsLastAndTheTrackStaysOnItsSong) {
    std::vector<TSongRow> rows;
    for (int k = 1; k <= 10; ++k) rows.push_back(SongRow(k, Fixture("long.mp3", std::to_string(k) + ".mp3"), 100000));
    UseSongs(rows);
    Form1->PlayItem(5);
    Advance(std::chrono::milliseconds(300));
    Form1->FollowEngine();
    const TPoint pressed = LinePoint(3);
    SendMouseDown(Box(), mbLeft, pressed);
    SendMouseMove(Box(), {pressed.X, pressed.Y + 12}, ssLeft);  // the drag starts on the next line
    ASSERT_TRUE(Box()->Dragging());
    SendMouseMove(Box(), {20, 200}, ssLeft);
    SendMouseUp(Box(), mbLeft, {20, 200}, ssLeft);
    const Lines lines = ListLines();
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[9], "Song 3");
    EXPECT_EQ(lines[2], "Song 4");
    EXPECT_EQ(MainLines(), lines);
    EXPECT_EQ(Form1->List().Current, 4);
    EXPECT_EQ(Form1->List().Rows[4][scTitle], "Song 5");
    EXPECT_EQ(Box()->MarkIndex(), 3);
}
