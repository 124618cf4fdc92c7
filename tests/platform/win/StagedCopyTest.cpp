// Staged copies refuse to write over a kept file or a second time onto one target, whatever
// name the target is reached by.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/win/StagedCopy.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

TEST(StagedCopies, AKeptFileOrAWrittenTargetIsRefusedByAnyOfItsNames) {
    TempDir temp;
    const fs::path music = temp / "music";
    fs::create_directory(music);
    WriteFileBytes(music / "keep.mp3", "kept");
    WriteFileBytes(temp / "new.mp3", "new");
    fs::create_hard_link(music / "keep.mp3", music / "hard.mp3");
    fs::create_directory_symlink(music, temp / "alias");

    TStagedCopies copies;
    copies.Protect(music / "keep.mp3");
    std::error_code ec;
    ASSERT_TRUE(copies.Stage(temp / "new.mp3", music / "first.mp3", ec)) << ec.message();
    const struct {
        fs::path target;
        const char* how;
    } refusedBeforeCommit[] = {
        {music / "keep.mp3", "the kept file"},
        {temp / "alias" / "keep.mp3", "the kept file through a linked folder"},
        {music / "hard.mp3", "a second name of the kept file"},
        {music / "first.mp3", "a target already staged"},
        {music / "." / "first.mp3", "a target already staged, spelled otherwise"},
    };
    for (const auto& c : refusedBeforeCommit) {
        EXPECT_FALSE(copies.Stage(temp / "new.mp3", c.target, ec)) << c.how;
        EXPECT_EQ(ec, std::errc::file_exists) << c.how;
    }
    copies.Commit([](size_t, bool ok) { EXPECT_TRUE(ok); });
    EXPECT_FALSE(copies.Stage(temp / "new.mp3", temp / "alias" / "first.mp3", ec)) << "a written target, linked";
    EXPECT_EQ(ReadFileBytes(music / "keep.mp3"), "kept");
    EXPECT_EQ(ReadFileBytes(music / "first.mp3"), "new");
}
