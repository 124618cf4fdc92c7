/*
 * Moves the playlist along from what the engine reports. FollowEngine copies state and position
 * into the list, PositionTick may then move the position or end the track, and EndOfTrack picks
 * what plays next. The list carries the quick-play stage and the A-B marks from one cycle to the
 * next, so each call depends on what the last one left there.
 */
#include "windows/EngineFollow.h"

#include <algorithm>

#include "platform/win/Conversions.h"

namespace {

int32_t Seconds(double ms) { return static_cast<int32_t>(Round(ms / 1000.0)); }

// Starts the track that is now current from its start.
void PlayFromStart(TMasPLayList& list, TFollowWindow& window, int32_t next) {
    list.Position = 0;
    // Previous takes the old index before Current changes; repeating one track makes both equal.
    list.Previous = list.Current;
    list.Current = next;
    window.PlayCurrentItem(false);
    window.RepaintPlaylistBox();
}

}  // namespace

TQuickPlayTable QuickPlayTable = DefaultQuickPlayTable();

TQuickPlayTable DefaultQuickPlayTable() {
    TQuickPlayTable table{};
    table[1] = {0.0, 4000};
    table[2] = {0.33, 7000};
    table[3] = {0.66, 7000};
    table[4] = {1.0, 0};
    return table;
}

bool PositionTick(TMasPLayList& list, const TQuickPlayTable& table, TFollowWindow& window) {
    if (window.Modes().QuickPlay) {
        // Held within 1..3 so that stage + 1 stays inside the table.
        const int32_t stage = std::clamp(list.QuickPlayStage, 1, QuickPlayStageCount);
        // With a track of 200000 ms, stage 2 ends at 66000 + 7000 = 73000 and stage 3 starts at
        // 132000; a position from 73000 to 132000 jumps to 132000.
        const double excerptEnd = list.Duration * table[stage].Start + table[stage].Length;
        const double nextStart = list.Duration * table[stage + 1].Start;
        // The upper bound leaves a position already past the next start alone, for example after a
        // seek forward.
        if (list.Position >= excerptEnd && list.Position <= nextStart) {
            if (stage >= QuickPlayStageCount) {
                window.ResetPlayPosition();
                EndOfTrack(list, window);
                list.QuickPlayStage = 1;
                return true;
            }
            list.QuickPlayStage = stage + 1;
            list.Position = static_cast<int32_t>(Round(nextStart));
            // Ends a drag in progress, so the bars follow the position again in later cycles.
            window.SetSeekDragging(false);
            window.SetSeekBarPositions(Seconds(list.Position));
            window.SeekTo(list.Position);
        }
    }
    // A MarkB of 0 means no loop. The test also sees a position that quick play has just moved.
    if (list.MarkB != 0 && list.MarkB <= list.Position) {
        list.Position = list.MarkA;
        window.SetSeekBarPositions(Seconds(list.MarkA));
        window.SeekTo(list.MarkA);
        return false;
    }
    if (!window.SeekDragging()) window.SetSeekBarPositions(Seconds(list.Position));
    return false;
}

void EndOfTrack(TMasPLayList& list, TFollowWindow& window) {
    const TFollowModes modes = window.Modes();
    // Applies on the last track only. With both repeat modes set, earlier tracks repeat themselves
    // and the last one leads back to track 1.
    if (modes.RepeatAllPlayList && list.Current == list.Count && modes.RepeatOn) {
        PlayFromStart(list, window, 1);
    } else if (modes.RepeatOneSong && modes.RepeatOn) {
        PlayFromStart(list, window, list.Current);
    } else if (list.Current < list.Count) {
        PlayFromStart(list, window, list.Current + 1);
    } else {
        window.StopPlayback(1);
        window.SetSeekBarPositions(0);
        window.RepaintPlaylistBox();
        window.ShowIdleMarquee();
        if (modes.SleepOn && modes.AfterEndPlaylist) window.PowerOffAfterPlaylist();
    }
}

void FollowEngine(TMasPLayList& list, const TQuickPlayTable& table, TFollowWindow& window) {
    if (list.Current == 0) return;
    list.State = window.EngineState();
    list.Position = window.EnginePosition();
    const bool ended = PositionTick(list, table, window);
    // A track that quick play has ended must not be ended again here, or the list would advance
    // twice.
    if (!ended && list.State == kStateStopped) EndOfTrack(list, window);
}
