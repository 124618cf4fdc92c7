/*
 * Checks the arithmetic behind the scroll bars without any window: the limits on minimum, maximum
 * and position, the conversion between position and thumb offset, and the caption text. The model
 * keeps state, so the order of its setters matters, and the first test replays short step lists to
 * pin that down. The drag and caption functions are free functions that get everything as
 * arguments, apart from the decimal separator, which is shared state.
 */
#include <gtest/gtest.h>

#include "controls/ScrollModel.h"
#include "platform/win/Conversions.h"

namespace {

struct ModelStep {
    char what;  // 'm' Min, 'M' Max, 'p' Position
    int value;
};

struct ModelCase {
    std::vector<ModelStep> steps;
    int min, max, position;
};

// Replays the steps on a new model, which starts at minimum 0, maximum 100 and position 0. Any
// letter other than m or M writes the position.
TScrollModel Apply(const std::vector<ModelStep>& steps) {
    TScrollModel model;
    for (const ModelStep& s : steps) {
        if (s.what == 'm') model.SetMin(s.value);
        else if (s.what == 'M') model.SetMax(s.value);
        else model.SetPosition(s.value);
    }
    return model;
}

// A position write limits from above first and from below second. With minimum 150 and maximum
// 100, writing 120 gives 100 and then 150.
TEST(ScrollModel, MinMaxAndPositionInEveryOrder) {
    const ModelCase cases[] = {
        {{}, 0, 100, 0},
        // A maximum below the position is raised back to it; lowering the position first works.
        {{{'p', 80}, {'M', 50}}, 0, 80, 80},
        {{{'p', 0}, {'M', 50}}, 0, 50, 0},
        {{{'M', 50}, {'p', 80}}, 0, 50, 50},
        // Never negative, then at most Max, then at least Min.
        {{{'m', -10}, {'p', -5}}, -10, 100, 0},
        {{{'p', 500}}, 0, 100, 100},
        {{{'m', 20}}, 20, 100, 20},
        {{{'p', 60}, {'m', 20}}, 20, 100, 60},
        {{{'m', 20}, {'p', 10}}, 20, 100, 20},
        // Min above Max: the new minimum pulls the position up, Max pulls it back; a later
        // position write lets Min win.
        {{{'m', 150}}, 150, 100, 100},
        {{{'m', 150}, {'p', 120}}, 150, 100, 150},
        {{{'M', 10}, {'m', 50}}, 50, 10, 10},
        {{{'M', 10}, {'m', 50}, {'p', 0}}, 50, 10, 50},
        {{{'p', 40}, {'M', 40}, {'m', 40}}, 40, 40, 40},
    };
    for (const ModelCase& c : cases) {
        TScrollModel model = Apply(c.steps);
        // Spells out the steps, such as "m150 p120 ", so a failure names its case.
        std::string steps;
        for (const ModelStep& s : c.steps) steps += std::string(1, s.what) + std::to_string(s.value) + " ";
        EXPECT_EQ(model.Min(), c.min) << steps;
        EXPECT_EQ(model.Max(), c.max) << steps;
        EXPECT_EQ(model.Position(), c.position) << steps;
    }
}

TEST(ScrollModel, WritingTheOldValueChangesNothingAndStepsDoNotOverflow) {
    TScrollModel model;
    // The setters return whether the value changed; 100 and 0 are the starting values.
    EXPECT_FALSE(model.SetMax(100));
    EXPECT_FALSE(model.SetMin(0));
    EXPECT_TRUE(model.SetMax(2147483647));
    model.SetPosition(2147483600);
    // The sum, 2147484600, exceeds the largest int, so it has to be formed in a wider type before
    // it is limited to the maximum.
    model.MovePosition(1000);
    EXPECT_EQ(model.Position(), 2147483647);
    model.MovePosition(-int64_t(4294967295));
    EXPECT_EQ(model.Position(), 0);
}

TEST(ScrollModel, ThumbArithmeticRoundsHalvesToEven) {
    TScrollModel model;
    model.SetMax(30);
    model.SetPosition(15);
    // 15 / 30 of 45 pixels is 22.5, which goes to the even 22.
    EXPECT_EQ(model.ThumbOffset(45), 22);  // 22.5
    model.SetPosition(16);
    EXPECT_EQ(model.ThumbOffset(45), 24);
    EXPECT_EQ(model.PositionFromThumb(45, 45), 30);
    EXPECT_EQ(model.PositionFromThumb(0, 45), 0);
    // The way back rounds alike: 3 / 4 of 30.
    EXPECT_EQ(model.PositionFromThumb(3, 4), 22);  // 22.5
    // At or below Min, without travel, or without range the thumb sits at 0.
    EXPECT_EQ(model.ThumbOffset(0), 0);
    EXPECT_EQ(model.ThumbOffset(-20), 0);
    model.SetMin(16);
    EXPECT_EQ(model.ThumbOffset(45), 0);
    model.SetMax(16);
    EXPECT_TRUE(model.Fixed());
    EXPECT_EQ(model.ThumbOffset(45), 0);
    // A track click scales Max alone: 100 / 98 x 80 = 81.6.
    TScrollModel track;
    track.SetMin(50);
    // The minimum of 50 does not enter the scaling; scaling the range of 50 from there would give
    // about 91.
    EXPECT_EQ(track.PositionAtTrackPoint(80, 98), 82);
    EXPECT_EQ(track.PositionAtTrackPoint(49, 98), 50);  // 50.0
}

TEST(ScrollModel, DraggedThumbStaysOnTheBar) {
    struct Case {
        int offset, pointer, press, expected;
    } cases[] = {
        {0, 35, 5, 30}, {30, 5, 5, 30}, {30, 105, 5, 75}, {70, 15, 5, 75}, {75, 0, 5, 70}, {10, -50, 5, 0},
    };
    // The pointer is measured from the thumb, so the new offset is offset + pointer - press, kept
    // within 0 and 100 - 25 = 75. For example 30 + 105 - 5 = 130 becomes 75, and 10 - 50 - 5 = -45
    // becomes 0.
    for (const Case& c : cases)
        EXPECT_EQ(DraggedThumbOffset(c.offset, c.pointer, c.press, 100, 25), c.expected) << c.offset << " " << c.pointer;
}

TEST(ScrollModel, TimeCaptionsUseTheDayRule) {
    struct Case {
        int seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},       {59, "00:59"},          {61, "01:01"},          {3600, "1:00:00"},
        {3661, "1:01:01"},  {86400, "1:00:00:00"},  {90061, "1:01:01:01"},  {86700, "1:00:05:00"},
    };
    // Only the leading hour or day lacks a padding zero: 86700 is one day and 300 seconds, hence
    // 1:00:05:00.
    for (const Case& c : cases) EXPECT_EQ(ThumbCaptionText(c.seconds, 0, true), c.text) << c.seconds;
    EXPECT_EQ(SecondsToTimeText("59.5"), "01:00");
    // Halves go to the even second: 58.5 falls to 58, while 59.5 above rises to 60 and carries
    // into the minute.
    EXPECT_EQ(SecondsToTimeText("58.5"), "00:58");
    EXPECT_EQ(SecondsToTimeText("noise"), "00:00");
}

