// The main window's chrome on the real form: resizing by its three handles, full screen, the
// saved size at start, the marquee, and the window rendered at its sizes for a look.
#include "tests/windows/PlayerWindowsFixture.h"

#include <QApplication>
#include <QImage>

#include "tests/windows/ConfigFixtures.h"
#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/LibraryPanels.h"
#include "windows/MainChrome.h"
#include "windows/MiniForm.h"

using testsupport::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Calls the form's mouse handlers directly with made-up points, so no real pointer takes part. A
// resize moves the handles, so a test asks Middle again before the next drag instead of keeping an
// old point.
class MainChromeTest : public PlayerWindowsTest {
protected:
    // Moves the mouse onto the handle at a screen point, presses it there, moves it to another
    // point in steps and releases it there.
    static void Drag(TControl* handle, QPoint from, QPoint to, int steps = 20) {
        // The handle moves with the edge it drags, so the same screen point has another local
        // point after a step. Mapping at each call keeps the two in agreement.
        auto at = [handle](QPoint global) { return handle->mapFromGlobal(global); };
        // The move without a button comes first because it resets the handle's drag origins, as
        // the corner test checks at its end.
        handle->HandleMouseMove(TShiftState(), at(from), from);
        handle->HandleMousePress(mbLeft, TShiftState(ssLeft), at(from), from, false);
        // Multiplying before dividing keeps rounding from adding up: 50 pixels in 20 steps give
        // 2.5, rounded to 3, then 5, and the last step lands exactly on the target. Step 0 repeats
        // the press point.
        for (int k = 0; k <= steps; ++k) {
            const QPoint point = from + (to - from) * k / steps;
            handle->HandleMouseMove(TShiftState(ssLeft), at(point), point);
        }
        handle->HandleMouseRelease(mbLeft, TShiftState(), at(to), to);
    }
    static QPoint Middle(TControl* control) { return control->mapToGlobal(control->rect().center()); }
    static QRect Bounds() { return Form1->geometry(); }
    // Where the frame's edge pictures lie on the screen: left, top, right, bottom.
    static QRect SkinOnScreen() {
        const QPoint origin = Form1->pos();
        // The two-point QRect takes the last pixel inside as its corner, hence the 1 taken off: a
        // picture at 1020 that is 10 wide ends at 1029.
        return QRect(QPoint(origin.x() + Form1->imgLeftLine->Left(), origin.y() + Form1->ImgVerhCenter->Top()),
                     QPoint(origin.x() + Form1->imgRigthLine->Left() + Form1->imgRigthLine->Width() - 1,
                            origin.y() + Form1->ImgNizCenter->Top() + Form1->ImgNizCenter->Height() - 1));
    }
    // Two lines of the list and one pixel more; at 16 pixels a line this would be 33.
    int LowestAlbumPanel() const { return 2 * Form1->ListBox3->ItemHeight() + 1; }
};

}  // namespace

TEST_F(MainChromeTest, TheRightEdgeWidensAndStopsAtTheNarrowestLayout) {
    const QPoint edge = Middle(Form1->imgRigthLine);
    Drag(Form1->imgRigthLine, edge, edge + QPoint(50, 0));
    EXPECT_EQ(Form1->Width(), kMainWidth + 50);
    // The frame's right side ends 10 pixels short of the form's, and the corner picture must keep
    // that distance as the form widens.
    EXPECT_EQ(Form1->ImgNizPravo->Left() + Form1->ImgNizPravo->Width() + 10, Form1->Width());
    EXPECT_EQ(DragStartX, 0);  // the release resets the origin
    EXPECT_TRUE(Form1->CmdSearch->Visible());

    // Both points are worked out before the drag begins, so they start from the same place. 2000
    // pixels is far more than the layout can give up, so the limit ends the resize and not the
    // mouse.
    Drag(Form1->imgRigthLine, Middle(Form1->imgRigthLine), Middle(Form1->imgRigthLine) - QPoint(2000, 0));
    EXPECT_EQ(Form1->CmdSearch->Width(), 1);  // the first part to reach one pixel
    EXPECT_EQ(Form1->Width(), kMainWidth - 195);
    EXPECT_GT(Form1->ImgPolosaLeftArt->Width(), 1);
    EXPECT_GE(Form1->ListBox1->Width(), 1);
    // A second drag from the limit shows that it holds for a new press too, and not just within
    // the drag that reached it.
    Drag(Form1->imgRigthLine, Middle(Form1->imgRigthLine), Middle(Form1->imgRigthLine) - QPoint(30, 0));
    EXPECT_EQ(Form1->Width(), kMainWidth - 195);
    EXPECT_FALSE(Form1->FullScreenOn);
}

