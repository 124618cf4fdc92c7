#include <gtest/gtest.h>

#include <string>

#include "windows/NumberedText.h"

TEST(NumberedText, NumberAndStrip) {
    EXPECT_EQ(NumberedText("Yesterday", 7), "7. Yesterday");
    EXPECT_EQ(NumberedText("", 12), "12. ");
    struct Case {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"7. Yesterday", "Yesterday"},
        {"12. Mr. Blue Sky", "Mr. Blue Sky"},  // only up to the first point
        {"Abba", "bba"},                       // without a point the first character goes
        {"Ёлка", "лка"},                       // a character, not a byte
        {"7.", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StripNumber(c.text), c.stripped) << c.text;
}
