/*
 * Drives a scroll bar built from two arrow buttons, a track and a thumb through simulated mouse,
 * key and timer input, and checks its geometry, position and caption. The bar's handlers write
 * each event with its sender into one log; taking the log also empties it, so each check covers
 * what happened since the last one. The bar starts at position 0 with a range of 0 to 100. Setting
 * a property from code stays silent while user input fires events, which lets the tests prepare a
 * state without disturbing the log.
 */
#include <gtest/gtest.h>

#include "controls/ZBKScrollerH.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timers.h"
#include "platform/win/Conversions.h"
#include "tests/controls/ControlsFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Compares addresses, because the parts share the same handlers and only the sender tells them
// apart. An unknown sender gives "?", which matches no expected line.
std::string NameOf(TObject* sender, TZBKScrollerH& bar) {
    if (sender == &bar) return "bar";
    if (sender == &bar.Scroller()) return "scroller";
    if (sender == &bar.Scroller().Thumb()) return "thumb";
    if (sender == &bar.Scroller().Track()) return "track";
    if (sender == &bar.ButtonUp()) return "up";
    if (sender == &bar.ButtonDown()) return "down";
    return "?";
}

// A 130 x 21 bar: the scroller is 100 wide, the thumb 25, so the thumb travels 75 pixels; the
// track is 98 wide at x 1 of the scroller.
class ScrollerHTest : public testing::Test {
protected:
    ScrollerHTest() : bar(&form) {
        bar.SetLeft(10);
        bar.SetTop(10);
        bar.OnChange = [this](TObject* sender, int pos) { log.Add(NameOf(sender, bar) + " " + std::to_string(pos)); };
        bar.OnMouseUp = [this](TObject* sender, TMouseButton button, TShiftState, int, int) {
            log.Add(std::string("up ") + NameOf(sender, bar) + (button == mbRight ? " right" : ""));
        };
        bar.OnClickBtnLT = [this](TObject* sender) { log.Add("LT " + NameOf(sender, bar)); };
        bar.OnClickBtnRD = [this](TObject* sender) { log.Add("RD " + NameOf(sender, bar)); };
    }
    ZBKScrollerH::TSetac& Thumb() { return bar.Scroller().Thumb(); }
    ZBKScrollerH::TTraka& Track() { return bar.Scroller().Track(); }
    std::string Caption() { return Thumb().Caption(); }

    // The form must be declared first: the bar is built on it, and members are destroyed in
    // reverse order.
    TestForm form;
    TZBKScrollerH bar;
    EventLog log;
};

TEST_F(ScrollerHTest, PartsLieWhereTheLayoutPutsThem) {
    EXPECT_EQ(bar.BoundsRect(), Bounds(10, 10, 130, 21));
    EXPECT_EQ(bar.ButtonUp().BoundsRect(), Bounds(1, 1, 13, 19));
    EXPECT_EQ(bar.ButtonDown().BoundsRect(), Bounds(116, 1, 13, 19));
    // Along the bar the 130 pixels split into 1 + 13 + 1 + 100 + 1 + 13 + 1: edge, arrow, gap,
    // scroller, gap, arrow, edge.
    EXPECT_EQ(bar.Scroller().BoundsRect(), Bounds(15, 0, 100, 21));
    EXPECT_EQ(Thumb().BoundsRect(), Bounds(0, 1, 25, 19));
    EXPECT_EQ(Track().BoundsRect(), Bounds(1, 7, 98, 6));
    EXPECT_EQ(bar.ButtonUp().Glyph().Width(), 7);
    EXPECT_EQ(bar.ButtonUp().Glyph().Height(), 9);
    // The round thumb's region, and none below 10 pixels or when vertical.
    EXPECT_EQ(Thumb().mask().boundingRect(), QRect(1, 1, 23, 18));
    bar.SetHeight(8);
    EXPECT_TRUE(Thumb().mask().isEmpty());

    bar.SetHeight(21);
    // The same layout with the axes swapped. The bounds are changed by hand along with the kind;
    // only the glyph is not a plain swap, 11 x 5 against 7 x 9.
    bar.SetBounds(10, 10, 21, 130);
    bar.SetKind(tbVertical);
    EXPECT_EQ(bar.ButtonUp().BoundsRect(), Bounds(1, 1, 19, 13));
    EXPECT_EQ(bar.Scroller().BoundsRect(), Bounds(0, 15, 21, 100));
    EXPECT_EQ(bar.ButtonDown().BoundsRect(), Bounds(1, 116, 19, 13));
    EXPECT_EQ(Thumb().BoundsRect(), Bounds(1, 0, 19, 25));
    EXPECT_EQ(Track().BoundsRect(), Bounds(7, 1, 6, 98));
    EXPECT_EQ(bar.ButtonUp().Glyph().Width(), 11);
    EXPECT_EQ(bar.ButtonUp().Glyph().Height(), 5);
    EXPECT_TRUE(Thumb().mask().isEmpty());
    bar.SetPosition(100);
    EXPECT_EQ(Thumb().Top(), 75);
}

