// The mini window: its shape, the transport through the main window, the seek and volume bars,
// the key table and the list window it places.
#include "tests/windows/PlayerWindowsFixture.h"

#include <QApplication>
#include <QPainter>

#include "platform/vcl/Input.h"
#include "windows/ConfigFile.h"
#include "windows/Configuration.h"
#include "windows/Eq.h"
#include "windows/MiniForm.h"
#include "windows/Vintar.h"

using namespace std::chrono_literals;

namespace {

// Each test begins in the mini state, with the main window hidden and the mini window shown. The
// windows share one volume and one playlist, so many checks look at both sides.
class MiniWindowTest : public PlayerWindowsTest {
protected:
    void SetUp() override {
        // The base goes first because the lines below already use the forms.
        PlayerWindowsTest::SetUp();
        Form1->Hide();
        MinFrm->Show();
    }
    // Two rows, so that next and previous have a neighbour to go to. The seek checks count in
    // thousands: bar position 30 is engine position 30000.
    void UseLongSongs() {
        UseSongs({SongRow(1, Fixture("long.mp3", "a.mp3"), 100000), SongRow(2, Fixture("long.mp3", "b.mp3"), 100000)});
    }
    void Press(uint16_t key, TShiftState shift) { SendKey(MinFrm, key, shift); }
};

}  // namespace

TEST_F(MiniWindowTest, TakesItsPlaceAndShapeAtCreation) {
    EXPECT_EQ(MinFrm->ClassName(), "TMinFrm");
    EXPECT_EQ(MinFrm->BoundsRect(), Bounds(177, 0, 733, 46));
    EXPECT_EQ(MinFrm->FormStyle(), fsStayOnTop);
    EXPECT_TRUE(MinFrm->KeyPreview);
    const QRegion shape = MinFrm->mask();
    EXPECT_TRUE(shape.contains(QPoint(300, 12)));
    EXPECT_FALSE(shape.contains(QPoint(3, 3)));  // the rounded corner
    // The window is 46 high, so this point lies within its bounds but in a part the shape cuts
    // away.
    EXPECT_FALSE(shape.contains(QPoint(300, 30)));
    // These two bars lie at 112 and 125, below the window's height of 46, and must stay unseen.
    struct HiddenBar {
        TScrollBar* bar;
        TRect place;
        int max;
    } bars[] = {{MinFrm->SCRLtimeMIN1, Bounds(510, 112, 147, 7), 100}, {MinFrm->SCRLvolumeMIN1, Bounds(512, 125, 147, 7), 771}};
    for (const HiddenBar& b : bars) {
        EXPECT_EQ(b.bar->BoundsRect(), b.place);
        EXPECT_EQ(b.bar->Max(), b.max);
        EXPECT_FALSE(shape.intersects(QRect(b.place.Left, b.place.Top, 147, 7)));
        // A bar outside the shape may not take the focus, or keys would go to a control that
        // nobody can see.
        EXPECT_EQ(b.bar->focusPolicy(), Qt::NoFocus);
        EXPECT_FALSE(b.bar->TabStop());
    }
    EXPECT_EQ(MinFrm->SCRLvolumeMIN->Position(), Form1->VolumeSKRL->Position());
}

