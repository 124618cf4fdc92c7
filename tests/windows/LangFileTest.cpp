/*
 * Checks how the text of a language file becomes numbered entries, one per line. SplitLangLines
 * works on bytes in memory and ReadLangLines on a file, and both must give the same entries for
 * the same content. Entries count from 1, and asking for one outside the text gives an empty
 * string.
 */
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
    // Text before a ^Z still counts as a line: "one", then "tw" cut off by the mark, gives two
    // entries, and "three" is never reached.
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
    // The limit of 120 is above the number of lines in each case, so it cuts nothing here.
    for (const Case& c : cases) EXPECT_EQ(Entries(SplitLangLines(c.bytes, 120), c.entries.size()), c.entries) << c.what;
}

TEST(LangFile, AShortFileLeavesTheLaterEntriesEmpty) {
    const TmasRab lines = SplitLangLines("only\n", 120);
    EXPECT_EQ(LangEntry(lines, 1), "only");
    for (size_t k = 2; k <= 120; ++k) EXPECT_EQ(LangEntry(lines, k), "") << k;
    // No bytes at all make no entry, not one empty entry that would have to be counted.
    EXPECT_EQ(Entries(SplitLangLines("", 120), 0), std::vector<std::string>{});
}

TEST(LangFile, ReadingEndsAtTheLastEntryInUse) {
    const std::string longLine(10000, 'x');  // longer than a block of the file reader
    struct Case {
        const char* what;
        std::string bytes;
        // The most entries to read: with 3, the "d" on the fourth line must not show up as entry
        // 4.
        size_t count;
        std::vector<std::string> entries;  // then one more that is empty
    } cases[] = {
        {"lines past the count are not read", "a\n\nc\nd\n", 3, {"a", "", "c"}},
        {"empty lines are entries", "\n\n\nfour\nfive\n", 4, {"", "", "", "four"}},
        {"no entries asked", "a\n", 0, {}},
        {"entries across blocks", longLine + "\ntwo\nthree\n", 2, {longLine, "two"}},
        {"^Z in a later block", longLine + "\x1A" + "more\n", 3, {longLine}},
    };
    testsupport::TempDir folder;
    for (const Case& c : cases) {
        testsupport::WriteFileBytes(folder / "main.slf", c.bytes);
        EXPECT_EQ(Entries(SplitLangLines(c.bytes, c.count), c.entries.size()), c.entries) << c.what;
        EXPECT_EQ(Entries(ReadLangLines(folder / "main.slf", c.count), c.entries.size()), c.entries) << c.what;
    }
}

TEST(LangFile, AFloodOfLinesPastTheLastEntryTakesLittleMemory) {
    testsupport::TempDir folder;
    const std::filesystem::path file = folder / "main.slf";
    // Each reading runs in a child process of its own, because the peak of a process never goes
    // down again and would hide the second result.
    const auto peakKibReading = [&] { return testsupport::PeakKibOfChild([&] { ReadLangLines(file, 100); }); };
    testsupport::WriteFileBytes(file, "one\n");
    // A one-line file gives the cost of the child itself, which is taken off below.
    const long baseline = peakKibReading();
    testsupport::AppendRepeated(file, "\n", size_t(2) << 20);
    const long peak = peakKibReading();
    ASSERT_GT(baseline, 0);
    // The file holds 2,097,152 line ends, so 4 MiB allows about two bytes for each; a string
    // object kept per line would go far past that.
    EXPECT_LT(peak - baseline, 4 * 1024) << "KiB for 2 MiB of empty lines";
}

TEST(LangFile, AFileIsReadLikeTextAndAMissingOneRaises) {
    testsupport::TempDir folder;
    testsupport::WriteFileBytes(folder / "main.slf", "Tray\r\n\tMini Panel\r\n");
    const TmasRab lines = ReadLangLines(folder / "main.slf", 75);
    EXPECT_EQ(Entries(lines, 2), (std::vector<std::string>{"Tray", "Mini Panel"}));
    // Caught by hand because the message is checked too: it has to name the file. ADD_FAILURE is
    // reached only when nothing was thrown.
    try {
        ReadLangLines(folder / "none.slf", 75);
        ADD_FAILURE() << "no error";
    } catch (const ELangFileError& e) {
        EXPECT_NE(std::string(e.what()).find("none.slf"), std::string::npos) << e.what();
    }
}
