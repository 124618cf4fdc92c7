// The installed Tarnwell.so as a host sees it: loaded by path, reached only through its export.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <sstream>

#include "plugin/InputPluginUnit.h"
#include "tests/support/CdImage.h"
#include "tests/support/TestSupport.h"

using testsupport::ShellQuote;

namespace {

using TGetInputModule = TInputPlugin* (*)(uint32_t unused, uintptr_t host);

class HostTest : public ::testing::Test {
protected:
    // Installs into the temporary folder, so the tests load the library from its installed place
    // rather than from the build tree. The disc has two tracks of 30 and 40 frames, and its raw
    // bytes are kept in bin to compare with what the plug-in plays.
    void SetUp() override {
        const std::string install = "cmake --install " + ShellQuote(testsupport::BinaryDir().string()) + " --prefix " +
                                    ShellQuote(dir.path().string()) + " --component tarnwell >/dev/null";
        ASSERT_EQ(testsupport::RunCommand(install), 0);
        ASSERT_TRUE(testsupport::MakeCdImage(dir / "disc.cue", "30f 40f"));
        bin = testsupport::ReadFileBytes(dir / "disc.bin");
        ::setenv("SORVEK_CDROM", ("D=" + (dir / "disc.cue").string()).c_str(), 1);
    }
    // The library stays loaded, as with a host, until the program ends.
    void TearDown() override {
        ::unsetenv("SORVEK_CDROM");
        ::unsetenv("SORVEK_ASPI_LIBRARY");
    }

    // Returns null after recording a failure, so the caller has to check the result before using
    // it. RTLD_NOW makes an unresolved function fail here and not at its first call.
    TInputPlugin* Load() {
        library = dlopen(plugin.c_str(), RTLD_NOW | RTLD_LOCAL);
        EXPECT_NE(library, nullptr) << dlerror();
        auto make = library ? reinterpret_cast<TGetInputModule>(dlsym(library, "Apollo_GetInputModule2")) : nullptr;
        EXPECT_NE(make, nullptr);
        return make ? make(0x12345678, 42) : nullptr;
    }

    // Must stay ahead of plugin, whose initializer uses it: members are initialized in the order
    // of declaration.
    testsupport::TempDir dir;
    std::string plugin = (dir / "ForApollo" / "Tarnwell.so").string();
    std::string bin;
    void* library = nullptr;
};

}  // namespace

TEST_F(HostTest, OnlyTheExportIsVisible) {
    const auto listing = dir / "symbols";
    ASSERT_EQ(testsupport::RunCommand("nm -D --defined-only " + ShellQuote(plugin) + " > " + ShellQuote(listing.string())), 0);
    std::istringstream lines(testsupport::ReadFileBytes(listing));
    std::vector<std::string> names;
    // With undefined symbols left out, nm prints an address, a kind and a name per symbol, so
    // three words are read at a time.
    for (std::string address, kind, name; lines >> address >> kind >> name;) names.push_back(name);
    EXPECT_EQ(names, std::vector<std::string>{"Apollo_GetInputModule2"});
}

// The parameter is true for a run through the ASPI library and false for one where that library
// does not exist.
class HostInterfaceTest : public HostTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HostInterfaceTest, WalksBothTablesAndPlaysATrack) {
    const bool aspi = GetParam();
    ::setenv("SORVEK_ASPI_LIBRARY", aspi ? SORVEK_WNASPI32 : (dir / "none.so").c_str(), 1);
    TInputPlugin* object = Load();
    ASSERT_NE(object, nullptr);
    const TInputPluginEntries& entries = *object->Entries();
    EXPECT_STREQ(entries.GetDescription(object), "Tarnwell version 1.21");
    // The filter holds embedded zeros, at which a string comparison would stop. The 34 bytes are
    // 25 of text, a zero, 5 of pattern, two zeros and the literal's own terminator.
    EXPECT_EQ(std::memcmp(entries.GetFileFilter(object), "Compact disc digial audio\0*.CDA\0\0", 34), 0);
    EXPECT_EQ(entries.IsOurFile(object, "D:\\Track02.cda"), -1);
    EXPECT_EQ(entries.IsOurFile(object, "song.mp3"), 0);

    TInputFileInfo info{};
    ASSERT_EQ(entries.GetFileInfo(object, "D:\\Track02.cda", 0, &info), -1);
    EXPECT_STREQ(info.Title, "CD Track 2");
    EXPECT_EQ(info.Size, 40 * 2352);
    // 40 frames at 75 a second last 533.3 ms, cut to whole milliseconds.
    EXPECT_EQ(info.Length, 533);
    EXPECT_STREQ(info.Format, "CD-DA");
    entries.InfoBox(object, "D:\\Track02.cda");
    entries.Configure(object);
    entries.About(object);

    TInputDecoder* decoder = entries.OpenFile(object, "D:\\Track02.cda");
    ASSERT_NE(decoder, nullptr) << aspi;
    const TInputDecoderEntries& play = *decoder->Entries();
    std::string bytes;
    void* data = nullptr;
    for (int32_t got; (got = play.GetData(decoder, &data)) > 0;) bytes.append(static_cast<char*>(data), got);
    // Track 2 starts after the 30 frames of track 1. EXPECT_TRUE keeps a mismatch from printing
    // some 94,000 bytes.
    EXPECT_TRUE(bytes == bin.substr(30 * 2352, 40 * 2352)) << aspi;
    // The decoder has just been read to its end, so this also checks that seeking back makes it
    // deliver again.
    EXPECT_EQ(play.Seek(decoder, 200), 200u);  // 15 frames in
    // 4704 bytes are two frames; 15 frames into track 2 is frame 45 of the image.
    ASSERT_EQ(play.GetData(decoder, &data), 4704);
    EXPECT_EQ(std::memcmp(data, bin.data() + 45 * 2352, 4704), 0);
    play.Reserved2(decoder);
    uint8_t block[64] = {};
    play.Reserved3(decoder, block);
    play.Release(decoder);

    // Only ASPI reads a "cd://" name, which is no device path.
    TInputDecoder* byScheme = entries.OpenFile(object, "cd://d:1");
    EXPECT_EQ(byScheme != nullptr, aspi);
    if (byScheme) byScheme->Entries()->Release(byScheme);
    entries.Release(object);
}

// The generator ends the test names in "Aspi" or "Win32" instead of an index.
INSTANTIATE_TEST_SUITE_P(Interfaces, HostInterfaceTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Aspi" : "Win32"; });
