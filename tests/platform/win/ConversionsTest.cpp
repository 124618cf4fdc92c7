/*
 * Pins the conversions between text and numbers, rounding and trimming, mostly through tables of
 * input and expected result. Number texts follow a decimal separator that is set by a call and
 * stays set, so the float tests share a fixture that puts the dot back.
 */
#include <gtest/gtest.h>

#include "platform/win/Conversions.h"

class SeparatorTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a comma set by one test cannot spoil the dot texts
    // expected by another.
    void TearDown() override { SetDecimalSeparator('.'); }
};

TEST(Conversions, Integers) {
    // A leading blank is accepted but a trailing one is not. 2147483648 is one past the largest
    // int32_t and has to fail, not wrap.
    struct Case { const char* text; bool ok; int32_t value; } cases[] = {
        {"0", true, 0}, {"-17", true, -17}, {"+5", true, 5}, {" 42", true, 42},
        {"2147483647", true, 2147483647}, {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"", false, 0}, {"-", false, 0}, {"12 ", false, 0},
        {"1e3", false, 0}, {"0x10", false, 0}, {"12a", false, 0},
    };
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_THROW(StrToInt("x"), EConvertError);
    EXPECT_EQ(StrToIntDef("x", 7), 7);
}

TEST(Conversions, RoundHalvesToEven) {
    // A tie goes to the even neighbour: 124.5 gives 124 but 125.5 gives 126. 1e30 does not fit and
    // is held at INT64_MAX.
    struct Case { double value; int64_t rounded; } cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {124.5, 124}, {125.5, 126},
        {125.4, 125}, {3.5, 4}, {2.4999, 2}, {1e30, INT64_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(Round(c.value), c.rounded) << c.value;
}

TEST_F(SeparatorTest, FloatsFollowTheDecimalSeparator) {
    SetDecimalSeparator(',');
    EXPECT_EQ(FloatToStr(0.5), "0,5");
    EXPECT_EQ(FloatToStr(25.3), "25,3");
    EXPECT_EQ(FloatToStrF(1.5, TFloatFormat::ffFixed, 10, 2), "1,50");
    EXPECT_DOUBLE_EQ(StrToFloat("12,5"), 12.5);
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("12.5", value));
    SetDecimalSeparator('.');
    EXPECT_DOUBLE_EQ(StrToFloat("12.5"), 12.5);
    EXPECT_FALSE(TryStrToFloat("12,5", value));
}

TEST_F(SeparatorTest, FloatTexts) {
    // At most 15 significant digits are kept, so 123456789012345678 ends in ...346E17. Negative
    // zero loses its sign.
    struct Case { double value; const char* text; } general[] = {
        {100, "100"}, {0.1, "0.1"}, {1e20, "1E20"}, {0.00001, "1E-5"}, {0.0001, "0.0001"},
        {-2.25, "-2.25"}, {123456789012345678.0, "1.23456789012346E17"}, {-0.0, "0"},
    };
    for (const auto& c : general) EXPECT_EQ(FloatToStr(c.value), c.text);
    EXPECT_EQ(FloatToStrF(1048576.0 * 1.5 / 1048576, TFloatFormat::ffFixed, 10, 2), "1.50");
    // 0.125 is exact in binary and so a true tie, which goes to the even digit.
    EXPECT_EQ(FloatToStrF(0.125, TFloatFormat::ffFixed, 10, 2), "0.12");
    // Unlike integers, floats may have blanks on both sides. Digits may be absent before or after
    // the separator, but not both.
    struct Parse { const char* text; bool ok; double value; } parses[] = {
        {" 3.25 ", true, 3.25}, {"-1e3", true, -1000}, {".5", true, 0.5}, {"5.", true, 5},
        {"", false, 0}, {".", false, 0}, {"1e", false, 0}, {"1,000", false, 0}, {"abc", false, 0},
    };
    for (const auto& p : parses) {
        double value = 0;
        EXPECT_EQ(TryStrToFloat(p.text, value), p.ok) << p.text;
        if (p.ok) {
            EXPECT_DOUBLE_EQ(value, p.value) << p.text;
        }
    }
}

TEST(Conversions, TrimRemovesControlCharacters) {
    EXPECT_EQ(Trim(" \t\r\n\x01text \x1f"), "text");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}