TEST_F(MainChromeTest, TheBottomEdgeStopsWithTheAlbumPanelAtTwoLines) {
    // Eighty lines give the bars a range that depends on how many lines fit, so their maxima have
    // to follow the new heights.
    for (TCListBox* panel : {Form1->ListBox1, Form1->ListBox5})
        for (int line = 0; line < 80; ++line) panel->Items().Add("line");
    const QPoint edge = Middle(Form1->ImgNizCenter);
    Drag(Form1->ImgNizCenter, edge, edge + QPoint(0, 41));
    EXPECT_EQ(Form1->Height(), kMainHeight + 41);
    // The 41 pixels arrive as nineteen steps of 2 and one of 3, because the tenth point, at 20.5,
    // rounds up to 21. That is the odd step.
    EXPECT_GE(Form1->ListBox4->Height() - Form1->ListBox3->Height(), 31);  // 32, or 31 after an odd step
    EXPECT_LE(Form1->ListBox4->Height() - Form1->ListBox3->Height(), 32);
    // The bars' maxima follow the panels' heights.
    EXPECT_EQ(Form1->ZBKScrollerVr1->Max(), ScrollMaximum(*Form1->ListBox1));
    EXPECT_EQ(Form1->ZBKScrollerVr5->Max(), ScrollMaximum(*Form1->ListBox5));

    Drag(Form1->ImgNizCenter, Middle(Form1->ImgNizCenter), Middle(Form1->ImgNizCenter) - QPoint(0, 2000));
    EXPECT_EQ(Form1->ListBox3->Height(), LowestAlbumPanel());
    const int lowest = Form1->Height();
    Drag(Form1->ImgNizCenter, Middle(Form1->ImgNizCenter), Middle(Form1->ImgNizCenter) - QPoint(0, 30));
    EXPECT_EQ(Form1->Height(), lowest);
    EXPECT_EQ(DragStartY, 0);
}

TEST_F(MainChromeTest, TheCornerChangesWhatIsNotAtItsLimitAndNothingAtBoth) {
    TControl* corner = Form1->ImgNizPravo;
    Drag(corner, Middle(corner), Middle(corner) + QPoint(30, 20));
    EXPECT_EQ(Bounds().size(), QSize(kMainWidth + 30, kMainHeight + 20));

    // With no sideways movement only the height reaches its limit, which leaves the width free for
    // the next drag.
    Drag(corner, Middle(corner), Middle(corner) - QPoint(0, 2000));  // down to the lowest only
    EXPECT_EQ(Form1->ListBox3->Height(), LowestAlbumPanel());
    // The upward 100 pixels must be ignored while the 2000 to the left still act, so one blocked
    // direction may not block the other.
    Drag(corner, Middle(corner), Middle(corner) + QPoint(-2000, -100));  // still narrower, no lower
    EXPECT_EQ(Form1->Width(), kMainWidth - 195);
    EXPECT_EQ(Form1->ListBox3->Height(), LowestAlbumPanel());
    const QRect atBothLimits = Bounds();
    Drag(corner, Middle(corner), Middle(corner) - QPoint(40, 40));
    // Compares position as well as size: a corner held at both limits may not shift the window
    // either.
    EXPECT_EQ(Bounds(), atBothLimits);
    // Moving over a handle without a press resets its origins.
    DragStartX = DragStartY = 7;
    // The empty shift state is what makes this a hover; the 7 set before is a value that a reset
    // visibly changes.
    corner->HandleMouseMove(TShiftState(), QPoint(3, 3), corner->mapToGlobal(QPoint(3, 3)));
    EXPECT_EQ(DragStartX, 0);
    EXPECT_EQ(DragStartY, 0);
}

TEST_F(MainChromeTest, TheEndOfAResizeRestartsTheAnalyserAtTheNewSize) {
    // Ends the test here under another engine, before the analyser is switched on.
    ASSERT_EQ(Engine->GetEngineName(), "BASS");
    Form1->ImgAnClick(Form1);
    ASSERT_TRUE(Form1->PaintFrame->Visible());
    Drag(Form1->imgRigthLine, Middle(Form1->imgRigthLine), Middle(Form1->imgRigthLine) + QPoint(60, 0));
    EXPECT_TRUE(Form1->AnalyserOn());
    EXPECT_TRUE(Form1->PaintFrame->Visible());
    EXPECT_EQ(Form1->PaintFrame->Width(), 260);
    EXPECT_FALSE(Form1->CmdSearch->Visible());  // shown for the drag, hidden again over the spectrum
}

