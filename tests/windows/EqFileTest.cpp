/*
 * Checks that equalizer gains survive the trip to disk and that an unusable file loads as all
 * zeros. The file is text: a fixed header line, then one gain per line, each ended by CR LF.
 * GainLines and Lines build such texts by hand, so that the readers also meet damaged files.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "platform/win/AtomicFile.h"
#include "tests/support/TestSupport.h"
#include "windows/EqFile.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

namespace {

const std::string kHeader(kEqFileHeader);

std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// The count leaves out the header, so element k is the line of band k and loads into gains[k - 1]:
// lines[2] ends up in gains[1].
std::vector<std::string> GainLines(int count, const std::string& value) {
    std::vector<std::string> lines{kHeader};
    lines.insert(lines.end(), static_cast<size_t>(count), value);
    return lines;
}

}  // namespace

TEST(EqFile, HeaderIsFiftyCharacters) {
    EXPECT_EQ(kHeader, std::string("Sorvek system File With EP Pef") + "////" + std::string(5, '\\') +
                           std::string(11, 'Z'));
}

TEST(EqFile, RoundTrip) {
    TempDir dir;
    std::filesystem::create_directories(dir / "SvSysFile");
    TEqValues gains{};
    for (size_t k = 0; k < kEqBandCount; ++k) gains[k] = static_cast<int32_t>(k) - 8;
    SaveEqFile(dir.path(), "Equalizer.sef", gains);

    std::vector<std::string> expected{kHeader};
    for (size_t k = 0; k < kEqValuesWritten; ++k) expected.push_back(std::to_string(gains[k]));
    EXPECT_EQ(ReadFileBytes(dir / "SvSysFile" / "Equalizer.sef"), Lines(expected));

    TEqValues loaded{};
    // Entries past the bands are zero in gains, so the comparison below holds only if the load
    // resets them from 3 too.
    loaded.fill(3);
    std::vector<std::pair<int, int32_t>> applied;
    LoadEqFile(dir.path(), "Equalizer.sef", loaded, [&](int band, int32_t gain) { applied.emplace_back(band, gain); });
    EXPECT_EQ(loaded, gains);
    ASSERT_EQ(applied.size(), kEqBandCount);
    // Bands are reported in order and counted from 1: the first call is (1, -8).
    for (size_t k = 0; k < kEqBandCount; ++k) EXPECT_EQ(applied[k], std::make_pair(int(k) + 1, gains[k]));
}

TEST(EqFile, WhatLoadsAsFlat) {
    TempDir dir;
    const auto file = dir / "eq.sef";
    // Starts true to show that the reader itself clears the flag: a missing file is flat but not
    // damaged, while the empty one below is damaged.
    bool damaged = true;
    EXPECT_EQ(ReadEqFile(file, &damaged), TEqValues{});  // missing
    EXPECT_FALSE(damaged);
    std::vector<std::string> lower = GainLines(16, "5");
    lower[0] = "sorvek system file with ep pef////\\\\\\\\\\zzzzzzzzzzz";
    std::vector<std::string> shortened = GainLines(16, "5");
    shortened[0].pop_back();
    std::vector<std::string> notNumber = GainLines(16, "5");
    // One bad line flattens all sixteen bands; nothing is loaded in part.
    notNumber[7] = "five";
    for (const auto& lines : {lower, shortened, notNumber, GainLines(15, "5"), std::vector<std::string>{}}) {
        WriteFileBytes(file, Lines(lines));
        EXPECT_EQ(ReadEqFile(file, &damaged), TEqValues{}) << Lines(lines);
        EXPECT_TRUE(damaged);
    }
}

TEST(EqFile, ADamagedFileIsKeptAndAMarkDropped) {
    TempDir dir;
    std::filesystem::create_directories(dir / "SvSysFile");
    const auto file = dir / "SvSysFile" / "eq.sef";
    TEqValues gains{};
    const auto load = [&] { LoadEqFile(dir.path(), "eq.sef", gains, [](int, int32_t) {}); };
    WriteFileBytes(file, "\xEF\xBB\xBF" + Lines(GainLines(16, "5")));
    load();
    EXPECT_EQ(gains[15], 5);
    EXPECT_FALSE(std::filesystem::exists(dir / "SvSysFile" / "eq.sef.bad"));
    // Nine gains are too few: the load gives zeros, and the old bytes must turn up unchanged under
    // the name with .bad added.
    const std::string cut = Lines(GainLines(9, "5"));
    WriteFileBytes(file, cut);
    load();
    EXPECT_EQ(gains, TEqValues{});
    EXPECT_EQ(ReadFileBytes(dir / "SvSysFile" / "eq.sef.bad"), cut);
}

TEST(EqFile, GainsAreClampedAndSpareLinesIgnored) {
    TempDir dir;
    const auto file = dir / "eq.sef";
    std::vector<std::string> lines = GainLines(18, "99");
    lines[2] = "-99";
    lines[3] = " 4 ";
    // With the header the list has 19 elements, so 17 and 18 lie past the sixteenth band.
    lines[17] = lines[18] = "12345";
    WriteFileBytes(file, Lines(lines));
    const TEqValues gains = ReadEqFile(file);
    EXPECT_EQ(gains[0], 15);
    EXPECT_EQ(gains[1], -15);
    EXPECT_EQ(gains[2], 4);
    EXPECT_EQ(gains[15], 15);
    for (size_t k = kEqBandCount; k < kEqValueCount; ++k) EXPECT_EQ(gains[k], 0);
}

TEST(EqFile, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const auto file = dir / "eq.sef";
    WriteEqFile(file, TEqValues{1});
    // Only the rename step fails, with EIO; returning 0 lets the other steps go on.
    SetReplaceFaultHook([](TReplaceStep step, const std::filesystem::path&) {
        return step == TReplaceStep::Rename ? EIO : 0;
    });
    EXPECT_THROW(WriteEqFile(file, TEqValues{2}), EInOutError);
    SetReplaceFaultHook(nullptr);
    EXPECT_EQ(ReadEqFile(file)[0], 1);
}