TEST_F(MiniWindowTest, KeyTable) {
    UseLongSongs();
    Form1->PlayItem(1);
    // A press with Ctrl moves the volume by 110 within 0 to 1000: 400 becomes 510, 500 becomes
    // 390, and 950 stops at 1000. Up with Alt brings the main window back.
    struct Case {
        uint16_t key;
        TShiftState shift;
        int volumeBefore, volumeAfter;
        bool mainShown;
    } cases[] = {
        {VK_UP, ssCtrl, 1000, 1000, false},
        {VK_UP, ssCtrl, 950, 1000, false},  // 1060, held at the bars' maximum
        {VK_UP, ssCtrl, 400, 510, false},
        {VK_DOWN, ssCtrl, 50, 0, false},  // -60, held at 0
        {VK_DOWN, ssCtrl, 0, 0, false},
        {VK_DOWN, ssCtrl | ssShift, 500, 390, false},  // other modifiers may be down too
        {VK_UP, ssCtrl | ssAlt, 400, 510, true},        // both lines act
        {VK_UP, ssAlt, 400, 400, true},
        {VK_UP, {}, 400, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " shift " << c.shift.Bits() << " at " << c.volumeBefore);
        // A case with Alt swaps the windows, so the volume and all three windows are set again
        // before each key.
        Form1->ApplyVolume(c.volumeBefore);
        Form1->Hide();
        MinFrm->Show();
        Vantir->Show();
        Press(c.key, c.shift);
        // The engine and the bars of both windows must agree after the key, whichever window
        // received it.
        EXPECT_EQ(Engine->Volume, c.volumeAfter);
        EXPECT_EQ(MinFrm->SCRLvolumeMIN->Position(), c.volumeAfter);
        EXPECT_EQ(Form1->VolumeSKRL->Position(), c.volumeAfter);
        EXPECT_EQ(Form1->Visible(), c.mainShown);
        EXPECT_EQ(MinFrm->Visible(), !c.mainShown);
        EXPECT_EQ(Vantir->Visible(), !c.mainShown);  // the main window comes back without the list
    }

    Form1->Hide();
    MinFrm->Show();
    // The list's state is brought up to date by FollowEngine, so time passes first and the state
    // is read after the call. Without a playing track the pause key below would prove nothing.
    Advance(500ms);
    Form1->FollowEngine();
    ASSERT_EQ(Form1->List().State, kStatePlaying);
    Press(VK_PAUSE, {});
    EXPECT_EQ(Form1->List().State, kStatePaused);
    // The window sees the key first and leaves it to the focused bar, which ends its drag.
    Form1->SetSeekDragging(true);
    // Stands for a drag left at 30 that the key has to finish.
    MinFrm->SCRLtimeMIN->SetPosition(30);
    // One key does two things: the window resumes the paused track, and the bar seeks to its own
    // position, 30, which is 30000.
    SendKey(MinFrm->SCRLtimeMIN, VK_PAUSE);
    EXPECT_EQ(Form1->List().State, kStatePlaying);
    EXPECT_EQ(Engine->GetPosition(), 30000);
    Press(VK_RIGHT, ssCtrl);
    EXPECT_EQ(Form1->List().Current, 2);
    Press(VK_LEFT, ssCtrl);
    EXPECT_EQ(Form1->List().Current, 1);
    // Without Ctrl the arrow must leave the current row alone.
    Press(VK_RIGHT, {});
    EXPECT_EQ(Form1->List().Current, 1);
}

TEST_F(MiniWindowTest, AltDownWithTheListOpenLeavesBothHidden) {
    SendClick(MinFrm->ImgPls, {5, 5});
    ASSERT_TRUE(Vantir->Visible());
    Press(VK_DOWN, ssAlt);
    // In the tray, or minimised where there is no tray: nothing shows.
    auto showing = [](TForm* form) { return form->Visible() && form->WindowState() != wsMinimized; };
    EXPECT_FALSE(showing(Vantir));
    EXPECT_FALSE(showing(MinFrm));
    EXPECT_FALSE(showing(Form1));
    // Remembers which window was put away, so that restoring brings back the mini window and not
    // the main one.
    EXPECT_TRUE(FromMini);
    Form1->RestoreItemClick(nullptr);
    EXPECT_TRUE(showing(MinFrm));
    EXPECT_FALSE(showing(Form1));
}