TEST(ScrollModel, ScaledCaptionsRoundOrShowTheDecimalSeparator) {
    EXPECT_EQ(ThumbCaptionText(1000, 0.1, true), "100");
    EXPECT_EQ(ThumbCaptionText(5, 0.5, true), "2");  // 2.5: halves to even
    EXPECT_EQ(ThumbCaptionText(7, 0.5, true), "4");  // 3.5
    EXPECT_EQ(ThumbCaptionText(42, 1.0, true), "42");
    // The separator outlives this test, so the old one is put back at the end. The checks in
    // between are EXPECTs, which do not return early and skip that.
    char saved = DecimalSeparator();
    SetDecimalSeparator('.');
    EXPECT_EQ(ThumbCaptionText(5, 0.1, false), "0.5");
    EXPECT_EQ(ThumbCaptionText(3, 0.1, false), "0.3");
    // A whole result, 40 x 0.1 = 4, shows no separator.
    EXPECT_EQ(ThumbCaptionText(40, 0.1, false), "4");
    SetDecimalSeparator(',');
    EXPECT_EQ(ThumbCaptionText(5, 0.1, false), "0,5");
    // Parsing follows the current separator as well, so the comma is accepted here.
    EXPECT_EQ(SecondsToTimeText("59,5"), "01:00");
    SetDecimalSeparator(saved);
}

}  // namespace
