// The main window's size changes shared out among its panels and bars, without widgets.
#include "windows/ChromeLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Shares = std::array<int, 4>;

// Copied into an array so that one comparison covers the four columns and a failure prints them
// together.
Shares SharesOf(const TChromeLayout& layout, int D) {
    const TColumnShares shares = ColumnShares(layout, D);
    return {shares.S[0], shares.S[1], shares.S[2], shares.S[3]};
}

// A layout whose header stripes have the widths given (left, album, playlist, right).
TChromeLayout Stripes(int left, int album, int playlist, int right, bool fourColumns) {
    TChromeLayout layout;
    layout["ImgPolosaLeftArt"].Width = left;
    layout["ImgPolosaAlb"].Width = album;
    layout["ImgPolosaPlist"].Width = playlist;
    layout["ImgingCenter"].Width = right;
    layout.RightArtistsShown = fourColumns;
    return layout;
}

// The change is divided by the number of columns, and the rest goes out one pixel at a time from a
// start column, wrapping round. For 7 over four columns each gets 1 and the rest of 3 goes to
// columns 4, 1 and 2. A narrowing runs backwards from the column before the start: -7 takes its
// extra pixels from 3, 2 and 1.
TEST(ChromeLayout, TheOddPixelsOfAWidthChangeStartAtTheColumnTheStripesChoose) {
    struct Case {
        const char* what;
        TChromeLayout layout;
        int D;
        Shares shares;
    };
    // The form's stripes: L 124, A 140, P 240, G 136.
    const TChromeLayout four = Stripes(124, 154, 244, 136, true);
    // With three columns the right stripe has no say: P > G holds here too, yet the start is 1,
    // and the fourth share stays 0.
    const TChromeLayout three = Stripes(124, 154, 244, 136, false);
    // A and P are the widths less 14 and 4, as the 154 and 244 above give 140 and 240. In the
    // "start 1" rows 130 and 120 thus both come to 116, a tie, where the bare widths would make P
    // < A and choose column 3.
    const Case cases[] = {
        {"form, P > G: start 4, wrapping to 1 and 2", four, 7, {2, 2, 1, 2}},
        {"form, narrowing: from column 3 backwards", four, -7, {-2, -2, -2, -1}},
        {"form, one pixel", four, 1, {0, 0, 0, 1}},
        {"form, one pixel less", four, -1, {0, 0, -1, 0}},
        {"nothing", four, 0, {0, 0, 0, 0}},
        {"no rest", four, -8, {-2, -2, -2, -2}},
        {"start 1", Stripes(100, 130, 120, 136, true), 3, {1, 1, 1, 0}},
        {"start 1 narrowing wraps to 4", Stripes(100, 130, 120, 136, true), -3, {0, -1, -1, -1}},
        {"A < L: start 2", Stripes(124, 120, 200, 200, true), 1, {0, 1, 0, 0}},
        {"A < L narrowing: column 1", Stripes(124, 120, 200, 200, true), -1, {-1, 0, 0, 0}},
        {"P < A: start 3", Stripes(100, 160, 104, 136, true), 1, {0, 0, 1, 0}},
        {"P < A narrowing: 2 then 1", Stripes(100, 160, 104, 136, true), -2, {-1, -1, 0, 0}},
        {"P > G overrides P < A", Stripes(124, 120, 104, 50, true), 1, {0, 0, 0, 1}},
        {"three columns: start 1", three, 7, {3, 2, 2, 0}},
        {"three columns narrowing: column 3", three, -7, {-2, -2, -3, 0}},
        {"three columns, one pixel", three, 1, {1, 0, 0, 0}},
        {"three columns, one pixel less", three, -1, {0, 0, -1, 0}},
        {"three columns, A < L: start 2", Stripes(124, 120, 244, 136, false), 2, {0, 1, 1, 0}},
        {"three columns, A < L narrowing: 1, then 3", Stripes(124, 120, 244, 136, false), -2, {-1, 0, -1, 0}},
        {"three columns, A > P: start 3, then 1", Stripes(124, 154, 100, 136, false), 2, {1, 0, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(SharesOf(c.layout, c.D), c.shares) << c.what;
}

// A column grows by its own share and moves by the shares of the columns to its left: the playlist
// by 2 + 2 = 4, the right column by 5.
TEST(ChromeLayout, WideningThePanelsMovesEachColumnAndCentresTheTabs) {
    TChromeLayout layout;
    WidenPanels(layout, 7);  // shares 2, 2, 1, 2
    EXPECT_EQ(layout["ListBox1"].Width, 114);
    EXPECT_EQ(layout["ZBKScrollerVr1"].Left, 127);
    EXPECT_EQ(layout["ListBox3"].Left, 138);
    EXPECT_EQ(layout["ListBox4"].Width, 144);
    EXPECT_EQ(layout["ZBKScrollerVr5"].Left, 295);
    EXPECT_EQ(layout["ListBox5"].Left, 306);
    EXPECT_EQ(layout["ListBox5"].Width, 231);
    EXPECT_EQ(layout["ImgRigthPlist"].Left, 531);
    EXPECT_EQ(layout["ListBox2"].Left, 551);
    EXPECT_EQ(layout["ListBox2"].Width, 125);
    EXPECT_EQ(layout["ImgEngSortBy"].Left, 659);
    // 306 and 231 are the left and width of ListBox5 checked above, so the tabs stand at 306 + 61
    // = 367.
    for (const char* tab : {"Img2Pl1", "Img2CD", "Img2PL2"}) EXPECT_EQ(layout[tab].Left, 306 + (231 - 109) / 2) << tab;
    EXPECT_EQ(layout["ImgNizPravo"].Left, 442);  // the chrome is not WidenPanels' part
}

// An odd pixel goes to one bar only, and the volume bar's left edge moves just by what the seek
// bar gains or loses: to 427 when the seek bar takes the pixel, to 425 when it later gives one up.
TEST(ChromeLayout, TheChromeGivesTheOddPixelToTheNarrowerBarAndTheSeekBarOnATie) {
    TChromeLayout tie;
    tie["TimeSKRL"].Width = 202;
    tie["VolumeSKRL"].Width = 202;
    WidenChrome(tie, 1);
    EXPECT_EQ(tie["TimeSKRL"].Width, 203);
    EXPECT_EQ(tie["VolumeSKRL"].Width, 202);
    EXPECT_EQ(tie["VolumeSKRL"].Left, 427);
    EXPECT_EQ(tie["StaticText1"].Left, 245);
    EXPECT_EQ(tie["StaticText2"].Left, 245 + 80 + 2);
    // StaticText3 shares the place of StaticText2, so both must keep the same left and width.
    EXPECT_EQ(tie["StaticText3"].Left, 327);
    EXPECT_EQ(tie["StaticText3"].Width, tie["StaticText2"].Width);
    EXPECT_EQ(tie["ImgNizCenter"].Width, 431);
    EXPECT_EQ(tie["ImgNizPravo"].Left, 443);
    // The panels were not widened here: the window's width is worked out from the chrome alone.
    EXPECT_EQ(WindowWidthOf(tie), kMainWidth + 1);

    TChromeLayout form;  // seek 196, volume 174
    // Widening and then narrowing by one pixel does not restore the bars: 196 and 174 become 196
    // and 175, then 195 and 175.
    WidenChrome(form, 1);
    EXPECT_EQ(form["VolumeSKRL"].Width, 175);
    WidenChrome(form, -1);  // narrowing: the wider bar
    EXPECT_EQ(form["TimeSKRL"].Width, 195);
    EXPECT_EQ(form["VolumeSKRL"].Width, 175);
    EXPECT_EQ(form["VolumeSKRL"].Left, 425);
}

TEST(ChromeLayout, HeighteningSharesTheOddPixelSoTheSongPanelStaysTallerByThirtyTwo) {
    TChromeLayout layout;  // albums 160, songs 192: a tie goes to the albums
    // Each panel gets 1 and the albums the odd pixel as well, since 160 equals 192 - 32. The song
    // panel therefore moves down by 2 and grows by 1.
    HeightenPanels(layout, 3);
    EXPECT_EQ(layout["ListBox3"].Height, 162);
    EXPECT_EQ(layout["ListBox4"].Height, 193);
    EXPECT_EQ(layout["ListBox4"].Top, 254);
    EXPECT_EQ(layout["ImgPolosaSong"].Top, 236);
    EXPECT_EQ(layout["ListBox5"].Height, 351);
    EXPECT_EQ(layout["ImgNizCenter"].Top, 449);
    EXPECT_EQ(layout["ImgPref"].Top, 465);
    EXPECT_EQ(WindowHeightOf(layout), kMainHeight + 3);
    HeightenPanels(layout, -1);  // albums 162 against 193 - 32: the albums give the pixel back
    EXPECT_EQ(layout["ListBox3"].Height, 161);
    EXPECT_EQ(layout["ListBox4"].Height, 193);
    EXPECT_EQ(layout["ListBox4"].Top, 253);
    TChromeLayout tall;
    tall["ListBox4"].Height = 200;  // 160 against 168
    // The songs count as 200 - 32 = 168, more than the albums' 160, so they give up the pixel.
    HeightenPanels(tall, -1);
    EXPECT_EQ(tall["ListBox3"].Height, 160);
    EXPECT_EQ(tall["ListBox4"].Height, 199);
}

TEST(ChromeLayout, ChangesAreHeldAtTheNarrowestAndLowestLayout) {
    TChromeLayout layout;
    // The search box (196) reaches one pixel first.
    EXPECT_EQ(HeldWidthChange(layout, -1000), -195);
    // Only the narrowing side is limited; changes within the limit and widenings come back
    // unchanged.
    EXPECT_EQ(HeldWidthChange(layout, -20), -20);
    EXPECT_EQ(HeldWidthChange(layout, 5000), 5000);
    WidenPanels(layout, -195);
    WidenChrome(layout, -195);
    EXPECT_EQ(layout["CmdSearch"].Width, 1);
    // At the limit the answer is 0, so a further narrowing leaves the layout as it is.
    EXPECT_EQ(HeldWidthChange(layout, -1), 0);
    // The album panel (160) keeps two lines of 13 and a pixel.
    EXPECT_EQ(HeldHeightChange(layout, -1000, 13), -266);
    // Two lines of 13 and a pixel make 27, which is 133 below 160. The songs lose as much in step,
    // from 192 to 59, so the whole change is 2 * 133 = 266.
    HeightenPanels(layout, -266);
    EXPECT_EQ(layout["ListBox3"].Height, 27);
    EXPECT_EQ(HeldHeightChange(layout, -1, 13), 0);
    EXPECT_EQ(HeldHeightChange(layout, 1, 13), 1);
}

TEST(ChromeLayout, FullScreenFillsTheScreenWithTheOuterMarginsOffIt) {
    for (int wider : {0, 600}) {  // smaller and larger than the screen
        TChromeLayout layout;
        WidenPanels(layout, wider);
        WidenChrome(layout, wider);
        HeightenPanels(layout, wider);
        // Change is relative to the layout as it stands, so the place is taken before the panels
        // and chrome are resized. The window ends 1034 by 778, 10 more than the screen each way,
        // and Left and Top shift it until its outer lines meet the screen's edges.
        const TFullScreenPlace place = FullScreenPlace(layout, 1024, 768);
        EXPECT_EQ(place.Change, (TChromeChange{1024 - (kMainWidth + wider) + 10, 768 - (kMainHeight + wider) + 10}));
        WidenPanels(layout, place.Change.Width);
        WidenChrome(layout, place.Change.Width);
        HeightenPanels(layout, place.Change.Height);
        EXPECT_EQ(place.Left + layout["imgLeftLine"].Left, 0);
        EXPECT_EQ(place.Top + layout["ImgVerhCenter"].Top, 0);
        EXPECT_EQ(place.Left + layout["imgRigthLine"].Left + layout["imgRigthLine"].Width, 1024);
        EXPECT_EQ(place.Top + layout["ImgNizCenter"].Top + layout["ImgNizCenter"].Height, 768);
    }
}

}  // namespace