TEST_F(MainChromeTest, FullScreenFillsAGivenScreenAndReturnsWithMergeAndSplitBetween) {
    for (int larger : {0, 700}) {  // smaller, then larger than the screen
        // The layout is changed by the panel and chrome helpers first, and ApplyWindowShape then
        // fits the window to it, so the normal bounds below are taken from a settled window.
        WidenPanels(larger);
        WidenChrome(larger);
        HeightenPanels(larger);
        Form1->ApplyWindowShape();
        const QRect normal = Bounds();
        // SetFullScreen leaves the flag and the normal bounds to its caller here. They are set
        // before the call because the way back restores the window from them.
        Form1->FullScreenOn = true;
        Form1->NormalWidth = normal.width();
        Form1->NormalHeight = normal.height();
        Form1->NormalLeft = normal.x();
        Form1->NormalTop = normal.y();
        // A given size instead of the real screen keeps the expected numbers the same on any
        // display.
        Form1->SetFullScreen(true, 1024, 768);
        EXPECT_EQ(SkinOnScreen(), QRect(0, 0, 1024, 768)) << larger;

        // Measured before the merge, while the second artist list and its bar still have their own
        // column.
        const int artistColumn = Form1->ListBox2->Width() + Form1->ZBKScrollerVr2->Width();
        MergeArtistPanels();
        // The form is 10 pixels wider than the 1024 its frame covers, and merging takes out just
        // the artist column.
        EXPECT_EQ(Form1->Width(), 1024 + 10 - artistColumn);
        SplitArtistPanels();
        Form1->FullScreenOn = false;
        Form1->SetFullScreen(false, 1024, 768);
        // Merging and splitting while full screen may leave no pixel behind, or the window would
        // come back at another size or place.
        EXPECT_EQ(Bounds(), normal) << larger;
    }
}

TEST_F(MainChromeTest, TheFullScreenButtonTogglesOnThePrimaryScreen) {
    const QRect normal = Bounds();
    Form1->ImgFullScreen->Click();
    EXPECT_TRUE(Form1->FullScreenOn);
    EXPECT_EQ(SkinOnScreen(), QRect(0, 0, Screen.Width(), Screen.Height()));
    // Here the click itself stores the normal bounds, which the previous test had to set by hand.
    EXPECT_EQ(QRect(Form1->NormalLeft, Form1->NormalTop, Form1->NormalWidth, Form1->NormalHeight), normal);
    Form1->ImgFullScreen->Click();
    EXPECT_FALSE(Form1->FullScreenOn);
    EXPECT_EQ(Bounds(), normal);
}

TEST_F(MainChromeTest, TheMarqueeReentersAtTheRightAndMovesToTheMiniWindowWhileHidden) {
    Form1->Label3->SetBounds(Form1->Label3->Left(), Form1->Label3->Top(), 431, Form1->Label3->Height());
    Form1->MarqueeWidth = 300;
    Form1->MarqueeX = 431;
    // Each tick moves the text one pixel left: 431 - 730 = -299, where the last column of the
    // 300-pixel text still lies at 0. One more step would put it wholly outside, so it starts
    // again at 431.
    for (int step = 0; step < 730; ++step) Form1->Timer2Timer(Form1);
    EXPECT_EQ(Form1->MarqueeX, -299);
    Form1->Timer2Timer(Form1);
    EXPECT_EQ(Form1->MarqueeX, 431);  // 731 steps of 20 ms: about 14.6 s a round
    // At 431 the text begins just past the last column, 430, so this pixel shows what lies behind
    // it.
    EXPECT_EQ(Form1->Label3->grab().toImage().pixelColor(430, 0), QColor(180, 93, 98));

    Form1->Hide();
    // The same timer and the same MarqueeX go on while the main window is hidden; only the label
    // that receives the drawing changes.
    Form1->Timer2Timer(Form1);
    EXPECT_EQ(Form1->MarqueeX, 430);
    TLabel* mini = MinFrm->Label3;
    EXPECT_EQ(mini->grab().toImage().pixelColor(mini->Width() - 1, 0), QColor(175, 86, 90));
}

TEST_F(MainChromeTest, RenderedAtItsSizesForALook) {
    const fs::path shots = testsupport::BinaryDir() / "screenshots";
    fs::create_directories(shots);
    auto shoot = [&](const char* name) {
        // Handles pending events before the grab, so changes still waiting in the queue reach the
        // picture. The pictures are not compared with anything; the test fails only if one cannot
        // be saved.
        QApplication::processEvents();
        EXPECT_TRUE(Form1->grab().save(QString::fromStdString((shots / name).string()), "PNG")) << name;
    };
    shoot("main-start-size.png");
    Drag(Form1->ImgNizPravo, Middle(Form1->ImgNizPravo), Middle(Form1->ImgNizPravo) + QPoint(240, 120));
    shoot("main-widened.png");
    Drag(Form1->ImgNizPravo, Middle(Form1->ImgNizPravo), Middle(Form1->ImgNizPravo) - QPoint(3000, 3000));
    shoot("main-narrowest.png");
    // The narrowest layout is 195 below kMainWidth, so 195 to the right brings the default width
    // back before full screen.
    Drag(Form1->ImgNizPravo, Middle(Form1->ImgNizPravo), Middle(Form1->ImgNizPravo) + QPoint(195, 266));
    Form1->ImgFullScreen->Click();
    shoot("main-full-screen.png");
}