TEST_F(MiniWindowTest, TheListWindowOpensBelowTheTimeTextAndCloses) {
    // Two places show that the list window follows the mini window and has no fixed position of
    // its own.
    for (TPoint place : {Point(177, 0), Point(300, 100)}) {
        MinFrm->SetBounds(place.X, place.Y, MinFrm->Width(), MinFrm->Height());
        SendClick(MinFrm->ImgPls, {5, 5});
        EXPECT_TRUE(Vantir->Visible());
        // The list lies 288 right of and 26 below the mini window's corner: (465, 26) for the
        // first place and (588, 126) for the second.
        EXPECT_EQ(Vantir->BoundsRect(), Bounds(place.X + 303 - 15, place.Y + 46 - 20, 213, 291));
        SendClick(MinFrm->ImgPls, {5, 5});
        EXPECT_FALSE(Vantir->Visible());
    }
    // A press on the background hides it as the window starts to move.
    Vantir->Show();
    // Press and release are sent apart so that the list is checked while the button is still down.
    SendMouseDown(MinFrm->Imgfon, mbLeft, {40, 5});
    EXPECT_FALSE(Vantir->Visible());
    SendMouseUp(MinFrm->Imgfon, mbLeft, {40, 5});
    Vantir->Show();
    // Going back to the main window has to close the list as well as the mini window.
    SendClick(MinFrm->ImgNormal, {5, 5});
    EXPECT_FALSE(Vantir->Visible());
    EXPECT_FALSE(MinFrm->Visible());
    EXPECT_TRUE(Form1->Visible());
}

TEST_F(MiniWindowTest, WithAnEmptyPlaylistOnlyPlayPauseActs) {
    UseSongs({});
    // Kept before the clicks, because an unchanged text is the sign that stop did nothing.
    const std::string times = MinFrm->StaticText1->Caption();
    for (TMegaImage* button : {MinFrm->ImgStop, MinFrm->ImgPrew, MinFrm->ImgNext, MinFrm->ImgPlayPause})
        SendClick(button, {5, 5});
    EXPECT_EQ(MinFrm->StaticText1->Caption(), times);  // a stop would have written it
    EXPECT_EQ(Engine->GetState(), 0);
    // Rows count from 1, so 0 means that there is no current row.
    EXPECT_EQ(Form1->List().Current, 0);

    UseLongSongs();
    // With rows present but none current, play starts at row 1.
    SendClick(MinFrm->ImgPlayPause, {5, 5});
    EXPECT_EQ(Form1->List().Current, 1);
    SendClick(MinFrm->ImgNext, {5, 5});
    EXPECT_EQ(Form1->List().Current, 2);
    SendClick(MinFrm->ImgStop, {5, 5});
    EXPECT_EQ(Engine->GetState(), 0);
}

TEST_F(MiniWindowTest, TheSeekBarSeeksOnReleaseAndTheVolumeBarSetsBoth) {
    UseLongSongs();
    Form1->PlayItem(1);
    // The mouse goes to the thumb itself, since dragging it is what sets the seek state.
    ZBKScrollerH::TSetac& thumb = MinFrm->SCRLtimeMIN->Scroller().Thumb();
    SendMouseDown(&thumb, mbLeft, {2, 2});
    SendMouseMove(&thumb, {6, 2}, ssLeft);
    EXPECT_TRUE(Form1->SeekDragging());
    // Replaces whatever the 4-pixel move gave, so the expected position does not depend on how
    // many pixels a step takes.
    MinFrm->SCRLtimeMIN->SetPosition(90);
    SendMouseUp(&thumb, mbLeft, {6, 2});
    EXPECT_EQ(Engine->GetPosition(), 90000);
    EXPECT_FALSE(Form1->SeekDragging());
    // One arrow click goes from 90 to 91, and the engine is at 91000 with no drag left open.
    MinFrm->SCRLtimeMIN->ButtonDown().Click();  // an arrow seeks at once
    EXPECT_EQ(Engine->GetPosition(), 91000);
    EXPECT_FALSE(Form1->SeekDragging());

    SendClick(&MinFrm->SCRLvolumeMIN->Scroller().Track(), {2, 2});
    // The position a track click gives depends on the bar's size, so the test reads it and only
    // asks that it fell and that the others match it.
    const int volume = MinFrm->SCRLvolumeMIN->Position();
    EXPECT_LT(volume, 1000);
    EXPECT_EQ(Form1->VolumeSKRL->Position(), volume);
    EXPECT_EQ(Engine->Volume, volume);
}

