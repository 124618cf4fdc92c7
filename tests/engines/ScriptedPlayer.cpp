/*
 * Registers a window under the external player's class and logs what arrives there. Handle runs on
 * the object's own thread while a test reads the log from another, so both sides lock mutex_. In
 * kNeverAnswers mode that thread has ended before the window is registered, and a sender waits in
 * vain.
 */
#include "tests/engines/ScriptedPlayer.h"

#include <gtest/gtest.h>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/WindowBus.h"

ScriptedPlayer::ScriptedPlayer(Mode mode) : mode_(mode) {
    std::mutex ready;
    ready.lock();
    thread_ = std::thread([this, &ready] {
        BindMessageThread();
        ready.unlock();
        if (mode_ == kAnswers) RunMessageLoop();
    });
    ready.lock();
    ready.unlock();
    if (mode_ == kNeverAnswers) thread_.join();  // the message thread is gone: nothing is delivered
    window_ = AllocateWindowHandle();
    EXPECT_TRUE(RegisterWindow(window_, kApolloMainWindowClass, "Apollo", [this](TMessage& message) { Handle(message); }));
    TWindowCommandHandler commands;
    commands.showWindow = [this](int showCommand) {
        std::lock_guard lock(mutex_);
        bool was = visible_;
        visible_ = showCommand != SW_HIDE;
        return was;
    };
    SetWindowCommandHandler(window_, commands);
}

ScriptedPlayer::~ScriptedPlayer() {
    // The window goes first, so that no new message is directed at an object being torn down. In
    // kNeverAnswers mode the thread is already joined and there is no loop to quit.
    UnregisterWindow(window_);
    if (thread_.joinable()) {
        PostQuitMessage(0);
        thread_.join();
    }
}

void ScriptedPlayer::Handle(TMessage& message) {
    std::lock_guard lock(mutex_);
    calls_.push_back(Call{message.Msg, message.WParam, message.LParam, message.Data});
    // Kept in step with calls_, so one index serves both lists.
    times_.push_back(std::chrono::steady_clock::now());
    if (message.Msg == WM_APOLLO_COMMAND) {
        auto answer = answers_.find(message.WParam);
        message.Result = answer == answers_.end() ? 0 : answer->second;
    }
}

void ScriptedPlayer::SetAnswer(WPARAM code, LRESULT answer) {
    std::lock_guard lock(mutex_);
    answers_[code] = answer;
}

std::vector<ScriptedPlayer::Call> ScriptedPlayer::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::chrono::steady_clock::duration ScriptedPlayer::TimeBetween(size_t first, size_t second) const {
    std::lock_guard lock(mutex_);
    // Only second is checked, so first must not lie after it. A call that never came gives 0,
    // which fails a minimum-wait check.
    if (second >= times_.size()) return {};
    return times_[second] - times_[first];
}

void ScriptedPlayer::Clear() {
    // The scripted answers stay.
    std::lock_guard lock(mutex_);
    calls_.clear();
    times_.clear();
}
