/*
 * Sends synthetic mouse, key and wheel input to controls on a test form and checks which handlers
 * run, in which order and with which values. Most tests let handlers write short words into an
 * EventLog and compare them with an expected list; Take hands over the entries and empties the
 * log, so a later check sees only what came after. Others set properties from code, to show which
 * setters run a handler and which stay silent. Application and its hint and exception hooks are
 * global, so the tests that change them set them back before they end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <stdexcept>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timers.h"
#include "tests/platform/vcl/VclTestForm.h"

namespace {

using Lines = std::vector<std::string>;

// A control that logs the VCL steps in the order they run.
class LoggingControl : public TCustomControl {
public:
    // The control is 100 by 50, and the tests give mouse points relative to its own corner. An x
    // of 150 or -3 is therefore outside it, whatever its place on the form.
    LoggingControl(TWinControl* parent, EventLog& log) : TCustomControl(parent), log_(log) {
        SetBounds(10, 10, 100, 50);
    }
    void Click() override { log_.Add("Click"); }
    void DblClick() override { log_.Add("DblClick"); }
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        // A trailing 2 marks a press that carries ssDouble, the second press of a double-click. A
        // button other than the left is logged as R.
        log_.Add(std::string("Down") + (b == mbLeft ? "L" : "R") + (s.Contains(ssDouble) ? "2" : ""));
    }
    void MouseUp(TMouseButton b, TShiftState, int, int) override { log_.Add(b == mbLeft ? "UpL" : "UpR"); }
    void MouseEnter() override { log_.Add("Enter"); }
    void MouseLeave() override { log_.Add("Leave"); }

private:
    // Held by reference, so the log must outlive the control; the tests declare the log first.
    EventLog& log_;
};

TEST(VclMouse, ClickNeedsLeftPressAndReleaseInside) {
    TestForm form;
    EventLog log;
    LoggingControl c(&form, log);
    SendHover(&c, {5, 5});
    SendClick(&c, {5, 5});
    // Click runs before the mouse-up handler, so code in OnMouseUp already sees the effect of the
    // click.
    EXPECT_EQ(log.Take(), (Lines{"Enter", "DownL", "Click", "UpL"}));
    SendClick(&c, {5, 5}, mbRight);
    EXPECT_EQ(log.Take(), (Lines{"DownR", "UpR"}));
    // Released outside: no click, and the captured control hears the pointer leave and return.
    SendMouseDown(&c, mbLeft, {5, 5});
    // With the button held, x=150 lies past the width of 100 and gives Leave, x=20 gives Enter and
    // x=-3 gives Leave again. The release at -3 still reaches the control as UpL but makes no
    // Click.
    SendMouseMove(&c, {150, 5}, ssLeft);
    SendMouseMove(&c, {20, 5}, ssLeft);
    SendMouseMove(&c, {-3, 5}, ssLeft);
    SendMouseUp(&c, mbLeft, {-3, 5}, ssLeft);
    EXPECT_EQ(log.Take(), (Lines{"DownL", "Leave", "Enter", "Leave", "UpL"}));
}

TEST(VclMouse, DoubleClickOrderAndSecondPressWithoutDoubleClicks) {
    TestForm form;
    EventLog log;
    LoggingControl c(&form, log);
    SendHover(&c, {5, 5});
    // Drops the Enter entry, so that the lists below hold only the presses.
    log.Take();
    SendDoubleClick(&c, {5, 5});
    EXPECT_EQ(log.Take(), (Lines{"DownL", "Click", "UpL", "DblClick", "DownL2", "UpL"}));
    // This style has csClickEvents alone, without double-clicks. The second press then counts as a
    // plain one: DownL and Click come again where DblClick and DownL2 stood before.
    c.SetControlStyle(csClickEvents);
    SendDoubleClick(&c, {5, 5});
    EXPECT_EQ(log.Take(), (Lines{"DownL", "Click", "UpL", "DownL", "Click", "UpL"}));
}

TEST(VclKeys, FormPreviewSeesKeysFirstAndHandlersCanDropThem) {
    TestForm form;
    form.KeyPreview = true;
    TEdit edit(&form);
    EventLog log;
    form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState shift) {
        log.Add("form " + std::to_string(key) + (shift.Contains(ssCtrl) ? " ctrl" : ""));
    };
    edit.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { log.Add("edit " + std::to_string(key)); };
    // The key is passed by reference, and setting it to 0 drops the character before it reaches
    // the text. From a1b2 only 12 is left.
    edit.OnKeyPress = [&](TObject*, TKeyChar& key) {
        if (key < U'0' || key > U'9') key = 0;
    };
    SendKey(&edit, VK_DOWN, ssCtrl);
    EXPECT_EQ(log.Take(), (Lines{"form 40 ctrl", "edit 40"}));
    SendText(&edit, "a1b2");
    EXPECT_EQ(edit.Text(), "12");
    // Clears what the typing logged, so the last check concerns VK_RETURN alone.
    log.Take();
    // The edit still has its logging handler. The log stays empty only because a key zeroed by the
    // form is not passed on to the control.
    form.OnKeyDown = [&](TObject*, uint16_t& key, TShiftState) { key = 0; };
    SendKey(&edit, VK_RETURN);
    EXPECT_TRUE(log.Take().empty());
}

TEST(VclKeys, VirtualKeysOfQtKeys) {
    EXPECT_EQ(VirtualKeyOf(Qt::Key_A, {}), 'A');
    EXPECT_EQ(VirtualKeyOf(Qt::Key_7, {}), '7');
    // Qt reports the same Key_7 for both sevens, so only the keypad modifier tells them apart.
    EXPECT_EQ(VirtualKeyOf(Qt::Key_7, Qt::KeypadModifier), VK_NUMPAD0 + 7);
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Delete, {}), VK_DELETE);
    EXPECT_EQ(VirtualKeyOf(Qt::Key_PageDown, {}), VK_NEXT);
    // Qt names the shifted character, but a virtual key names the key itself, so the exclamation
    // mark goes back to the 1 key.
    EXPECT_EQ(VirtualKeyOf(Qt::Key_Exclam, Qt::ShiftModifier), '1');
    EXPECT_EQ(VirtualKeyOf(Qt::Key_F5, {}), VK_F1 + 4);
    // Ctrl+Z on a Russian layout arrives as Я on the Z key.
    QKeyEvent ya(QEvent::KeyPress, 0x042F, Qt::ControlModifier, 52, 0, 0);
    EXPECT_EQ(VirtualKeyOf(ya), 'Z');
    // The same letter with scan code 0 leaves nothing to find the key by, and the answer is 0.
    QKeyEvent unknown(QEvent::KeyPress, 0x042F, Qt::NoModifier, 0, 0, 0);
    EXPECT_EQ(VirtualKeyOf(unknown), 0);
    uint16_t key = 0;
    TShiftState shift;
    ASSERT_TRUE(ParseKeyName("Ctrl+Alt+Up", key, shift));
    EXPECT_EQ(key, VK_UP);
    EXPECT_EQ(shift, ssCtrl | ssAlt);
    // One unknown modifier makes the whole name fail, even though Up itself is known.
    EXPECT_FALSE(ParseKeyName("Hyper+Up", key, shift));
}

TEST(VclWheel, TurnsBubbleUpUntilHandledThenTheControlScrolls) {
    TestForm form;
    TPanel panel(&form);
    TEdit edit(&panel);
    EventLog log;
    // The edit has no wheel handler, so the turn goes to its parent, the panel. Setting handled
    // stops it there, which is why "form down" is not in the log.
    panel.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        log.Add("panel down");
        handled = true;
    };
    form.OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool&) { log.Add("form down"); };
    form.OnMouseWheelUp = [&](TObject*, TShiftState, TPoint, bool&) { log.Add("form up"); };
    SendWheel(&edit, {5, 5}, -120);
    SendWheel(&edit, {5, 5}, 60);  // half a notch: nothing yet
    // The two halves add up, 60 + 60 = 120, to one full notch. The panel has no handler for
    // turning up, so the form gets it, once.
    SendWheel(&edit, {5, 5}, 60);
    EXPECT_EQ(log.Take(), (Lines{"panel down", "form up"}));
}

TEST(VclSetters, CodeSetsRunHandlersOnlyWhereTheVclDoes) {
    TestForm form;
    EventLog log;
    TCheckBox check(&form);
    check.OnClick = [&](TObject*) { log.Add("check"); };
    check.SetChecked(true);
    // Setting the value it already has runs no handler. The three calls give two entries, one for
    // switching on and one for switching off.
    check.SetChecked(true);
    check.SetChecked(false);
    TRadioButton a(&form), b(&form);
    a.OnClick = [&](TObject*) { log.Add("a"); };
    b.OnClick = [&](TObject*) { log.Add("b"); };
    a.SetChecked(true);
    // Checking b also unchecks a, because both have the same parent. That runs only b's handler:
    // "a" is logged once, from its own SetChecked above.
    b.SetChecked(true);
    TRadioGroup group(&form);
    group.SetItems({"One", "Two"});
    group.OnClick = [&](TObject*) { log.Add("group " + std::to_string(group.ItemIndex())); };
    group.SetItemIndex(1);
    // The index is already 1, so "group 1" is logged once. The repeated SetText below is silent in
    // the same way.
    group.SetItemIndex(1);
    TEdit edit(&form);
    edit.OnChange = [&](TObject*) { log.Add("edit " + edit.Text()); };
    edit.SetText("x");
    edit.SetText("x");
    EXPECT_EQ(log.Take(), (Lines{"check", "check", "a", "b", "group 1", "edit x"}));
    EXPECT_FALSE(a.Checked());

    // From here on the setters change the state without running OnChange, OnScroll or OnClick. The
    // log must stay empty although the combo box ends at index 1 and the bar at 40.
    TComboBox combo(&form);
    combo.SetItems({"p", "q"});
    combo.OnChange = [&](TObject*) { log.Add("combo"); };
    combo.SetItemIndex(1);
    TScrollBar bar(&form);
    bar.OnChange = [&](TObject*) { log.Add("bar"); };
    bar.OnScroll = [&](TObject*, TScrollCode, int&) { log.Add("scroll"); };
    bar.SetPosition(40);
    TPopupMenu menu(&form);
    TMenuItem item(&menu);
    item.OnClick = [&](TObject*) { log.Add("item"); };
    item.SetChecked(true);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(combo.ItemIndex(), 1);
    EXPECT_EQ(bar.Position(), 40);
}

TEST(VclSetters, UserClicksOnCheckBoxesAndRadioGroups) {
    TestForm form;
    EventLog log;
    TCheckBox check(&form);
    // The handler reads Checked, so this also shows that the state has changed before OnClick
    // runs.
    check.OnClick = [&](TObject*) { log.Add(std::string("check ") + (check.Checked() ? "on" : "off")); };
    SendClick(&check, {5, 5});
    SendClick(&check, {5, 5});
    TRadioGroup group(&form);
    group.SetBounds(0, 100, 200, 80);
    group.SetItems({"One", "Two", "Three"});
    group.OnClick = [&](TObject*) { log.Add("group " + std::to_string(group.ItemIndex())); };
    SendClick(group.Buttons(2), {5, 5});
    // The third button is already chosen, so a second click on it changes nothing and runs no
    // handler.
    SendClick(group.Buttons(2), {5, 5});
    EXPECT_EQ(log.Take(), (Lines{"check on", "check off", "group 2"}));
}

TEST(VclMenus, RadioItemsOfAGroupAndAutoCheck) {
    TestForm form;
    TPopupMenu menu(&form);
    TMenuItem a(&menu), b(&menu), other(&menu);
    for (TMenuItem* item : {&a, &b}) {
        item->RadioItem = true;
        item->AutoCheck = true;
        // Only a and b share group 1. The third item keeps its default group, so choosing among
        // these two must leave its check alone.
        item->GroupIndex = 1;
    }
    other.RadioItem = true;
    other.SetChecked(true);
    int clicks = 0;
    b.OnClick = [&](TObject*) { ++clicks; };
    a.Click();
    b.Click();
    // AutoCheck does not switch a radio item off: b stays checked after the second click, and its
    // handler runs both times.
    b.Click();
    EXPECT_FALSE(a.Checked());
    EXPECT_TRUE(b.Checked());
    EXPECT_TRUE(other.Checked());  // another group
    EXPECT_EQ(clicks, 2);
    b.Enabled = false;
    // A disabled item ignores Click even when code calls it, so the count stays at 2.
    b.Click();
    EXPECT_EQ(clicks, 2);
}

TEST(VclHandlers, AnExceptionGoesToTheErrorBoxNotIntoQt) {
    TestForm form;
    std::vector<std::string> shown;
    // The hook captures a local vector and Application outlives the test, so it must be cleared
    // before the vector goes.
    Application.OnException = [&](TObject*, const std::string& message) { shown.push_back(message); };
    TButton button(&form);
    int after = 0;
    button.OnClick = [](TObject*) { throw std::runtime_error("Disk full"); };
    // Counts whether the mouse-up handler still runs after OnClick has thrown in the same release.
    // It must, since the exception ends at the hook.
    button.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { ++after; };
    SendClick(&button, {5, 5});
    Application.OnException = nullptr;
    EXPECT_EQ(shown, (Lines{"Disk full"}));
    EXPECT_EQ(after, 1);
}

TEST(VclDrag, StartsPastTheSystemDistanceAndDropsOnAnAcceptingTarget) {
    TestForm form;
    EventLog log;
    TPanel source(&form), target(&form), refusing(&form);
    source.SetBounds(0, 0, 100, 100);
    target.SetBounds(200, 0, 100, 100);
    refusing.SetBounds(0, 150, 100, 100);
    source.SetDragMode(dmAutomatic);
    source.OnStartDrag = [&](TObject*) { log.Add("start"); };
    source.OnEndDrag = [&](TObject*, TObject* to, int, int) { log.Add(to == &target ? "end on target" : "end nowhere"); };
    // The target decides for itself by setting accept, here only for a drag that comes from
    // source. Enter is logged once per visit, not for each move.
    target.OnDragOver = [&](TObject*, TObject* from, int, int, TDragState state, bool& accept) {
        accept = from == &source;
        if (state == dsDragEnter) log.Add("enter");
    };
    target.OnDragDrop = [&](TObject*, TObject* from, int x, int y) {
        log.Add("drop " + std::to_string(x) + "," + std::to_string(y) + (from == &source ? " from source" : ""));
    };
    refusing.OnDragDrop = [&](TObject*, TObject*, int, int) { log.Add("refusing drop"); };
    // The distance is asked from Qt, as it depends on the system. A move of one pixel less is
    // still a click, and a move of exactly this distance starts the drag.
    int distance = QApplication::startDragDistance();
    // A press and a small move is a click, not a drag.
    int clicks = 0;
    source.OnClick = [&](TObject*) { ++clicks; };
    SendMouseDown(&source, mbLeft, {10, 10});
    SendMouseMove(&source, {10 + distance - 1, 10}, ssLeft);
    SendMouseUp(&source, mbLeft, {10 + distance - 1, 10}, ssLeft);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(clicks, 1);
    SendMouseDown(&source, mbLeft, {10, 10});
    SendMouseMove(&source, {10 + distance, 10}, ssLeft);
    EXPECT_TRUE(source.Dragging());
    // The source sits at 0,0 and keeps getting the moves, so its point 250,20 is also the form's.
    // The target starts at x=200, so the drop arrives in its own coordinates as 50,20.
    SendMouseMove(&source, {250, 20}, ssLeft);
    EXPECT_EQ(GetCursorPos(), source.ClientToScreen({250, 20}));
    SendMouseUp(&source, mbLeft, {250, 20}, ssLeft);
    EXPECT_EQ(log.Take(), (Lines{"start", "enter", "drop 50,20 from source", "end on target"}));
    // The count is still 1 from the small move above: a release that ends a drag is not a click.
    EXPECT_EQ(clicks, 1);
    // No OnDragOver: the control refuses the drop.
    SendMouseDown(&source, mbLeft, {10, 10});
    // Point 50,200 lies in the refusing panel, which spans y from 150 to 250. Its drop handler
    // must not run, and the drag ends with no target.
    SendMouseMove(&source, {50, 200}, ssLeft);
    SendMouseUp(&source, mbLeft, {50, 200}, ssLeft);
    EXPECT_EQ(log.Take(), (Lines{"start", "end nowhere"}));
}

TEST(VclHints, TheShowHintHookChangesTextPlaceAndWhetherItShows) {
    // The hint delays run on this hand-driven clock, so ten seconds pass without waiting and the
    // moment of showing can be checked to the millisecond.
    TManualClock clock;
    TestForm form;
    TPanel panel(&form);
    panel.SetBounds(10, 10, 100, 40);
    panel.SetHint("Volume\rWin + Up");
    panel.SetShowHint(true);
    Application.HintPause = 1000;
    Application.HintHidePause = 10000;
    TControl* asked = nullptr;
    bool refuse = false;
    Application.OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
        asked = info.HintControl;
        text += " (changed)";
        info.HintPos = {5, 6};
        // The refuse flag is read on each call, so the second half of the test can turn the hint
        // down without a new hook.
        canShow = !refuse;
    };
    SendHover(&panel, {20, 20});
    clock.Advance(999);
    EXPECT_FALSE(Application.HintShowing());
    // 999 + 1 reaches the HintPause of 1000, and the hook is asked at that moment.
    clock.Advance(1);
    EXPECT_EQ(asked, &panel);
    EXPECT_TRUE(Application.HintShowing());
    EXPECT_EQ(Application.ShownHintText(), "Volume\rWin + Up (changed)");
    EXPECT_EQ(Application.ShownHintPos(), (TPoint{5, 6}));
    // HintHidePause counts from the showing, so the hint closes by itself after these 10000 ms.
    clock.Advance(10000);
    EXPECT_FALSE(Application.HintShowing());
    // Cancelled, it opens again on the next move; a refusing hook keeps it closed.
    Application.CancelHint();
    refuse = true;
    SendHover(&panel, {21, 20});
    clock.Advance(1000);
    EXPECT_FALSE(Application.HintShowing());
    // The hook captures locals of this test and Application is shared, so the hook and both delays
    // are put back and a pending hint is cancelled.
    Application.OnShowHint = nullptr;
    Application.HintPause = 500;
    Application.HintHidePause = 2500;
    Application.CancelHint();
}
}  // namespace
