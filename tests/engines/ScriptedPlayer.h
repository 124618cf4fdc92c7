#pragma once
// A stand-in for the external player's main window on a fresh bus folder: it records every
// message it gets, with the time, and answers the command codes from a script. Its messages run
// on a thread of their own, as another program's would.
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/Messages.h"

class ScriptedPlayer {
public:
    enum Mode { kAnswers, kNeverAnswers };
    struct Call {
        uint32_t msg;
        WPARAM wParam;
        LPARAM lParam;  // dwData for WM_COPYDATA
        std::string data;
        bool operator==(const Call&) const = default;
    };

    explicit ScriptedPlayer(Mode mode = kAnswers);
    ~ScriptedPlayer();

    void SetAnswer(WPARAM code, LRESULT answer);
    std::vector<Call> Calls() const;
    std::chrono::steady_clock::duration TimeBetween(size_t first, size_t second) const;
    void Clear();
    HWND Window() const { return window_; }
    bool Visible() const { return visible_; }

private:
    void Handle(TMessage& message);

    Mode mode_;
    HWND window_ = kNoWindow;
    mutable std::mutex mutex_;
    std::vector<Call> calls_;
    std::vector<std::chrono::steady_clock::time_point> times_;
    std::map<WPARAM, LRESULT> answers_;
    bool visible_ = true;
    std::thread thread_;
};
