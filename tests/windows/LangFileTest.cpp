#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestSupport.h"
#include "windows/LangFile.h"

namespace {

// The entries 1..n of the lines, and that index 0 and the entry after the last are empty.
std::vector<std::string> Entries(const TmasRab& lines, size_t n) {
    EXPECT_EQ(LangEntry(lines, 0), "");
    EXPECT_EQ(LangEntry(lines, n + 1), "");
    std::vector<std::string> entries;
    for (size_t k = 1; k <= n; ++k) entries.push_back(LangEntry(lines, k));
    return entries;
}

}  // namespace

TEST(LangFile, TheBytesOfALineMakeItsEntry) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> entries;
    } cases[] = {
        {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
        {"lone LF", "one\ntwo\n", {"one", "two"}},
        {"lone CR drops the rest of its line", "one\rgone\ntwo\n", {"one", "two"}},
        {"^Z ends the text", "one\ntw\x1Ao\nthree\n", {"one", "tw"}},
        {"leading tab and control characters go", "\t\x01 one\n", {"one"}},
        {"trailing blanks stay", "one  \n", {"one  "}},
        {"a blank-only line is empty", "   \ntwo\n", {"", "two"}},
        {"empty lines are entries", "\n\nthree\n", {"", "", "three"}},
        {"a byte-order mark is dropped", "\xEF\xBB\xBF one\n", {"one"}},
        {"the last line needs no end", "one\ntwo", {"one", "two"}},
        {"UTF-8 passes unchanged", "\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4\n", {"\xD0\x92\xD1\x8B\xD1\x85\xD0\xBE\xD0\xB4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Entries(SplitLangLines(c.bytes), c.entries.size()), c.entries) << c.what;
}

TEST(LangFile, AShortFileLeavesTheLaterEntriesEmpty) {
    const TmasRab lines = SplitLangLines("only\n");
    EXPECT_EQ(LangEntry(lines, 1), "only");
    for (size_t k = 2; k <= 120; ++k) EXPECT_EQ(LangEntry(lines, k), "") << k;
    EXPECT_EQ(Entries(SplitLangLines(""), 0), std::vector<std::string>{});
}

TEST(LangFile, AFileIsReadLikeTextAndAMissingOneRaises) {
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder / "main.slf", "Tray\r\n\tMini Panel\r\n");
    const TmasRab lines = ReadLangLines(folder / "main.slf");
    EXPECT_EQ(Entries(lines, 2), (std::vector<std::string>{"Tray", "Mini Panel"}));
    try {
        ReadLangLines(folder / "none.slf");
        ADD_FAILURE() << "no error";
    } catch (const ELangFileError& e) {
        EXPECT_NE(std::string(e.what()).find("none.slf"), std::string::npos) << e.what();
    }
}
