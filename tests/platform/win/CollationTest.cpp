/*
 * Checks text comparison that ignores case but not accents or punctuation, and the choice of
 * collation locale from POSIX names. Comparison, sort keys and the strict order used for sorting
 * are tested on root collators, so those results do not depend on the environment; the user's
 * collator is tested apart, under a prepared environment.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/win/Collation.h"

TEST(Collation, IgnoresCaseButNotAccents) {
    TCollator root("root");
    EXPECT_TRUE(root.Equal("Beatles", "bEATLES"));
    EXPECT_TRUE(root.Equal("ёжик", "ЁЖИК"));
    EXPECT_FALSE(root.Equal("resume", "résumé"));
    EXPECT_FALSE(root.Equal("a-b", "a b"));
    EXPECT_LT(root.Compare("abc", "ABD"), 0);
}

TEST(Collation, SortKeysOrderAsCompareDoes) {
    TCollator root("root");
    std::vector<std::string> words = {"b", "A", "a", "Á", "c", "ä", "B", "", "ab"};
    for (const auto& x : words)
        for (const auto& y : words) {
            int byCompare = root.Compare(x, y);
            int byKey = root.SortKey(x).compare(root.SortKey(y));
            // Signs are compared, not values, as the size of either result means nothing. "A" and
            // "a" must even give equal keys.
            EXPECT_EQ(byCompare < 0, byKey < 0) << x << " " << y;
            EXPECT_EQ(byCompare == 0, byKey == 0) << x << " " << y;
        }
}

TEST(Collation, PosixLocalesAreTheRootLocale) {
    EXPECT_EQ(TCollator::IcuLocaleFor("C.UTF-8"), "root");
    EXPECT_EQ(TCollator::IcuLocaleFor("POSIX"), "root");
    EXPECT_EQ(TCollator::IcuLocaleFor("en_US_POSIX"), "root");
    EXPECT_EQ(TCollator::IcuLocaleFor(""), "root");
    EXPECT_EQ(TCollator::IcuLocaleFor("ru_RU.UTF-8"), "ru_RU");
    EXPECT_EQ(TCollator::IcuLocaleFor("de_DE@euro"), "de_DE");
}

TEST(Collation, UserCollatorUnderCUtf8IgnoresCase) {
    // CTest runs tests in a plain environment; the user collator is made once, from LANG here.
    setenv("LANG", "C.UTF-8", 1);
    // By POSIX rules both variables outrank LANG, so a value left in either could decide the
    // locale.
    unsetenv("LC_ALL");
    unsetenv("LC_COLLATE");
    const TCollator& user = TCollator::User();
    EXPECT_EQ(user.LocaleName(), "root");
    EXPECT_TRUE(user.Equal("AC/DC", "ac/dc"));
}

TEST(Collation, StableSortWithTiesByBytes) {
    TCollator root("root");
    std::vector<std::string> lines = {"b", "B", "a", "A"};
    // Compare finds "a" and "A" equal and std::sort may leave equal items in either order, so Less
    // has to separate them: byte 41 goes before 61.
    std::sort(lines.begin(), lines.end(), [&](const auto& x, const auto& y) { return root.Less(x, y); });
    EXPECT_EQ(lines, (std::vector<std::string>{"A", "a", "B", "b"}));
}
