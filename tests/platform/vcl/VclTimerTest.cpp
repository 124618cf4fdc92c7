/*
 * Checks timers against a manual clock, so ticks fall on exact times without real waiting.
 * Advancing the clock runs the handlers that have come due, and each handler notes the clock's
 * time. The second test joins two timers in a button to give a held press its repeat.
 */
#include <gtest/gtest.h>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Timers.h"
#include "tests/platform/vcl/VclTestForm.h"

namespace {

TEST(VclTimer, FiresEveryIntervalAndRestartsWhenSet) {
    TManualClock clock;
    TTimer timer;
    std::vector<uint64_t> ticks;
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) { ticks.push_back(clock.Now()); };
    clock.Advance(65);
    EXPECT_EQ(ticks, (std::vector<uint64_t>{20, 40, 60}));
    // Setting the same interval again still restarts it: 65 + 20 = 85, where the old count would
    // have ticked at 80.
    timer.SetInterval(20);  // restarts the count at 65
    clock.Advance(30);
    EXPECT_EQ(ticks.back(), 85u);
    timer.SetEnabled(false);
    clock.Advance(100);
    EXPECT_EQ(ticks.size(), 4u);
    timer.SetEnabled(true);
    // An interval of 0 stops the ticks even though the timer is enabled.
    timer.SetInterval(0);
    clock.Advance(100);
    EXPECT_EQ(ticks.size(), 4u);
}

// The held arrow of the skinned bars: a 50 ms delay timer starts a 50 ms repeat timer.
class RepeatButton : public TSpeedButton {
public:
    explicit RepeatButton(TWinControl* parent) : TSpeedButton(parent), delay_(this), repeat_(this) {
        delay_.SetEnabled(false);
        delay_.SetInterval(50);
        repeat_.SetEnabled(false);
        repeat_.SetInterval(50);
        // The delay timer switches itself off, so it fires once for each press and hands over to
        // the repeat timer.
        delay_.OnTimer = [this](TObject*) {
            delay_.SetEnabled(false);
            repeat_.SetEnabled(true);
        };
        repeat_.OnTimer = [this](TObject*) { Click(); };
    }

protected:
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) delay_.SetEnabled(true);
        TSpeedButton::MouseDown(button, shift, x, y);
    }
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
        if (button == mbLeft) {
            // Both must stop, since the release can come before or after the delay has run out.
            delay_.SetEnabled(false);
            repeat_.SetEnabled(false);
        }
        TSpeedButton::MouseUp(button, shift, x, y);
    }

private:
    TTimer delay_;
    TTimer repeat_;
};

TEST(VclTimer, AHeldArrowRepeatsAt100msThenEvery50ms) {
    TManualClock clock;
    TestForm form;
    RepeatButton button(&form);
    std::vector<uint64_t> steps;
    button.OnClick = [&](TObject*) { steps.push_back(clock.Now()); };
    SendMouseDown(&button, mbLeft, {5, 5});
    // The delay ends at 50 and the first repeat comes 50 ms later, so nothing has happened by 99.
    clock.Advance(99);
    EXPECT_TRUE(steps.empty());
    clock.Advance(101);
    EXPECT_EQ(steps, (std::vector<uint64_t>{100, 150, 200}));
    SendMouseUp(&button, mbLeft, {5, 5}, ssLeft);  // the release over the button is one more step
    EXPECT_EQ(steps.size(), 4u);
    SendMouseDown(&button, mbLeft, {5, 5});
    // Pressed and released at the same clock time, so the delay never ends and the 500 ms that
    // follow add no step.
    SendMouseUp(&button, mbLeft, {50, 5}, ssLeft);  // released outside: no step
    clock.Advance(500);
    EXPECT_EQ(steps.size(), 4u);
}
}  // namespace