// The arrows as drawn: a black triangle pointing its way, on the bar's own colour.
TEST_F(ScrollerHTest, ArrowsAreBlackTrianglesOnTheBarsColour) {
    using controls_test::Grab;
    using controls_test::PixelAt;
    constexpr TColor kBar = RGB(0xB4, 0x5D, 0x62);
    bar.SetColor(kBar);
    struct Case {
        const char* what;
        TKindd kind;
        bool down;
        QPoint inside, outside;  // offsets from the button's centre
    } cases[] = {
        {"left", tbHorizontal, false, {1, 0}, {-3, -3}},
        {"right", tbHorizontal, true, {-1, 0}, {3, -3}},
        {"up", tbVertical, false, {0, 1}, {-4, -2}},
        {"down", tbVertical, true, {0, -1}, {-4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vertical bounds are never set back, so the horizontal cases have to come first in
        // the table.
        if (c.kind == tbVertical) bar.SetBounds(10, 10, 21, 130);
        bar.SetKind(c.kind);
        TSpeedButton& button = c.down ? static_cast<TSpeedButton&>(bar.ButtonDown()) : bar.ButtonUp();
        const QImage image = Grab(bar);
        const QPoint centre = button.geometry().center();
        // The inside point lies one pixel from the centre towards the triangle's base, the outside
        // point in a corner of the glyph's box that the triangle leaves free.
        EXPECT_EQ(PixelAt(image, centre.x() + c.inside.x(), centre.y() + c.inside.y()), clBlack);
        EXPECT_EQ(PixelAt(image, centre.x() + c.outside.x(), centre.y() + c.outside.y()), kBar);
    }
}

TEST_F(ScrollerHTest, WritesFromCodeFireNothingAndPlaceTheThumbAtOnce) {
    bar.SetPosition(50);
    EXPECT_EQ(Thumb().Left(), 38);  // 37.5: halves to even
    bar.SetMax(200);
    EXPECT_EQ(Thumb().Left(), 19);  // 18.75
    bar.SetMin(25);
    EXPECT_EQ(Thumb().Left(), 11);  // 25 / 175 x 75
    bar.SetPosition(-5);
    EXPECT_EQ(bar.Position(), 25);
    bar.SetThumbSize(40);
    EXPECT_EQ(Thumb().Width(), 40);
    bar.SetMax(0);  // raised back to the position
    EXPECT_EQ(bar.Max(), 25);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ScrollerHTest, DraggingTheThumbFollowsThePointerAndEndsWithTheThumbsMouseUp) {
    TEdit other(&form);
    other.SetTop(100);
    other.SetFocus();
    // Thumb coordinates: after each move the thumb has caught up with the pointer again.
    SendMouseDown(&Thumb(), mbLeft, {5, 5});
    // The press was at x 5, so x 35 asks for 30 pixels, and 30 / 75 of the range of 100 gives
    // position 40.
    SendMouseMove(&Thumb(), {35, 5}, ssLeft);
    EXPECT_EQ(Thumb().Left(), 30);
    SendMouseMove(&Thumb(), {5, 5}, ssLeft);  // no travel: fires again anyway
    SendMouseMove(&Thumb(), {105, 5}, ssLeft);
    EXPECT_EQ(Thumb().Left(), 75);
    SendMouseMove(&Thumb(), {-200, 5}, ssLeft);
    EXPECT_EQ(Thumb().Left(), 0);
    SendMouseMove(&Thumb(), {25, 9}, ssLeft);
    SendMouseUp(&Thumb(), mbLeft, {25, 9}, ssLeft);
    EXPECT_EQ(log.Take(), (Lines{"scroller 40", "scroller 40", "scroller 100", "scroller 0", "scroller 27", "up thumb"}));
    EXPECT_EQ(bar.Position(), 27);  // 20 / 75 x 100 = 26.7
    EXPECT_TRUE(bar.Focused());  // a user change focuses the bar
    EXPECT_FALSE(Thumb().Dragging());
    // Any button's release on the thumb ends a drag; a move without the left button does nothing.
    SendMouseMove(&Thumb(), {40, 5});
    SendClick(&Thumb(), {5, 5}, mbRight);
    EXPECT_EQ(log.Take(), (Lines{"up thumb right"}));
}

// Covers the two cases in which the position formula has a zero factor: first no range, then no
// travel. The release is still signalled, yet no change event may appear.
TEST_F(ScrollerHTest, ThumbWithoutRangeOrTravelDoesNotDrag) {
    bar.SetMax(0);  // Max = Min = Position
    SendMouseDown(&Thumb(), mbLeft, {5, 5});
    SendMouseMove(&Thumb(), {40, 5}, ssLeft);
    SendMouseUp(&Thumb(), mbLeft, {40, 5}, ssLeft);
    EXPECT_EQ(Thumb().Left(), 0);
    bar.SetMax(100);
    bar.SetThumbSize(100);  // fills the scroller: no travel
    SendMouseDown(&Thumb(), mbLeft, {5, 5});
    SendMouseMove(&Thumb(), {40, 5}, ssLeft);
    SendMouseUp(&Thumb(), mbLeft, {40, 5}, ssLeft);
    EXPECT_EQ(Thumb().Left(), 0);
    EXPECT_EQ(log.Take(), (Lines{"up thumb", "up thumb"}));
}

TEST_F(ScrollerHTest, TrackClickJumpsToThePointAndHeldRepeatsUntilThePointerLeaves) {
    TManualClock clock;
    SendClick(&Track(), {80, 3});  // 100 / 98 x 80
    EXPECT_EQ(log.Take(), (Lines{"scroller 82", "up track"}));
    // The thumb now covers 62 to 86 of the scroller. Track x 70 is scroller x 71, hence inside it.
    EXPECT_EQ(Thumb().Left(), 62);  // 82 x 75 / 100 = 61.5
    // On the thumb's span nothing moves, yet the change event fires.
    SendClick(&Track(), {70, 3});
    EXPECT_EQ(log.Take(), (Lines{"scroller 82", "up track"}));
    // Other buttons are ignored.
    SendClick(&Track(), {10, 3}, mbRight);
    EXPECT_TRUE(log.Take().empty());

    // A held press works from the timer: nothing for 99 ms, the jump at 100 ms, then a repeat
    // after 50 ms more. Position 10 puts the thumb at 7.5, rounded to 8, so it covers the point
    // from then on.
    SendMouseDown(&Track(), mbLeft, {10, 3});
    clock.Advance(99);
    EXPECT_TRUE(log.Take().empty());
    clock.Advance(1);
    EXPECT_EQ(log.Take(), (Lines{"scroller 10"}));
    clock.Advance(50);  // the thumb now covers the point
    EXPECT_EQ(log.Take(), (Lines{"scroller 10"}));
    SendMouseMove(&Track(), {10, 40}, ssLeft);  // leaving stops the repeat
    clock.Advance(500);
    // The release comes from outside the track, so it signals the mouse-up but makes no jump,
    // unlike the plain clicks above.
    SendMouseUp(&Track(), mbLeft, {10, 40}, ssLeft);
    EXPECT_EQ(log.Take(), (Lines{"up track"}));
}

TEST_F(ScrollerHTest, HeldArrowStepsAfterTwoTimerPeriodsThenEveryFiftyMilliseconds) {
    TManualClock clock;
    bar.SmallChange = 3;
    ZBKScrollerH::TButtonDown& down = bar.ButtonDown();
    SendMouseDown(&down, mbLeft, {6, 9});
    clock.Advance(99);
    EXPECT_TRUE(log.Take().empty());
    clock.Advance(1);
    EXPECT_EQ(log.Take(), (Lines{"scroller 3", "RD down"}));
    clock.Advance(100);
    // Two periods of 50 ms give two steps of 3, and each step logs the change before the arrow's
    // own event.
    EXPECT_EQ(log.Take(), (Lines{"scroller 6", "RD down", "scroller 9", "RD down"}));
    SendMouseUp(&down, mbLeft, {6, 9}, ssLeft);  // the release over the button is one more click
    // Runs the clock on after the release to show that the timer has stopped: only the release's
    // own step, 9 + 3 = 12, is logged.
    clock.Advance(200);
    EXPECT_EQ(log.Take(), (Lines{"scroller 12", "RD down"}));

    SendMouseDown(&bar.ButtonUp(), mbLeft, {6, 9});
    clock.Advance(100);
    SendMouseMove(&bar.ButtonUp(), {6, 60}, ssLeft);
    SendMouseUp(&bar.ButtonUp(), mbLeft, {6, 60}, ssLeft);  // released outside: no step
    clock.Advance(200);
    SendClick(&bar.ButtonUp(), {6, 9}, mbRight);
    EXPECT_EQ(log.Take(), (Lines{"scroller 9", "LT up"}));
}

TEST_F(ScrollerHTest, KeysStepAndFireOnce) {
    bar.SmallChange = 5;
    bar.SetLargeChange(20);
    struct Case {
        uint16_t key;
        Lines events;
    } cases[] = {
        {VK_LEFT, {"scroller 45", "LT up"}},   {VK_UP, {"scroller 45", "LT up"}},
        {VK_RIGHT, {"scroller 55", "RD down"}}, {VK_DOWN, {"scroller 55", "RD down"}},
        {VK_HOME, {"scroller 0"}},             {VK_END, {"scroller 100"}},
        {VK_PRIOR, {"scroller 30"}},           {VK_NEXT, {"scroller 70"}},
        {VK_SPACE, {}},
    };
    int keyEvents = 0;
    bar.OnKeyDown = [&](TObject*, uint16_t&, TShiftState) { ++keyEvents; };
    for (const Case& c : cases) {
        // Each case starts from 50 again; the write is silent, so the log holds only what the key
        // did.
        bar.SetPosition(50);
        SendKey(&bar, c.key);
        EXPECT_EQ(log.Take(), c.events) << c.key;
    }
    EXPECT_EQ(keyEvents, 9);
    // PgDn at the end stays there and fires once.
    bar.SetLargeChange(1);
    // The last case left the position at 50, hence 51 and 52.
    SendKey(&bar, VK_NEXT);
    SendKey(&bar, VK_NEXT);
    EXPECT_EQ(log.Take(), (Lines{"scroller 51", "scroller 52"}));
    bar.SetPosition(100);
    SendKey(&bar, VK_NEXT);
    EXPECT_EQ(log.Take(), (Lines{"scroller 100"}));
}

TEST_F(ScrollerHTest, CaptionFollowsVkoefRoundingAndTheEnabledState) {
    EXPECT_EQ(Caption(), "0");
    // A factor of 0 switches the caption to time text, with the position read as seconds: 90061 =
    // 86400 + 3600 + 60 + 1.
    bar.Vkoef = 0;
    bar.SetMax(100000);
    bar.SetPosition(90061);
    EXPECT_EQ(Caption(), "1:01:01:01");
    bar.SetPosition(3661);
    EXPECT_EQ(Caption(), "1:01:01");

    bar.Vkoef = 0.1;
    bar.SetPosition(1000);
    EXPECT_EQ(Caption(), "100");
    bar.SetPosition(25);
    EXPECT_EQ(Caption(), "2");  // 2.5
    // The separator lives outside the bar, so it is saved and put back for the tests that follow.
    char saved = DecimalSeparator();
    SetDecimalSeparator(',');
    bar.RoundThumb = false;
    bar.SetPosition(5);
    EXPECT_EQ(Caption(), "0,5");
    SetDecimalSeparator(saved);

    // Disabled: empty, untouched by writes, and the arrow buttons go with the bar.
    bar.SetEnabled(false);
    EXPECT_EQ(Caption(), "");
    EXPECT_FALSE(bar.ButtonUp().Enabled());
    EXPECT_FALSE(bar.ButtonDown().Enabled());
    // The write still takes hold while the caption stays empty; enabling the bar below brings it
    // out as "00:07".
    bar.SetPosition(7);
    EXPECT_EQ(Caption(), "");
    bar.Vkoef = 0;
    bar.SetEnabled(true);
    EXPECT_EQ(Caption(), "00:07");
    EXPECT_TRUE(bar.ButtonDown().Enabled());

    bar.SetThumbShowText(false);
    EXPECT_EQ(Caption(), "");
    bar.SetPosition(61);
    SendKey(&bar, VK_RIGHT);
    EXPECT_EQ(Caption(), "");
    bar.SetThumbShowText(true);
    // The caption is rebuilt from the current position: 61 plus the key's step of 1 is 62 seconds.
    EXPECT_EQ(Caption(), "01:02");
    EXPECT_EQ(log.Take(), (Lines{"scroller 62", "RD down"}));
}

TEST_F(ScrollerHTest, ReleaseOnTheBarsEdgeEmptiesTheCaptionAndSignalsTheBar) {
    bar.SetPosition(12);
    // Point (0, 0) belongs to the bar itself, as the arrows start at (1, 1) and the scroller at x
    // 15.
    SendClick(&bar, {0, 0});
    EXPECT_EQ(Caption(), "");
    EXPECT_EQ(log.Take(), (Lines{"up bar"}));
    // The arrow buttons never signal a drag's end.
    SendClick(&bar.ButtonDown(), {6, 9});
    EXPECT_EQ(log.Take(), (Lines{"scroller 13", "RD down"}));
    EXPECT_EQ(Caption(), "13");
}

TEST_F(ScrollerHTest, HintSecondLineAndMouseEnterAndExit) {
    bar.SetHintSecondLine("Win + Up");
    // Without a first line the second one is dropped.
    EXPECT_EQ(bar.Hint(), "");
    bar.SetHint("Volume");
    bar.SetHintSecondLine("Win + Up");
    EXPECT_EQ(bar.Hint(), "Volume\rWin + Up");
    bar.SetHintSecondLine("");
    // An empty second line leaves the hint as it was; it doesn't remove the line already there.
    EXPECT_EQ(bar.Hint(), "Volume\rWin + Up");

    bar.OnMouseEnter = [this](TObject* sender) { log.Add("enter " + NameOf(sender, bar)); };
    bar.OnMouseExit = [this](TObject* sender) { log.Add("exit " + NameOf(sender, bar)); };
    SendHover(&bar, {0, 0});
    SendMouseLeave(&bar);
    EXPECT_EQ(log.Take(), (Lines{"enter bar", "exit bar"}));
}

}  // namespace
