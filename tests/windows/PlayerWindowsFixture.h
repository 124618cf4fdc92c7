#pragma once
// The player's windows in a fresh start folder with the default skin, over the real engine front
// and a sound layer scripted by hand: the silent device on a manual clock, timers on a manual
// clock too, and a power service that only records.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/Clock.h"
#include "platform/vcl/Timers.h"
#include "platform/win/Power.h"
#include "tests/support/TestSupport.h"
#include "windows/Main.h"

// Answers every request as told and records what was asked.
class RecordingPowerService : public TPowerService {
public:
    bool PowerOff() override { return Answer("poweroff", powerOff); }
    bool Shutdown() override { return Answer("shutdown", shutdown); }
    bool LogOff() override { return Answer("logoff", logOff); }
    bool powerOff = true, shutdown = true, logOff = true;
    std::vector<std::string> requests;

private:
    bool Answer(const char* request, bool answer) {
        requests.emplace_back(request);
        return answer;
    }
};

class PlayerWindowsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // What the start folder holds before the player starts (saved settings, playlists).
    virtual void PrepareStartFolder() {}

    // A song row: "Artist k", "Album", "Song k", year 2001, 128 kbps, a file of 1 MB.
    static TSongRow SongRow(int k, const std::string& path = "/music/none.mp3", int32_t durationMs = 3000);
    // Puts the rows into the active playlist and both boxes.
    void UseSongs(const std::vector<TSongRow>& rows);
    // A copy of a sound fixture in the start folder.
    std::string Fixture(const std::string& name, const std::string& as);
    // Runs the GUI thread's work until done() or twenty seconds have passed.
    static bool PumpUntil(const std::function<bool()>& done);
    // The sound and the timers move on together.
    void Advance(std::chrono::milliseconds step);
    // The lines of the main window's playlist box, and of the list window's.
    static std::vector<std::string> MainLines();
    static std::vector<std::string> ListLines();
    void SetLineOptions(bool numbering, bool titleOnly);

    testsupport::TempDir start;
    std::filesystem::path previousFolder;
    std::shared_ptr<audio::ManualClock> sound = std::make_shared<audio::ManualClock>();
    std::unique_ptr<TManualClock> timers;
    std::shared_ptr<RecordingPowerService> power = std::make_shared<RecordingPowerService>();
};
