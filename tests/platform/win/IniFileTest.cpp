/*
 * Checks the private profile functions by comparing values read and the exact bytes left in an INI
 * file. Each test has its own file, filled by WriteFileBytes or created by the first write. Reads
 * go through Get, which supplies the fallback and buffer size, while writes must leave unrelated
 * lines byte for byte as they were.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win/IniFile.h"
#include "tests/support/TestSupport.h"

using testsupport::ReadFileBytes;
using testsupport::TempDir;
using testsupport::WriteFileBytes;

class IniTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in order of
    // declaration.
    std::filesystem::path ini = dir / "host.ini";
    // The size counts the closing NUL as in the Windows call, so at most size - 1 bytes come back;
    // a size of 1 gives an empty string.
    std::string Get(const char* section, const char* key, const char* fallback = "", size_t size = 2048) {
        return GetPrivateProfileString(section, key, fallback, size, ini);
    }
};

TEST_F(IniTest, WindowsLookupRules) {
    WriteFileBytes(ini,
                   "[Tarnwell]\r\nDevice = 2 \r\ndevice=9\r\nTitle=\"  quoted  \"\r\n; comment=x\r\n"
                   "[tarnwell]\r\nExtra=second section\r\n[Other]\r\nKey=v\r\n");
    EXPECT_EQ(Get("TARNWELL", "DEVICE"), "2");        // case ignored, first match, trimmed
    EXPECT_EQ(Get("Tarnwell", "Title"), "  quoted  ");  // matching quotes go
    EXPECT_EQ(Get("Tarnwell", "Extra", "none"), "none");  // only the first section counts
    EXPECT_EQ(Get("Tarnwell", "; comment", "none"), "none");
    EXPECT_EQ(Get("Missing", "Key", "fallback  "), "fallback");
    EXPECT_EQ(Get("Other", "Key", "", 1), "");
    EXPECT_EQ(GetPrivateProfileInt("Tarnwell", "Device", 5, ini), 2);
    EXPECT_EQ(GetPrivateProfileInt("Tarnwell", "Nothing", 5, ini), 5);
    // Without a section the names of all sections are listed, each followed by a NUL and repeated
    // ones included: 9 + 9 + 6 = 24 bytes.
    EXPECT_EQ(Get(nullptr, nullptr), std::string("Tarnwell\0tarnwell\0Other\0", 24));
    // Without a key the section's keys are listed, 7 + 7 + 6 = 20 bytes. The comment line and the
    // second section's Extra are left out.
    EXPECT_EQ(Get("Tarnwell", nullptr), std::string("Device\0device\0Title\0", 20));
}

TEST_F(IniTest, ValuesAreCutToTheBufferAtACharacterBoundary) {
    WriteFileBytes(ini, "[s]\r\nk=абвгд\r\n");
    EXPECT_EQ(Get("s", "k", "", 6), "аб");  // 5 bytes fit, the third letter would need 6
    EXPECT_EQ(Get("s", "k", "", 7), "абв");
}

// Reading stops at the first character that is no digit. A value without digits, even an empty
// one, gives 0; the fallback of 9 is for a missing key.
TEST_F(IniTest, IntegerValues) {
    WriteFileBytes(ini, "[s]\r\na=12abc\r\nb=abc\r\nc=-3\r\nd=\r\n");
    EXPECT_EQ(GetPrivateProfileInt("s", "a", 9, ini), 12);
    EXPECT_EQ(GetPrivateProfileInt("s", "b", 9, ini), 0);
    EXPECT_EQ(GetPrivateProfileInt("s", "c", 9, ini), -3);
    EXPECT_EQ(GetPrivateProfileInt("s", "d", 9, ini), 0);
}

// A new key goes after its section's last filled line, ahead of the blank line, and a new section
// goes to the end. Changing a key also takes over the caller's spelling, so y becomes Y. A null
// value removes the key, a null key the whole section.
TEST_F(IniTest, WritesKeepTheRestOfTheFile) {
    WriteFileBytes(ini, "; top comment\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    EXPECT_TRUE(WritePrivateProfileString("a", "NEW", "3", ini));
    EXPECT_TRUE(WritePrivateProfileString("B", "Y", "22", ini));
    EXPECT_TRUE(WritePrivateProfileString("C", "z", "4", ini));
    EXPECT_EQ(ReadFileBytes(ini), "; top comment\r\n[A]\r\nx=1\r\nNEW=3\r\n\r\n[B]\r\nY=22\r\n[C]\r\nz=4\r\n");
    EXPECT_TRUE(WritePrivateProfileString("A", "x", nullptr, ini));
    EXPECT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, ini));
    EXPECT_EQ(ReadFileBytes(ini), "; top comment\r\n[A]\r\nNEW=3\r\n\r\n[C]\r\nz=4\r\n");
}

TEST_F(IniTest, FirstWriteCreatesTheFileAndLineBreaksAreRefused) {
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "v", ini));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\r\nk=v\r\n");
    // A line break would let one value add lines of its own, here a new section header, so the
    // write is refused and the file stays as it was.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "a\r\n[Evil]", ini));
    EXPECT_FALSE(WritePrivateProfileString("S", "k\n", "v", ini));
    EXPECT_EQ(ReadFileBytes(ini), "[S]\r\nk=v\r\n");
}

TEST_F(IniTest, ABatchIsAppliedInOrderOrNotAtAll) {
    WriteFileBytes(ini, "[Keep]\r\nx=1\r\n[S]\r\nold=1\r\n");
    // The old key goes, a is added as 1, section T is appended, then a is changed to 3 where it
    // stands.
    EXPECT_TRUE(WritePrivateProfileChanges({{"S", "old", std::nullopt}, {"s", "a", "1"}, {"T", "b", "2"}, {"S", "a", "3"}},
                                           ini));
    EXPECT_EQ(ReadFileBytes(ini), "[Keep]\r\nx=1\r\n[S]\r\na=3\r\n[T]\r\nb=2\r\n");
    // The second change holds a line break, so the valid first one is dropped as well and a stays
    // 3.
    EXPECT_FALSE(WritePrivateProfileChanges({{"S", "a", "4"}, {"S", "c", "x\ny"}}, ini));
    EXPECT_EQ(Get("S", "a"), "3");
}

// The title's bytes are not valid UTF-8 and are decoded only for reading. Adding another key must
// not re-encode that line.
TEST_F(IniTest, LegacyBytesAreDecodedAndForeignLinesKeptAsTheyAre) {
    WriteFileBytes(ini, "[cd]\r\ntitle=\xCF\xF0\xE8\xE2\xE5\xF2\r\n");
    EXPECT_EQ(Get("cd", "title"), "Привет");
    EXPECT_TRUE(WritePrivateProfileString("cd", "artist", "Ёж", ini));
    EXPECT_EQ(ReadFileBytes(ini), "[cd]\r\ntitle=\xCF\xF0\xE8\xE2\xE5\xF2\r\nartist=Ёж\r\n");
}

// Each write reads the whole file and puts it back, so two overlapping writers could drop each
// other's keys. The 4 x 25 = 100 keys all differ, so a lost update shows up as a missing one.
TEST_F(IniTest, ConcurrentWritersLoseNothing) {
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
                WritePrivateProfileString("S", key.c_str(), "v", ini);
            }
        });
    for (auto& w : writers) w.join();
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 25; ++i) {
            std::string key = "k" + std::to_string(t) + "_" + std::to_string(i);
            EXPECT_EQ(Get("S", key.c_str()), "v") << key;
        }
}
