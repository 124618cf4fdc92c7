/*
 * Checks a vertical slider whose thumb and track take their sizes from pictures, with the same
 * kind of event log and manual clock as any timed input needs. Layout is checked by rectangles and
 * by pixels of a grabbed image. Input then goes to the track, the thumb or the slider itself, and
 * the log shows the position after each change. A mouse up would be logged too, so its absence
 * from the expected lines is part of the check.
 */
#include <gtest/gtest.h>

#include "controls/ZBKScrollerVr.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Timers.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using namespace controls_test;
using Lines = std::vector<std::string>;

// An equalizer slider: 10 x 108, 0..30 at 15, with the 63-pixel thumb the thumb travels 45
// pixels.
class ScrollerVrTest : public testing::Test {
protected:
    ScrollerVrTest() : slider(&form) {
        slider.SetKind(tbVertical);
        slider.SetBounds(20, 20, 10, 108);
        slider.SetColor(clBlack);
        slider.SetMax(30);
        slider.SetPosition(15);
        slider.OnChange = [this](TObject* sender, int pos) {
            log.Add((sender == &slider.Scroller() ? "scroller " : "? ") + std::to_string(pos));
        };
        slider.OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { log.Add("up"); };
    }
    ZBKScrollerVr::TSetac& Thumb() { return slider.Scroller().Thumb(); }
    ZBKScrollerVr::TTraka& Track() { return slider.Scroller().Track(); }

    // Declared first, so the pictures exist before the slider is built and outlive it.
    TestPictures pictures;
    TestForm form;
    TZBKScrollerVr slider;
    EventLog log;
};

TEST_F(ScrollerVrTest, PicturesOfTheSourcePlaceTheThumbAndStretchTheTrack) {
    EXPECT_EQ(Thumb().BoundsRect(), Bounds(1, 22, 10, 63));  // Round(15 / 30 x 45) = 22
    EXPECT_EQ(Track().BoundsRect(), Bounds(4, 0, 4, 108));
    QImage image = Grab(slider);
    // The track covers x 4 to 7, one stripe per column. Rows 5 and 100 lie above and below the
    // thumb (22 to 84), so equal colours there show that the picture fills the height.
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(PixelAt(image, 4 + x, 5), kStripes[x]) << x;
        EXPECT_EQ(PixelAt(image, 4 + x, 100), kStripes[x]) << x;
    }
    EXPECT_EQ(PixelAt(image, 5, 50), kThumbColor);
    EXPECT_EQ(PixelAt(image, 0, 50), clBlack);
    // The pictures are read again at the next layout.
    pictures.SetThumb(10, 40);
    slider.SetHeight(120);
    EXPECT_EQ(Thumb().BoundsRect(), Bounds(1, 40, 10, 40));  // 15 / 30 x 80
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ScrollerVrTest, WithoutPicturesTheThumbTakesThumbSize) {
    // The fixture's slider was laid out with pictures, so a new one is built after the source is
    // gone: its thumb is 25 long and travels 100 - 25 = 75.
    RegisterPictureSource(nullptr);
    TZBKScrollerVr bare(&form);
    bare.SetKind(tbVertical);
    bare.SetBounds(0, 0, 12, 100);
    bare.SetPosition(100);
    EXPECT_EQ(bare.Scroller().Thumb().BoundsRect(), Bounds(1, 75, 10, 25));
}

TEST_F(ScrollerVrTest, TrackClicksPageByLargeChangeAndZeroStillFires) {
    // The thumb starts at 22 and ends before 85, so y 100 pages forward and y 5 back, by 1 each.
    // The right click adds nothing, and a page of 0 still fires with the unchanged 14.
    SendClick(&Track(), {2, 100});
    SendClick(&Track(), {2, 5});
    SendClick(&Track(), {2, 5});
    SendClick(&Track(), {2, 30}, mbRight);
    slider.SetLargeChange(0);
    SendClick(&Track(), {2, 100});
    SendClick(&Track(), {2, 5});
    EXPECT_EQ(log.Take(), (Lines{"scroller 16", "scroller 15", "scroller 14", "scroller 14", "scroller 14"}));
}

TEST_F(ScrollerVrTest, HeldTrackPagesUntilTheThumbCoversThePoint) {
    TManualClock clock;
    SendMouseDown(&Track(), mbLeft, {2, 100});
    // Ticks at 100 ms and then every 50 ms make eleven by 600 ms. At 24 the thumb ends just short
    // of y 100; at 25 it covers it, so the eleventh tick repeats 25.
    clock.Advance(600);
    SendMouseMove(&Track(), {20, 100}, ssLeft);
    clock.Advance(200);
    SendMouseUp(&Track(), mbLeft, {20, 100}, ssLeft);
    EXPECT_EQ(log.Take(), (Lines{"scroller 16", "scroller 17", "scroller 18", "scroller 19", "scroller 20",
                                 "scroller 21", "scroller 22", "scroller 23", "scroller 24", "scroller 25",
                                 "scroller 25"}));
    EXPECT_EQ(Thumb().Top(), 38);  // 37.5; the thumb's 63 pixels cover y 100
}

TEST_F(ScrollerVrTest, DraggingToTheBottomGivesMaxAndNoMouseUpSignal) {
    SendMouseDown(&Thumb(), mbLeft, {5, 10});
    SendMouseMove(&Thumb(), {5, 20}, ssLeft);
    // 200 pixels past the pressed point is held to the travel of 45, which is exactly Max.
    SendMouseMove(&Thumb(), {5, 210}, ssLeft);
    SendMouseUp(&Thumb(), mbLeft, {5, 210}, ssLeft);
    EXPECT_EQ(Thumb().Top(), 45);
    EXPECT_EQ(slider.Position(), 30);
    EXPECT_EQ(log.Take(), (Lines{"scroller 21", "scroller 30"}));  // 32 / 45 x 30 = 21.3
}

TEST_F(ScrollerVrTest, KeysHomeEndAndPagesButNotArrows) {
    struct Case {
        uint16_t key;
        Lines events;
    } cases[] = {
        {VK_HOME, {"scroller 0"}}, {VK_END, {"scroller 30"}}, {VK_PRIOR, {"scroller 14"}},
        {VK_NEXT, {"scroller 16"}}, {VK_DOWN, {}},             {VK_LEFT, {}},
    };
    for (const Case& c : cases) {
        // Each key starts from 15 again, and this write leaves no line in the log.
        slider.SetPosition(15);
        SendKey(&slider, c.key);
        EXPECT_EQ(log.Take(), c.events) << c.key;
    }
    slider.SetPosition(30);
    SendKey(&slider, VK_NEXT);
    EXPECT_EQ(log.Take(), (Lines{"scroller 30"}));
    EXPECT_EQ(slider.Position(), 30);
}

}  // namespace
