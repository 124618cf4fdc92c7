/*
 * Drives the external player by window messages. Command finds the window and passes the message
 * to Send, which waits a limited time for the answer; a window that fails to answer is then
 * skipped for a while, so a run of commands such as Play's does not wait out the timeout for each
 * one.
 */
#include "engines/ApolloEngine.h"

#include <algorithm>
#include <thread>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/WindowBus.h"

namespace {

// How long the player may take to answer, and how long a player that did not is left alone.
constexpr uint32_t kAnswerTimeoutMs = 2000;
constexpr std::chrono::seconds kSilencePeriod(5);
constexpr std::chrono::milliseconds kLoadPause(400);

}  // namespace

HWND TApollo::PlayerWindow() {
    HWND window = FindWindow(kApolloMainWindowClass, nullptr);
    // Only the same window handle is skipped; a player that comes back with a new window is tried
    // at once.
    if (window != kNoWindow && window == silentWindow_ && std::chrono::steady_clock::now() < silentUntil_)
        return kNoWindow;
    return window;
}

bool TApollo::Send(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (SendMessageTimeout(window, message, wParam, lParam, kAnswerTimeoutMs, &result)) return true;
    silentWindow_ = window;
    silentUntil_ = std::chrono::steady_clock::now() + kSilencePeriod;
    result = 0;
    return false;
}

LRESULT TApollo::Command(WPARAM code, LPARAM argument) {
    HWND window = PlayerWindow();
    LRESULT result = 0;
    if (window != kNoWindow) Send(window, WM_APOLLO_COMMAND, code, argument, result);
    return result;
}

void TApollo::Play(const std::string& FileName, int32_t StartPosition, bool Paused) {
    // Saved first, because SetVolume(0) overwrites Volume.
    const int32_t volume = Volume;
    SetVolume(0);
    HWND window = PlayerWindow();
    if (window != kNoWindow) {
        // The terminating zero is counted in the size sent: "a.mp3" goes out as 6 bytes.
        std::string name = FileName + '\0';
        COPYDATASTRUCT data{kApolloPlayFileDataKind, static_cast<uint32_t>(name.size()), name.data()};
        LRESULT ignored;
        Send(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), ignored);
    }
    std::this_thread::sleep_for(kLoadPause);
    if (StartPosition != 0) SetPosition(StartPosition);
    // Pause is a toggle, so this relies on the player having started the file by now.
    if (Paused) Pause();
    SetVolume(volume);
}

void TApollo::Pause() { Command(kApolloPauseResume, 0); }

void TApollo::Resume() { Command(kApolloPauseResume, 0); }

void TApollo::Stop() {
    Command(kApolloStop, 0);
    Command(kApolloFinish, 0);
}

int32_t TApollo::GetState() { return static_cast<int32_t>(Command(kApolloGetState, 0)); }

int32_t TApollo::GetPosition() {
    // Clamped before the cast, so a large answer cannot wrap to a negative position.
    return static_cast<int32_t>(std::clamp<LRESULT>(Command(kApolloGetPosition, 0), 0, INT32_MAX));
}

void TApollo::SetPosition(int32_t Position) { Command(kApolloSeek, Position); }

void TApollo::SetVolume(int32_t Value) {
    // Kept even when no player answers, so Play can later restore it.
    Volume = Value;
    Command(kApolloSetVolume, Value);
}