TEST_F(MiniWindowTest, TheCloseButtonHoldsTheFollowThreadSavesAndCloses) {
    UseSongs({SongRow(1), SongRow(2)});
    Form1->ApplyVolume(320);
    SendClick(MinFrm->ImgClose, {5, 5});
    // The close handler has taken one hold on the follow thread, and it is still in place after
    // the click.
    EXPECT_EQ(SyncThread->HoldCount(), 1);
    const auto saved = ReadConfigRecord(start / "SvSysFile" / "Conf.scf");
    // Must stop the test when no record could be read, because the next lines dereference the
    // result.
    ASSERT_TRUE(saved);
    // The file has to match the whole state of the controls; the volume below is checked by number
    // as well, since 320 was set on purpose.
    EXPECT_EQ(*saved, ConfigFromControls());
    EXPECT_EQ(saved->Volume, 320);
    EXPECT_TRUE(Application.Terminated());
}

// The main window with, beside it, the mini window, the list window it opened and the
// equalizer, each cut to its shape, over a playing track.
TEST_F(MiniWindowTest, TheSmallWindowsRenderedForALook) {
    TSongRow first = SongRow(1, Fixture("long.mp3", "a.mp3"), 100000), second = SongRow(2, Fixture("long.mp3", "b.mp3"), 100000);
    first.Set(scArtist, "Aurora Lane");
    first.Set(scTitle, "Rain on Glass");
    second.Set(scArtist, "The Quiet Hours");
    second.Set(scTitle, "Long Drone");
    std::vector<TSongRow> rows = {first, second};
    for (int k = 3; k <= 20; ++k) rows.push_back(SongRow(k, Fixture("long.mp3", std::to_string(k) + ".mp3"), 100000));
    UseSongs(rows);
    Form1->PlayItem(1);
    // Twelve seconds of playing, followed by FollowEngine and the time display, make the picture
    // show a track under way.
    Advance(12s);
    Form1->FollowEngine();
    Form1->UpdateTimeDisplay();
    SendClick(MinFrm->ImgPls, {5, 5});
    Equalizer->Show();
    // Gives the sliders an uneven curve between 13 and 17: slider 1 stands at 14, slider 4 at 17
    // and slider 5 at 13.
    for (int k = 1; k <= 16; ++k) Equalizer->Sliders[size_t(k - 1)]->SetPosition(15 + (k % 5) - 2);
    Form1->Show();
    Form1->UpdateTimeDisplay();
    QApplication::processEvents();

    const int right = Form1->Width() + 24;
    // The list window begins 26 below the mini window's top and is 291 high, so it ends at 317;
    // 330 keeps the equalizer clear of it.
    const QPoint equalizer(right, 330);  // below the list window
    QImage canvas(std::max(right + MinFrm->Width(), equalizer.x() + Equalizer->Width() + 10),
                  std::max(Form1->Height(), equalizer.y() + Equalizer->Height()), QImage::Format_RGB32);
    canvas.fill(QColor(0x30, 0x30, 0x36));
    QPainter painter(&canvas);
    auto draw = [&](TForm* form, QPoint at) {
        painter.save();
        // An empty mask means that the form has no shape of its own. Clipping to it would draw
        // nothing, so the full rectangle takes its place.
        painter.setClipRegion(form->mask().isEmpty() ? QRegion(form->rect()).translated(at) : form->mask().translated(at));
        painter.drawPixmap(at, form->grab());
        painter.restore();
    };
    draw(Form1, {0, 0});
    const QPoint mini(right, 0);
    draw(MinFrm, mini);
    // Placed by its screen offset from the mini window, so the picture shows the two as they
    // really stand to each other.
    draw(Vantir, mini + QPoint(Vantir->Left() - MinFrm->Left(), Vantir->Top() - MinFrm->Top()));
    draw(Equalizer, equalizer);
    // Painting has to be finished before the image is saved.
    painter.end();
    const std::filesystem::path shots = testsupport::BinaryDir() / "screenshots";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(canvas.save(QString::fromStdString((shots / "small-windows-playing.png").string()), "PNG"));
}
