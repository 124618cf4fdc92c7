/*
 * Replaces the player's plug-in file when it is missing or differs from the source copy.
 * InstallPlayerPlugin checks the files first, then ends a running player, copies, and starts the
 * player again, reaching it through the TPlayerBus it is given. The checks come before the player
 * is touched, so an install that cannot be done does not interrupt it.
 */
#include "windows/PluginInstall.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/Shell.h"
#include "platform/win/StagedCopy.h"
#include "platform/win/WindowBus.h"

namespace fs = std::filesystem;

namespace {

// How long the old player may take to end, and the new one to show its window.
constexpr auto kPlayerWait = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(50);

// Looks before it checks the time, so a window already in the wanted state costs no wait.
// Otherwise it blocks the calling thread, looking again after each 50 ms pause until the five
// seconds are over.
bool PlayerWindowIs(TPlayerBus& bus, bool present) {
    const auto until = std::chrono::steady_clock::now() + kPlayerWait;
    for (;;) {
        if ((bus.FindPlayer() != kNoWindow) == present) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(kPollStep);
    }
}

// The error_code form answers false for a missing or unreadable path, where the other form could
// throw.
bool IsFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// A cut or foreign plug-in file is no plug-in: its size, then its bytes, must be the source's.
bool SameContents(const fs::path& a, const fs::path& b) {
    // Each call needs its own error, as a success clears the code it is given. The errors must be
    // checked too: two failed calls return the same size value and would look equal.
    std::error_code errorA, errorB;
    if (fs::file_size(a, errorA) != fs::file_size(b, errorB) || errorA || errorB) return false;
    std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
    using Bytes = std::istreambuf_iterator<char>;
    // Passing both ends makes equal compare lengths as well, should a file change after its size
    // was read.
    return first && second && std::equal(Bytes(first), Bytes(), Bytes(second), Bytes());
}

// Through a temporary file and a rename, so a cut copy never lies under the plug-in's name.
bool CopyPlugin(const fs::path& source, const fs::path& plugin) {
    // The answer comes from the rename reported to the callback, so it stays false if staging
    // fails or the rename does not happen.
    TStagedCopies copy;
    std::error_code error;
    bool copied = false;
    if (copy.Stage(source, plugin, error)) copy.Commit([&copied](size_t, bool renamed) { copied = renamed; });
    return copied;
}

}  // namespace

HWND TPlayerBus::FindPlayer() { return FindWindow(kApolloMainWindowClass, nullptr); }
LRESULT TPlayerBus::Send(HWND window, WPARAM code, LPARAM argument) {
    return SendMessage(window, WM_APOLLO_COMMAND, code, argument);
}
bool TPlayerBus::Post(HWND window, uint32_t msg) { return PostMessage(window, msg, 0, 0); }
bool TPlayerBus::Start(const fs::path& program, int showCommand) { return StartProgramFile(program, {}, showCommand); }
bool TPlayerBus::Show(HWND window, int showCommand) { return ShowWindow(window, showCommand); }

TPluginInstall InstallPlayerPlugin(const std::string& playerPath, const fs::path& startFolder, TPlayerBus& bus) {
    const fs::path program(playerPath);
    const fs::path folder = program.parent_path() / kApolloPluginFolder;
    const fs::path plugin = folder / kPluginFileName;
    const fs::path source = startFolder / kPluginSourceFolder / kPluginFileName;
    if (IsFile(plugin) && SameContents(plugin, source)) return TPluginInstall::Present;
    if (playerPath.empty() || !IsFile(program) || !IsFile(source) || !IsFolder(folder))
        return TPluginInstall::NotPossible;
    if (HWND running = bus.FindPlayer(); running != kNoWindow) {
        bus.Send(running, kApolloFinish, 0);
        bus.Post(running, WM_CLOSE);
        // Waits for the window to go before copying; if it stays, the plug-in file is left as it
        // was.
        if (!PlayerWindowIs(bus, false)) return TPluginInstall::PlayerStayed;
    }
    const bool copied = CopyPlugin(source, plugin);
    // Runs after a failed copy too, since the player may have been ended above. It starts
    // minimized and is hidden once its window is found; a window that comes too late stays
    // minimized.
    if (bus.Start(program, SW_MINIMIZE) && PlayerWindowIs(bus, true)) bus.Show(bus.FindPlayer(), SW_HIDE);
    return copied ? TPluginInstall::Installed : TPluginInstall::CopyFailed;
}
