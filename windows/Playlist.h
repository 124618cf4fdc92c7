#pragma once
// The playlists of the main window: the active playlist with its one-level undo copy and the
// three saved slots of the tabs PL1, CD and PL2. Every copy between them is deep.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "library/SongLines.h"

inline constexpr int32_t kStateStopped = 0;
inline constexpr int32_t kStatePlaying = 1;
inline constexpr int32_t kStatePaused = 2;

// One playlist. Rows always holds at least Count + 2 rows (row 0 and a spare after the last).
struct TPlist {
    int32_t Current = 0;   // 1-based current track; 0 none
    int32_t Previous = 0;  // the track current before the last change of Current
    int32_t Position = 0;  // ms into the current track
    double Duration = 0;   // ms, of the current track
    int32_t Count = 0;
    masTag Rows = masTag(2);
    int32_t State = kStateStopped;
    double PrevDuration = 0;   // ms of tracks 1..Current-1
    double TotalDuration = 0;  // ms of all tracks
    std::string NowPlaying;
    std::string TotalText = "00:00";
};

// A playlist with its quick-play and A-B loop state.
struct TMasPLayList : TPlist {
    int32_t QuickPlayStage = 1;
    int32_t MarkA = 0;  // ms; 0 not set
    int32_t MarkB = 0;
    bool RestartOnUndo = false;  // the edit that took the undo copy started playback
};

struct TPlayMasiv {
    TMasPLayList List;
    TMasPLayList Undo;
};

struct TAllmas {
    TPlayMasiv PL1;
    TPlayMasiv CD;
    TPlayMasiv PL2;
};

enum class TPlaylistTab { PL1, CD, PL2 };

// The value of a number column (duration, size); 0 when it is not a whole number.
int64_t ColumnNumber(std::string_view text);

// Copies the 13 strings of a row; an index outside either table throws std::out_of_range.
void CopyRow(masTag& dest, const masTag& source, int32_t srcIndex, int32_t destIndex);
// count rows one by one, both indices moving by step (+1 or -1); source may be dest.
void CopyRows(masTag& dest, const masTag& source, int32_t count, int32_t destStart, int32_t srcStart,
              int32_t step);
// dest := source, both halves, each row table sized to its count + 3.
void CopyPlayMasiv(TPlayMasiv& dest, const TPlayMasiv& source);

// TotalDuration and TotalText of a playlist; PrevDuration of its current track.
void ComputeTotalTime(TPlist& list);
void ComputePrevDurations(TPlist& list);
// A playlist file read into list as ReadPlaylistFile reads it, with its totals.
bool ReadPlaylistWithTotals(const std::filesystem::path& file, TPlist& list, const std::function<void()>& accepted,
                            bool* damaged);

enum class TPlaylistMenuItem { RepeatOneSong, RepeatAllPlayList, QuickPlay };

// What the playlist model asks of the windows: the two playlist boxes (main window and list
// window) with their scroll bars, the transport, menu items and options.
class TPlaylistView {
public:
    virtual ~TPlaylistView() = default;

    virtual void ClearPlaylistBoxes() = 0;
    // Writes the lines of tracks first..last; from < first appends them, else replaces in place.
    virtual void FillPlaylistBox(int32_t from, int32_t first, int32_t last) = 0;
    virtual void DeletePlaylistBoxLine(int32_t line) = 0;  // 0-based, both boxes
    virtual void MarkPlayingItem(std::string_view word) = 0;  // "Play" or "Pause"
    virtual void UnmarkPlayingLine() = 0;
    virtual void RefreshSizeText() = 0;

    virtual void ResetListScrollPositions() = 0;  // both list bars to position 0
    virtual void ShrinkListScrollRange() = 0;     // maximum one less, the list window's alike
    virtual void EmptyPlaylistScrollBar() = 0;    // position 0, maximum 0

    virtual void PlayCurrentItem(bool startPaused) = 0;
    virtual void StopPlayback(int32_t withUndo) = 0;
    virtual void ResetPlayPosition() = 0;
    virtual void UpdateTimeDisplay() = 0;

    virtual void UncheckMenuItem(TPlaylistMenuItem item) = 0;
    virtual void HideMarkLabels() = 0;
    // The start-up option "Load Current PlayList and Play Song" is selected.
    virtual bool LoadOptionPlaysSong() const = 0;
    virtual TPlaylistTab VisibleTab() const = 0;
};

// The playlists the main window owns, and the operations that change the active one. All run
// on the GUI thread.
class TPlaylistModel {
public:
    explicit TPlaylistModel(TPlaylistView& view) : view_(view) {}

    TPlayMasiv ActivePlaylist;
    TAllmas PlaylistSlots;
    std::string LoadedTotalText;  // total time text after the last load, "00:00" after a clear

    TMasPLayList& List() { return ActivePlaylist.List; }
    TPlayMasiv& Slot(TPlaylistTab tab);

    // Set when the start did not read the slot files ("Load empty PlayList"): a slot that was
    // neither loaded nor changed in the run keeps its file at exit.
    bool SlotFilesUnread = false;
    bool KeepsSlotFile(TPlaylistTab tab) const { return SlotFilesUnread && !changedSlots_[SlotIndex(tab)]; }
    // A slot's rows were loaded, edited or cleared; the active playlist is the visible tab's.
    void NoteSlotChanged(TPlaylistTab tab) { changedSlots_[SlotIndex(tab)] = true; }
    void NoteActiveChanged() { NoteSlotChanged(view_.VisibleTab()); }

    void SaveUndo();
    // Swaps the playlist with its undo copy and shows it; nothing while the copy is empty.
    void UndoPlaylist();
    // Called when a track starts: keeps the undo copy's current track on the song playing.
    void UndoFollowsPlayback();
    void ClearABMarks();

    // Inserts source rows first..last so that the first becomes track at (kept within
    // 1..Count+1). Takes no undo copy and leaves Current and the boxes alone.
    void InsertTracks(const masTag& source, int32_t first, int32_t last, int32_t at);
    // Removes track index (1..Count) with an undo copy; a track before the current one moves
    // the current index with its song.
    void DeletePlaylistItem(int32_t index);
    // Empties the active playlist; the engine plays on.
    void ClearPlaylist();

    void UpdateTotalTime() { ComputeTotalTime(List()); }
    void SumPrevDurations() { ComputePrevDurations(List()); }
    // After a playlist was read into the active one: totals, LoadedTotalText, and playback
    // when the start-up option asks for it and the file's state was playing or paused.
    void AfterPlaylistLoad();

    // Reads a playlist file into list (a slot's or the active one) after taking an undo copy
    // of the active playlist; false when a missing or foreign file left list as it was. damaged,
    // when given, tells whether the file exists but did not read whole.
    bool LoadPlaylistFile(TPlist& list, const std::filesystem::path& file, bool* damaged = nullptr);

    // The playlist menu's Load and Save after their dialogs, given the chosen file.
    void LoadPlaylistFromMenu(const std::filesystem::path& file);
    // Appends ".spl" unless the name ends with it; throws EInOutError when the write fails.
    void SavePlaylistFromMenu(std::string fileName);

private:
    static size_t SlotIndex(TPlaylistTab tab) { return static_cast<size_t>(tab); }

    TPlaylistView& view_;
    std::array<bool, 3> changedSlots_{};
};
