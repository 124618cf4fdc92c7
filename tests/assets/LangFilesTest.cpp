// The language files of an installed start folder: each has its window's number of lines, is
// UTF-8 without a byte-order mark, and reads back line for line.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win/CodePage.h"
#include "tests/support/TestSupport.h"
#include "windows/LangFile.h"

TEST(InstalledLanguageFiles, EachHasItsLinesAndDecodes) {
    testsupport::TempDir start;
    const std::string install = "cmake --install " + testsupport::ShellQuote(testsupport::BinaryDir().string()) +
                                " --prefix " + testsupport::ShellQuote(start.path().string()) + " --component lang >/dev/null";
    ASSERT_EQ(testsupport::RunCommand(install), 0);
    const struct {
        const char* name;
        size_t lines;
    } files[] = {{"main.slf", 75}, {"mini.slf", 10}, {"Preferences.slf", 100}, {"File_Coper.slf", 37}, {"Tager.slf", 29}};
    for (const char* language : {"russian", "english"}) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(language) + "/" + file.name);
            const std::string bytes = testsupport::ReadFileBytes(start / "Lang" / language / file.name);
            EXPECT_EQ(size_t(std::count(bytes.begin(), bytes.end(), '\n')), file.lines);
            EXPECT_TRUE(bytes.ends_with('\n'));
            EXPECT_TRUE(IsValidUtf8(bytes));
            EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
            EXPECT_EQ(bytes.find_first_of(std::string_view("\r\x1A", 2)), std::string::npos);
            // Every line is read as it is written: no leading blanks to lose.
            const TmasRab entries = SplitLangLines(bytes, file.lines);
            size_t k = 0;
            for (size_t from = 0; from < bytes.size(); from = bytes.find('\n', from) + 1)
                EXPECT_EQ(LangEntry(entries, ++k), bytes.substr(from, bytes.find('\n', from) - from)) << "line " << k;
        }
    }
}
