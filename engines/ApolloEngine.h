#pragma once
// The engine that plays nothing itself: it drives the external player through the command
// message and WM_COPYDATA sent to the player's main window, looked up again for every call.
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/win/Messages.h"

class TApollo {
public:
    TApollo() = default;

    // Mutes the player, hands it the file, waits 400 ms while it loads, seeks and pauses as
    // asked, and gives the volume back.
    void Play(const std::string& FileName, int32_t StartPosition, bool Paused);
    void Pause();
    // The same toggle as Pause.
    void Resume();
    void Stop();
    // The player's answer: its play state (0 also when no player answers).
    int32_t GetState();
    // In ms; 0 when no player answers or it answers less than 0.
    int32_t GetPosition();
    void SetPosition(int32_t Position);
    // Value in the player's own units; kept in Volume.
    void SetVolume(int32_t Value);

    int32_t Volume = 0;

private:
    LRESULT Command(WPARAM code, LPARAM argument);
    // The player's window, or none while a window that left a send unanswered is given time.
    HWND PlayerWindow();
    bool Send(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND silentWindow_ = kNoWindow;
    std::chrono::steady_clock::time_point silentUntil_{};
};
