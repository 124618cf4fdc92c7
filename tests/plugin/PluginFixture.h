#pragma once
// What the plug-in's tests share: disc images in the drive map, the ASPI library in use, a host
// window on the bus that records what the plug-in posts, the error boxes shown, and a Windows
// directory of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/Messages.h"
#include "plugin/TarnwellDecoder.h"
#include "plugin/TarnwellPlugin.h"
#include "tests/support/TestSupport.h"

struct TPluginDeleter {
    void operator()(TTarnwellPlugin* plugin) const { plugin->Entries()->Release(plugin); }
};
struct TDecoderDeleter {
    void operator()(TInputDecoder* decoder) const { decoder->Entries()->Release(decoder); }
};
using TPluginPtr = std::unique_ptr<TTarnwellPlugin, TPluginDeleter>;
using TDecoderPtr = std::unique_ptr<TInputDecoder, TDecoderDeleter>;

class PluginFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a disc image in the test folder; lengths as make-cd-image takes them.
    std::string MakeDisc(const std::string& name, const std::string& lengths, const std::string& options = "");
    // Sets the drive map, "D=...;E=...".
    void MapDrives(const std::string& map);
    // The ASPI library the plug-in loads next; empty for one that does not exist.
    void UseAspiLibrary(const std::string& file);
    void UseRealAspi();

    TPluginPtr MakePlugin();
    // Every byte the decoder hands out, until it answers 0 or -1 (kept in lastAnswer).
    std::string ReadAll(TInputDecoder* decoder);
    // The codes the plug-in posted to the host window since the last call.
    std::vector<WPARAM> HostCommands();

    testsupport::TempDir dir;
    // The host's INI file the plug-in reads its settings from.
    std::filesystem::path hostIni = dir / "host.ini";
    HWND host = kNoWindow;
    std::vector<std::string> errors;
    int32_t lastAnswer = 0;

private:
    std::vector<WPARAM> commands_;
};

// The bytes of frames [lba, lba + count) of an image's .bin.
std::string FramesOf(const std::string& bin, int32_t lba, int32_t count);