// ---- The saved size at start

namespace {

// Starts the player three times from records that differ only in O_Run_Size, so a different window
// can only come from that option.
class SavedSizeTest : public MainChromeTest, public ::testing::WithParamInterface<int32_t> {
protected:
    void PrepareStartFolder() override {
        // Starting from the default record leaves the fields not named here at their defaults.
        TConfigRecord r = DefaultConfigRecord();
        r.O_Run_Size = GetParam();
        r.NormalWidth = 700;
        r.NormalHeight = 520;
        r.NormalLeft = 5;
        r.NormalTop = 6;
        r.FullScreenOn = true;
        r.ExtraWidth = -5000;  // held to the narrowest layout
        r.ExtraHeight = 33;
        WriteFileBytes(start / "SvSysFile" / "Conf.scf", EncodeConfigRecord(r));
    }
};

}  // namespace

TEST_P(SavedSizeTest, TheStartOptionOfTheSizeActsAndTheRecordKeepsWhatItShows) {
    // Read from the controls and not from the file, so it holds what the start made of the record:
    // -195 where the file said -5000.
    const TConfigRecord saved = ConfigFromControls();
    // Applying the record again gives the same window and the same record.
    const QRect shown = Bounds();
    ApplyConfigRecord(saved);
    EXPECT_EQ(Bounds(), shown);
    // Compares the encoded bytes, so a difference in any field that is written to the file counts.
    EXPECT_EQ(EncodeConfigRecord(ConfigFromControls()), EncodeConfigRecord(saved));
    EXPECT_EQ(saved.O_Run_Size, GetParam());
    switch (GetParam()) {
    // The size comes from ExtraWidth and ExtraHeight, while the normal bounds and the full-screen
    // flag pass through as they were saved.
    case kRunSizeLast:
        EXPECT_EQ(Bounds().size(), QSize(kMainWidth - 195, kMainHeight + 33));
        EXPECT_TRUE(Form1->FullScreenOn);
        EXPECT_EQ(saved.ExtraWidth, -195);
        EXPECT_EQ(saved.ExtraHeight, 33);
        EXPECT_EQ(saved.NormalWidth, 700);
        EXPECT_EQ(saved.NormalTop, 6);
        break;
    // The record's extra size and its full-screen flag are both ignored.
    case kRunSizeDefault:
        EXPECT_EQ(Bounds().size(), QSize(kMainWidth, kMainHeight));
        EXPECT_FALSE(Form1->FullScreenOn);
        EXPECT_EQ(saved.ExtraWidth, 0);
        break;
    case kRunSizeFullScreen: {
        EXPECT_TRUE(Form1->FullScreenOn);
        EXPECT_EQ(SkinOnScreen(), QRect(0, 0, Screen.Width(), Screen.Height()));
        EXPECT_TRUE(saved.FullScreenOn);
        // The normal size is the default one and not the record's 700, since full screen is
        // entered from the default layout.
        EXPECT_EQ(saved.NormalWidth, kMainWidth);
        // The form is 10 wider than the screen: on one 1024 wide it is 1034, and the extra is what
        // that exceeds kMainWidth by.
        EXPECT_EQ(saved.ExtraWidth, Screen.Width() + 10 - kMainWidth);
        Form1->ImgFullScreen->Click();  // back to the default size
        EXPECT_EQ(Bounds().size(), QSize(kMainWidth, kMainHeight));
        EXPECT_EQ(Bounds().topLeft(), QPoint(saved.NormalLeft, saved.NormalTop));
        break;
    }
    }
}

namespace {

std::string SizeOptionName(const ::testing::TestParamInfo<int32_t>& info) {
    // The parameter's value is itself the index, so the names must stand in the order of the
    // constants' values, and a further option needs its name added. GoogleTest wants these names
    // unique and without spaces.
    const char* const names[] = {"LastSize", "Default", "FullScreen"};
    return names[info.param];
}

}  // namespace

// A TEST_P runs only for the values listed here. The names end up as the last part of the test's
// name, as in Options/SavedSizeTest.<test>/LastSize.
INSTANTIATE_TEST_SUITE_P(Options, SavedSizeTest, ::testing::Values(kRunSizeLast, kRunSizeDefault, kRunSizeFullScreen),
                         SizeOptionName);
