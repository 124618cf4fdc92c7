/*
 * Runs the engine-following step one cycle at a time against a scripted engine. A test sets the
 * engine's state and position, calls Cycle, and then reads the playlist and the recorded calls to
 * see whether the step moved on, repeated, sought, stopped or just refreshed the display. The
 * scripted window changes the same playlist the step works on, so the effects of one cycle are the
 * input of the next. Time passes only when a test moves the position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/PlaylistFixtures.h"
#include "windows/EngineFollow.h"

using namespace playlisttest;

namespace {

// An engine with a scripted state and position, and windows that record what the cycle does
// to them. Playing a track starts it in the engine; stopping stops it.
class ScriptedWindow : public TFollowWindow {
public:
    // Keeps a reference, so the list must outlive the window; the fixture declares the list first
    // for this reason.
    explicit ScriptedWindow(TMasPLayList& list) : list_(list) {}

    // 1 is what starting a track sets and 0 what stopping sets. An engine that reaches the end of
    // a track by itself is scripted by writing 0 here.
    uint8_t state = 1;
    int32_t position = 0;
    TFollowModes modes;
    bool dragging = false;
    // Stays -1 until the bars are first set, which lets a test see that a cycle never reached
    // them.
    int32_t bars = -1;
    std::vector<std::string> calls;

    uint8_t EngineState() override { return state; }
    int32_t EnginePosition() override { return position; }
    // The engine's position moves at once, so a following cycle already reads the new place.
    void SeekTo(int32_t ms) override {
        position = ms;
        calls.push_back("seek " + std::to_string(ms));
    }
    void SetSeekBarPositions(int32_t seconds) override { bars = seconds; }
    bool SeekDragging() const override { return dragging; }
    void SetSeekDragging(bool value) override { dragging = value; }
    TFollowModes Modes() const override { return modes; }
    // Starts at the position held in the list, so the step must have set Current and Position
    // before this call.
    void PlayCurrentItem(bool) override {
        state = 1;
        position = list_.Position;
        calls.push_back("play " + std::to_string(list_.Current));
    }
    // Clearing the current track makes later cycles do nothing, although the engine still reports
    // 0.
    void StopPlayback(int32_t withUndo) override {
        state = 0;
        list_.Current = 0;
        calls.push_back("stop " + std::to_string(withUndo));
    }
    void ResetPlayPosition() override {
        modes.RepeatOn = false;  // as the repeat button's click does
        list_.Position = 0;
        list_.Duration = 0;
        calls.push_back("reset position");
    }
    void RepaintPlaylistBox() override {}
    void ShowIdleMarquee() override { calls.push_back("idle marquee"); }
    void PowerOffAfterPlaylist() override { calls.push_back("power off"); }

private:
    TMasPLayList& list_;
};

class EngineFollowTest : public ::testing::Test {
protected:
    // Tracks are counted from 1, and a current track of 0 means none. The default length of 100000
    // ms makes one per cent equal to 1000 ms.
    void Start(int32_t count, int32_t current, double durationMs = 100000) {
        Fill(list, std::vector<std::string>(static_cast<size_t>(count), "song"));
        list.Current = current;
        list.Duration = durationMs;
    }
    void Cycle() { FollowEngine(list, QuickPlayTable, window); }

    TMasPLayList list;
    ScriptedWindow window{list};
};

using Calls = std::vector<std::string>;

}  // namespace

TEST_F(EngineFollowTest, EndOfTrack) {
    struct Case {
        bool repeatOn, one, all;
        int32_t current;
        bool sleep;
        Calls calls;
    } cases[] = {
        {true, false, true, 3, false, {"play 1"}},      // repeat all after the last track
        {true, false, true, 2, false, {"play 3"}},      // ... not before it
        {true, true, false, 3, false, {"play 3"}},      // repeat one: the same track
        {true, true, false, 2, false, {"play 2"}},
        {false, true, true, 2, false, {"play 3"}},      // repeat off: the next track
        {false, false, false, 3, false, {"stop 1", "idle marquee"}},
        {false, false, false, 3, true, {"stop 1", "idle marquee", "power off"}},
        {true, false, true, 3, true, {"play 1"}},       // a repeated playlist never ends
        {true, false, false, 3, true, {"stop 1", "idle marquee", "power off"}},  // no kind chosen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "repeat " << c.repeatOn << c.one << c.all << " current " << c.current
                                        << " sleep " << c.sleep);
        Start(3, c.current);
        // List and window are shared by all rows, so the calls of the previous row have to go,
        // while the modes are set afresh.
        window.calls.clear();
        // In order: quick play, repeat on, repeat one, repeat all, sleep, and whether sleep waits
        // for the end of the playlist.
        window.modes = {false, c.repeatOn, c.one, c.all, c.sleep, true};
        // State 0 while a track is still current is how the step recognises the end of a track.
        window.state = 0;
        window.position = 100000;
        Cycle();
        EXPECT_EQ(window.calls, c.calls);
        // The old track ended at 100000 ms, so the position must be back at 0 before the next one
        // starts, and the track just left is remembered.
        if (c.calls.front().starts_with("play")) {
            EXPECT_EQ(list.Previous, c.current);
            EXPECT_EQ(list.Position, 0);
        }
        EXPECT_EQ(window.modes.RepeatOn, c.repeatOn);  // automatic steps keep repeat on
    }
}

TEST_F(EngineFollowTest, SleepWaitsForItsKind) {
    Start(1, 1);
    window.modes = {false, false, false, false, true, false};  // "After end Timer"
    window.state = 0;
    Cycle();
    EXPECT_EQ(window.calls, (Calls{"stop 1", "idle marquee"}));
}

TEST_F(EngineFollowTest, NothingWithoutACurrentTrack) {
    Start(3, 0);
    // The engine state is the same as at the end of a track, but without a current track there is
    // nothing to follow.
    window.state = 0;
    Cycle();
    EXPECT_TRUE(window.calls.empty());
    EXPECT_EQ(list.Current, 0);
    EXPECT_EQ(window.bars, -1);
}

TEST_F(EngineFollowTest, QuickPlayDefaultStages) {
    Start(2, 1, 100000);
    window.modes.QuickPlay = true;
    // Position by position, as the engine reports it every 200 ms.
    struct Step {
        int32_t position;
        int32_t stage;
        int32_t seekTo;  // -1 none
    } steps[] = {
        {3800, 1, -1}, {4000, 2, 33000},           // 0 s to 4 s, then 33 %
        {38000, 2, -1}, {40000, 3, 66000},         // 33 % + 7 s, then 66 %
        {72800, 3, -1},
    };
    // The steps build on each other: the stage reached in one row is the starting point of the
    // next. Stage 2 starts at 33000 ms and lasts 7000 ms, so it still holds at 38000 and ends at
    // 40000.
    for (const auto& s : steps) {
        window.calls.clear();
        window.position = s.position;
        Cycle();
        EXPECT_EQ(list.QuickPlayStage, s.stage) << s.position;
        EXPECT_EQ(window.calls, s.seekTo < 0 ? Calls{} : Calls{"seek " + std::to_string(s.seekTo)}) << s.position;
    }
    // The last position was 72800 ms, and 72.8 s is rounded to 73.
    EXPECT_EQ(window.bars, 73);
    window.calls.clear();
    window.position = 73000;  // 66 % + 7 s: the next track
    Cycle();
    EXPECT_EQ(window.calls, (Calls{"reset position", "play 2"}));
    EXPECT_EQ(list.QuickPlayStage, 1);
    EXPECT_EQ(list.Current, 2);
}

TEST_F(EngineFollowTest, QuickPlayOnTheLastTrackEndsEvenWithRepeat) {
    Start(2, 2, 100000);
    // Repeat all is on, which at a natural end of track 2 would play track 1. Quick play resets
    // the position and stops instead.
    window.modes = {true, true, false, true, false, false};
    // Stage 3 ends at 66000 + 7000 = 73000 ms, so the position below is already past it.
    list.QuickPlayStage = 3;
    window.position = 80000;
    Cycle();
    EXPECT_EQ(window.calls, (Calls{"reset position", "stop 1", "idle marquee"}));
    EXPECT_EQ(list.QuickPlayStage, 1);
}

TEST_F(EngineFollowTest, ABLoopJumpsBackAtB) {
    Start(1, 1);
    list.MarkA = 10000;
    list.MarkB = 20000;
    // The first position lies just before B and the second exactly on it. Calls are cleared in
    // each pass, so the check below sees only the cycle at B.
    for (int32_t position : {19800, 20000}) {
        window.calls.clear();
        window.position = position;
        Cycle();
    }
    EXPECT_EQ(window.calls, (Calls{"seek 10000"}));
    // List and bars already show A in the cycle that jumps, without waiting for the engine to
    // report it.
    EXPECT_EQ(list.Position, 10000);
    EXPECT_EQ(window.bars, 10);
    window.calls.clear();
    // Shortly after A the loop must not seek again.
    window.position = 10200;
    Cycle();
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(EngineFollowTest, DraggingFreezesTheBars) {
    Start(1, 1);
    window.position = 5400;
    Cycle();
    EXPECT_EQ(window.bars, 5);
    window.dragging = true;
    // 9.6 s would round to 10, so a bar still at 5 proves that it was left alone.
    window.position = 9600;
    Cycle();
    EXPECT_EQ(window.bars, 5);
    EXPECT_EQ(list.Position, 9600);  // the time texts still move on
    window.dragging = false;
    Cycle();
    EXPECT_EQ(window.bars, 10);
}

TEST_F(EngineFollowTest, StateAndPositionComeFromTheEngine) {
    Start(2, 1);
    window.state = 2;
    window.position = 2500;
    Cycle();
    // State 2 is passed on to the list and, unlike 0, is not taken for the end of a track.
    EXPECT_EQ(list.State, 2);
    EXPECT_EQ(list.Position, 2500);
    EXPECT_EQ(window.bars, 2);  // 2.5 s, halves to even
    EXPECT_TRUE(window.calls.empty());
}
