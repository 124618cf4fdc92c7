/*
 * Checks the scrolling, stepping, tabbed, tree, progress and drawing controls on a shown form. The
 * tab, track bar and tree tests share one split: a value set from code leaves OnChange silent,
 * while the same kind of move made through the inner Qt widget stands for the user and fires it
 * once. The drawing tests render a control or the whole form and compare single pixels. In each
 * test the form is built before its controls, so the controls are destroyed first.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Input.h"
#include "tests/platform/vcl/VclTestForm.h"

namespace {

using Lines = std::vector<std::string>;

// grab() renders the widget and its children into a pixmap, so a read can itself run paint code.
// The coordinates are those of the widget passed in: reading from the form shows what lies behind
// a child, too.
TColor PixelOf(QWidget& widget, int x, int y) { return QColorToColor(widget.grab().toImage().pixelColor(x, y)); }

TEST(VclScrollBar, UserScrollsReportTheirCodeAndMayMoveThePosition) {
    TestForm form;
    TScrollBar bar(&form);
    bar.SetParams(10, 0, 100);
    bar.SetLargeChange(20);
    EventLog log;
    // The position comes by reference, so the handler can replace the proposed value before it is
    // applied; OnChange then sees the final one.
    bar.OnScroll = [&](TObject*, TScrollCode code, int& pos) {
        log.Add(std::to_string(code) + " " + std::to_string(pos));
        if (code == scPageDown) pos = 50;
    };
    bar.OnChange = [&](TObject*) { log.Add("change " + std::to_string(bar.Position())); };
    // From 10, a line step of 1 proposes 11. A page of 20 proposes 31, which the handler turns
    // into 50, and the jump to the minimum proposes 0. Each OnScroll entry must come before its
    // OnChange entry.
    bar.Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar.Bar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    bar.Bar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(log.Take(), (Lines{std::to_string(scLineDown) + " 11", "change 11", std::to_string(scPageDown) + " 31",
                                 "change 50", std::to_string(scTop) + " 0", "change 0"}));
}

TEST(VclUpDown, StepsOnlyWhileThePositionMovesAndShowsItInTheEdit) {
    TestForm form;
    TEdit edit(&form);
    TUpDown updown(&form);
    updown.SetMax(3);
    // Associating writes the current position into the edit at once, before any step.
    updown.SetAssociate(&edit);
    EXPECT_EQ(edit.Text(), "0");
    std::vector<TUDBtnType> clicks;
    updown.OnClick = [&](TObject*, TUDBtnType button) { clicks.push_back(button); };
    updown.Step(btPrev);  // already at Min
    edit.SetText("2");    // the edit is read back before a step
    // The text "2" is taken as the position, so this step reaches 3, the maximum. The next one
    // cannot move and therefore adds no second click.
    updown.Step(btNext);
    updown.Step(btNext);
    EXPECT_EQ(updown.Position(), 3);
    EXPECT_EQ(edit.Text(), "3");
    EXPECT_EQ(clicks, std::vector<TUDBtnType>{btNext});
    SendClick(&updown, {5, 18});  // the lower half steps down
    EXPECT_EQ(updown.Position(), 2);
}

TEST(VclPageControl, HiddenTabsAndPagesChosenFromCode) {
    TestForm form;
    TPageControl pages(&form);
    pages.SetBounds(0, 0, 300, 200);
    // The page order follows construction: general gets index 0 and shuffle index 1, whether or
    // not their tabs are visible.
    TTabSheet general(&pages), shuffle(&pages);
    general.SetCaption("General");
    shuffle.SetCaption("Shuffle");
    int shown = 0;
    shuffle.OnShow = [&](TObject*) { ++shown; };
    EXPECT_EQ(pages.ActivePageIndex(), 0);
    general.SetTabVisible(false);
    shuffle.SetTabVisible(false);
    // A page without a visible tab can still be chosen by its index, which counts hidden pages
    // too, and its OnShow fires once.
    pages.SetActivePageIndex(1);
    EXPECT_EQ(pages.ActivePage(), &shuffle);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shuffle.Top(), 0);  // no tab strip: the page fills the control
    EXPECT_FALSE(general.isVisible());
    EXPECT_EQ(shuffle.PageIndex(), 1);
}

TEST(VclTabControl, TabsOverOneArea) {
    TestForm form;
    TTabControl tabs(&form);
    tabs.SetBounds(0, 0, 300, 200);
    int changes = 0;
    tabs.OnChange = [&](TObject*) { ++changes; };
    EXPECT_EQ(tabs.TabIndex(), -1);
    tabs.SetTabs({"General", "CDDB"});
    tabs.SetTabIndex(1);
    // An index past the last tab is ignored; it neither clears the selection nor clamps to the
    // nearest tab.
    tabs.SetTabIndex(5);  // no such tab
    EXPECT_EQ(tabs.TabIndex(), 1);
    EXPECT_EQ(changes, 0);
    tabs.TabBar()->setCurrentIndex(0);  // as a click on the tab
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tabs.Tabs(), (Lines{"General", "CDDB"}));
    // The display area starts below the tab strip and keeps a margin at the left and bottom, so
    // pages placed in it do not cover the frame.
    const TRect area = tabs.DisplayRect();
    EXPECT_GE(area.Top, tabs.TabBar()->height());
    EXPECT_LT(area.Bottom, 200);
    EXPECT_GT(area.Left, 0);
}

TEST(VclTrackBar, OnlyTheUsersMovesFireAndThePositionStaysInRange) {
    TestForm form;
    TTrackBar bar(&form);
    int changes = 0;
    bar.OnChange = [&](TObject*) { ++changes; };
    bar.SetMax(2);
    // Positions are clamped to the nearer end: 5 becomes 2 here, and with the minimum raised to 1
    // a later 0 becomes 1.
    bar.SetPosition(5);
    EXPECT_EQ(bar.Position(), 2);
    bar.SetMin(1);
    bar.SetPosition(0);
    EXPECT_EQ(bar.Position(), 1);
    EXPECT_EQ(changes, 0);
    bar.Slider()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(bar.Position(), 2);
    EXPECT_EQ(changes, 1);
    bar.SetFrequency(0);
    EXPECT_EQ(bar.Frequency(), 1);
}

TEST(VclControls, DisabledTextIsGrey) {
    TestForm form;
    TButton button(&form);
    button.Font().SetColor(clRed);
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText), ColorToQColor(clRed));
    // A font colour set from code must not reach the disabled palette group, or a disabled button
    // would look enabled.
    EXPECT_NE(button.palette().color(QPalette::Disabled, QPalette::ButtonText), ColorToQColor(clRed));
}

TEST(VclTreeView, NodesAndTheirSelection) {
    TestForm form;
    TTreeView tree(&form);
    TTreeNode* general = tree.Add("General");
    TTreeNode* about = tree.Add("About");
    // A child does not count among the top-level nodes, so About keeps index 1.
    tree.AddChild(general, "Engine");
    int changes = 0;
    tree.OnChange = [&](TObject*, TTreeNode*) { ++changes; };
    tree.SetSelected(about);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(tree.Selected(), about);
    EXPECT_EQ(about->Index(), 1);
    EXPECT_EQ(general->Item(0)->Parent(), general);
    // Setting the current item on the Qt tree bypasses SetSelected, so the control has to map the
    // item back to its node and report the change.
    tree.Tree()->setCurrentItem(tree.Tree()->topLevelItem(0));  // as a user's choice
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree.Selected(), general);
    about->SetText("Über");
    EXPECT_EQ(tree.Tree()->topLevelItem(1)->text(0).toStdString(), "Über");
}

TEST(VclBars, ProgressAndGaugeHoldTheirRange) {
    TestForm form;
    TProgressBar progress(&form);
    progress.SetMax(50);
    progress.SetPosition(80);
    EXPECT_EQ(progress.Position(), 50);
    progress.SetPosition(-4);
    EXPECT_EQ(progress.Position(), 0);
    TGauge gauge(&form);
    gauge.SetMaxValue(200);
    gauge.SetProgress(250);
    EXPECT_EQ(gauge.Progress(), 200);
    // 50 of 200 is 25 percent.
    gauge.SetProgress(50);
    EXPECT_EQ(gauge.PercentDone(), 25);
}

TEST(VclSurfaces, APaintBoxKeepsWhatATimerDrewUntilItIsRepainted) {
    TestForm form;
    TPaintBox box(&form);
    box.SetBounds(0, 0, 40, 20);
    int paints = 0;
    box.OnPaint = [&](TObject*) {
        ++paints;
        box.Canvas().Brush.Color = clBlue;
        box.Canvas().FillRect(box.ClientRect());
    };
    // This first read makes the box paint itself blue. The red square drawn next covers (5, 5) but
    // not (20, 5), which shows that the later reads do not run OnPaint again.
    EXPECT_EQ(PixelOf(box, 5, 5), clBlue);
    box.Canvas().Brush.Color = clRed;
    box.Canvas().FillRect(Rect(0, 0, 10, 10));  // outside any paint, as the spectrum timer draws
    EXPECT_EQ(PixelOf(box, 5, 5), clRed);
    EXPECT_EQ(PixelOf(box, 20, 5), clBlue);
    // The count is taken here because only the paints after Invalidate matter, not how many came
    // before.
    int before = paints;
    box.Invalidate();
    EXPECT_EQ(PixelOf(box, 5, 5), clBlue);
    EXPECT_EQ(paints, before + 1);
}

TEST(VclSurfaces, LabelsSpeedButtonsAndRegions) {
    TestForm form;
    form.SetColor(clBlack);
    TLabel label(&form);
    label.SetColor(0x5A56AF);
    // With automatic sizing off the label keeps its 50 by 15 bounds, so x = 45 is still inside it.
    label.SetAutoSize(false);
    label.SetBounds(0, 0, 50, 15);
    EXPECT_EQ(PixelOf(label, 45, 2), TColor(0x5A56AF));
    label.SetTransparent(true);
    EXPECT_EQ(PixelOf(form, 45, 2), clBlack);

    TBitmap glyph(3, 3);
    glyph.Canvas().Brush.Color = clFuchsia;  // the bottom-left colour is the key
    glyph.Canvas().FillRect(Rect(0, 0, 3, 3));
    glyph.Canvas().SetPixel(1, 1, clLime);
    TSpeedButton button(&form);
    // The 3-pixel glyph is centred in 11 pixels: (11 - 3) / 2 = 4. Its middle pixel lands on (105,
    // 5) of the form and its keyed corner on (104, 4).
    button.SetBounds(100, 0, 11, 11);
    button.SetFlat(true);
    button.SetGlyph(glyph);
    EXPECT_EQ(PixelOf(form, 105, 5), clLime);
    EXPECT_EQ(PixelOf(form, 104, 4), clBlack);  // keyed out: the form shows through

    TPanel panel(&form);
    panel.SetBounds(200, 0, 40, 40);
    panel.SetBevelOuter(bvNone);
    panel.SetColor(clWhite);
    // The ellipse is 20 wide and high, which rounds each corner with a radius of 10; the point (0,
    // 0) falls outside the region.
    panel.SetRegion(CreateRoundRectRgn(0, 0, 40, 40, 20, 20));
    EXPECT_EQ(PixelOf(form, 220, 20), clWhite);
    EXPECT_EQ(PixelOf(form, 200, 0), clBlack);  // the corner is cut away
}
}  // namespace
