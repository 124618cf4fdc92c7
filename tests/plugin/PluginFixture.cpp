/*
 * Surrounds each plug-in test with a simulated host: environment variables choose the drives, the
 * ASPI library and the settings folder, while a registered window and a message box hook collect
 * what the plug-in sends. Error boxes land in errors, and posted commands wait in a private list
 * until HostCommands drains it. MakePlugin passes on the window handle, so it works only after
 * SetUp.
 */
#include "tests/plugin/PluginFixture.h"

#include <cstdlib>
#include <utility>

#include "platform/cdrom/CdDrives.h"
#include "platform/win/ApolloProtocol.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowBus.h"
#include "plugin/CDASPI.h"
#include "platform/win/MessageBox.h"
#include "tests/support/CdImage.h"

void PluginFixture::SetUp() {
    ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);  // where cdplayer.ini lives
    // A static initializer runs once per process, while SetUp runs for each test.
    static const bool installed = [] {
        InstallCdDrives();
        BindMessageThread();
        return true;
    }();
    (void)installed;
    // Tests start without an ASPI library; one that needs it calls UseRealAspi before the plug-in
    // loads it.
    UseAspiLibrary("");
    // An error box is posted, so the host's request that met the error is answered meanwhile.
    SetMessageBoxShower({[](HWND, const std::string& text, const std::string&, uint32_t) {
                             ADD_FAILURE() << "the plug-in waited for an error box: " << text;
                             return IDOK;
                         },
                         [this](HWND owner, const std::string& text, const std::string& caption, uint32_t flags) {
                             EXPECT_EQ(owner, host);
                             EXPECT_EQ(caption, "Apollo - Tarnwell - Error");
                             EXPECT_EQ(flags, MB_OK | MB_ICONERROR);
                             errors.push_back(text);
                         }});
    host = AllocateWindowHandle();
    ASSERT_TRUE(RegisterWindow(host, "Plug-in test host", "", [this](TMessage& message) {
        if (message.Msg == WM_APOLLO_COMMAND) commands_.push_back(message.WParam);
    }));
}

// The window handler and the box hook both capture this fixture, so they have to go before it is
// destroyed.
void PluginFixture::TearDown() {
    UnregisterWindow(host);
    SetMessageBoxShower({});
    UnloadASPI();
    ::unsetenv("SORVEK_CDROM");
    ::unsetenv("SORVEK_ASPI_LIBRARY");
    ::unsetenv("XDG_CONFIG_HOME");
}

std::string PluginFixture::MakeDisc(const std::string& name, const std::string& lengths, const std::string& options) {
    const auto cue = dir / (name + ".cue");
    // A failure is recorded but the path is still returned, ready for use in MapDrives as "D="
    // plus the path.
    EXPECT_TRUE(testsupport::MakeCdImage(cue, lengths, options));
    return cue.string();
}

void PluginFixture::MapDrives(const std::string& map) { ::setenv("SORVEK_CDROM", map.c_str(), 1); }

void PluginFixture::UseAspiLibrary(const std::string& file) {
    // Drops a library that is already loaded, so that the next load goes by the new setting.
    UnloadASPI();
    ::setenv("SORVEK_ASPI_LIBRARY", file.empty() ? (dir / "no-such-library.so").c_str() : file.c_str(), 1);
}

void PluginFixture::UseRealAspi() { UseAspiLibrary(SORVEK_WNASPI32); }

TPluginPtr PluginFixture::MakePlugin() { return TPluginPtr(new TTarnwellPlugin(0, host, hostIni)); }

std::string PluginFixture::ReadAll(TInputDecoder* decoder) {
    std::string bytes;
    for (;;) {
        void* data = nullptr;
        // A positive answer is the number of bytes at data, which are copied before the next call.
        lastAnswer = decoder->Entries()->GetData(decoder, &data);
        if (lastAnswer <= 0) return bytes;
        bytes.append(static_cast<const char*>(data), static_cast<size_t>(lastAnswer));
    }
}

std::vector<WPARAM> PluginFixture::HostCommands() {
    // Posted messages reach the window handler only when processed, so the queue is emptied before
    // the list is taken.
    while (ProcessMessages()) {
    }
    return std::exchange(commands_, {});
}

std::string FramesOf(const std::string& bin, int32_t lba, int32_t count) {
    // Frame 45 with count 2 gives 4704 bytes from offset 105840. A count past the end is cut
    // short, but a start past the end throws.
    return bin.substr(static_cast<size_t>(lba) * 2352, static_cast<size_t>(count) * 2352);
}
