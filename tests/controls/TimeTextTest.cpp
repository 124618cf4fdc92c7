/*
 * Checks the text form of a duration, given once as a string of milliseconds and once as whole
 * seconds, from negative input up to several days.
 */
#include <gtest/gtest.h>

#include "controls/TimeText.h"

TEST(TimeText, FormatMsTime) {
    struct Case {
        const char* ms;
        const char* text;
    } cases[] = {
        {"", "00:00"},
        {"0", "00:00"},
        {"61000", "01:01"},
        {"2500", "00:02"},  // halves to even
        {"3500", "00:04"},
        {"499", "00:00"},
        {"3599400", "59:59"},
        {"3600000", "1:00:00"},
        {"3723000", "1:02:03"},
        {"36000000", "10:00:00"},
        {"86400000", "1:00:00:00"},  // with days the hours always show, in two digits
        {"86700000", "1:00:05:00"},
        {"90061000", "1:01:01:01"},
        {"950400000", "11:00:00:00"},
        {"abc", "00:00"},  // not a number counts as 0
        {"-5000", "00:00"},
    };
    // 3599400 ms is 3599.4 s, which rounds down to 3599 and so stays short of the hour form.
    for (const auto& c : cases) EXPECT_EQ(FormatMsTime(c.ms), c.text) << c.ms;
}

TEST(TimeText, SecondsCoreForTheScrollBars) {
    EXPECT_EQ(TimeTextOfSeconds(0), "00:00");
    EXPECT_EQ(TimeTextOfSeconds(252), "04:12");
    EXPECT_EQ(TimeTextOfSeconds(86400), "1:00:00:00");
    // 86400 + 3600 + 60 + 1: one of each unit, so a dropped field would show.
    EXPECT_EQ(TimeTextOfSeconds(90061), "1:01:01:01");
    EXPECT_EQ(TimeTextOfSeconds(-1), "00:00");
}
