#pragma once
// What one cycle of the engine-follow thread does on the GUI thread: the engine's play state and
// position go into the active playlist, the seek bars follow, quick play jumps between its
// excerpts, the A-B loop jumps back, and the end of a track leads to the next one, a repeat, or
// a stop with the optional power-off.
#include <array>
#include <cstdint>

#include "windows/Playlist.h"

// An excerpt of quick play: where it starts (a fraction of the track) and how long it lasts (ms).
struct TQuickPlayEntry {
    double Start = 0;
    double Length = 0;
};

// Entries 1 to 3 are the excerpts, entry 4 the end mark (1.0, 0); entry 0 is unused.
using TQuickPlayTable = std::array<TQuickPlayEntry, 5>;
inline constexpr int32_t QuickPlayStageCount = 3;

// 0 % for 4 s, 33 % for 7 s, 66 % for 7 s.
TQuickPlayTable DefaultQuickPlayTable();

// The table the follow thread reads; built by the options.
extern TQuickPlayTable QuickPlayTable;

// The playback modes at the moment of a cycle.
struct TFollowModes {
    bool QuickPlay = false;          // "Enabled" of the quick-play menu
    bool RepeatOn = false;           // the repeat button
    bool RepeatOneSong = false;      // "One song"
    bool RepeatAllPlayList = false;  // "All PlayList"
    bool SleepOn = false;            // the sleep button
    bool AfterEndPlaylist = false;   // "After end playlist"
};

// What the cycle reads from the engine and does to the windows.
class TFollowWindow {
public:
    virtual ~TFollowWindow() = default;

    virtual uint8_t EngineState() = 0;
    virtual int32_t EnginePosition() = 0;
    virtual void SeekTo(int32_t ms) = 0;
    // Both seek bars (main and mini window) to a position in seconds.
    virtual void SetSeekBarPositions(int32_t seconds) = 0;
    virtual bool SeekDragging() const = 0;
    virtual void SetSeekDragging(bool dragging) = 0;
    virtual TFollowModes Modes() const = 0;

    virtual void PlayCurrentItem(bool startPaused) = 0;
    virtual void StopPlayback(int32_t withUndo) = 0;
    virtual void ResetPlayPosition() = 0;
    virtual void RepaintPlaylistBox() = 0;
    virtual void ShowIdleMarquee() = 0;
    // The end of the playlist with the sleep option: the exit save, then the power-off.
    virtual void PowerOffAfterPlaylist() = 0;
};

// The seek bars follow the position, quick play moves to its next excerpt (or ends the track
// after the last), and the A-B loop jumps back to A. True when it ended the track.
bool PositionTick(TMasPLayList& list, const TQuickPlayTable& table, TFollowWindow& window);

// The track has ended: repeat all, repeat one, the next track, or stop (and power off when the
// sleep option asks for it), the first that applies. No undo copy, and repeat stays on.
void EndOfTrack(TMasPLayList& list, TFollowWindow& window);

// The first step of a cycle: state and position from the engine, the position step, and the
// end of the track when the engine reports 0. Nothing while no track is current.
void FollowEngine(TMasPLayList& list, const TQuickPlayTable& table, TFollowWindow& window);
