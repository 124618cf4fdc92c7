/*
 * Edits, loads, undoes and totals the active playlist, and tells the view which lines to redraw.
 * Deleting, clearing and loading call SaveUndo before the rows change; InsertTracks leaves the
 * undo copy and the view to its caller. RestartOnUndo must be set before SaveUndo, because the
 * copy carries the flag and UndoPlaylist reads it from the list it brings back. PrevDuration
 * depends on both Rows and Current, so it is summed again after either changes.
 */
#include "windows/Playlist.h"

#include <algorithm>
#include <utility>

#include "platform/win/Conversions.h"
#include "windows/PlaylistFiles.h"
#include "controls/TimeText.h"

namespace {

std::string_view PlayingWord(int32_t state) { return state == kStatePaused ? "Pause" : "Play"; }

// Durations of tracks 1..last, in ms.
double SumDurations(const masTag& rows, int32_t last) {
    double sum = 0;
    // A last of 0 or -1 gives end 1 and a sum of 0, since row 0 is no track; the table's size
    // bounds the other side.
    size_t end = std::min(static_cast<size_t>(std::max(last, 0)) + 1, rows.size());
    for (size_t k = 1; k < end; ++k) sum += static_cast<double>(ColumnNumber(rows[k][scDuration]));
    return sum;
}

// The spare counts row 0 too: 5 tracks with a spare of 2 give rows 0..6, one of them free after
// the last track.
void SizeRows(TPlist& list, int32_t spare) { list.Rows.resize(static_cast<size_t>(list.Count + spare)); }

}  // namespace

int64_t ColumnNumber(std::string_view text) {
    int64_t value = 0;
    return TryStrToInt64(text, value) ? value : 0;
}

void CopyRow(masTag& dest, const masTag& source, int32_t srcIndex, int32_t destIndex) {
    dest.at(static_cast<size_t>(destIndex)) = source.at(static_cast<size_t>(srcIndex));
}

void CopyRows(masTag& dest, const masTag& source, int32_t count, int32_t destStart, int32_t srcStart,
              int32_t step) {
    // Within one table the direction matters: shifting rows 3..5 up by two must start at 5 to 7
    // with step -1, as step +1 would overwrite row 5 before it is read.
    for (int32_t i = 0; i < count; ++i, destStart += step, srcStart += step) CopyRow(dest, source, srcStart, destStart);
}

void CopyPlayMasiv(TPlayMasiv& dest, const TPlayMasiv& source) {
    dest = source;
    SizeRows(dest.List, 3);
    SizeRows(dest.Undo, 3);
}

void ComputeTotalTime(TPlist& list) {
    list.TotalDuration = SumDurations(list.Rows, list.Count);
    list.TotalText = TimeTextOfSeconds(Round(list.TotalDuration / 1000.0));
}

void ComputePrevDurations(TPlist& list) {
    // Capping Current at Count + 1 keeps leftover rows out of the sum: with 3 tracks and Current
    // 9, tracks 1..3 are summed.
    list.PrevDuration = SumDurations(list.Rows, std::min(list.Current, list.Count + 1) - 1);
}

bool ReadPlaylistWithTotals(const std::filesystem::path& file, TPlist& list, const std::function<void()>& accepted,
                            bool* damaged) {
    if (!ReadPlaylistFile(file, list, accepted, damaged)) return false;
    ComputeTotalTime(list);
    ComputePrevDurations(list);
    return true;
}

TPlayMasiv& TPlaylistModel::Slot(TPlaylistTab tab) {
    switch (tab) {
    case TPlaylistTab::CD: return PlaylistSlots.CD;
    case TPlaylistTab::PL2: return PlaylistSlots.PL2;
    case TPlaylistTab::PL1: break;
    }
    return PlaylistSlots.PL1;
}

void TPlaylistModel::SaveUndo() {
    ActivePlaylist.Undo = ActivePlaylist.List;
    SizeRows(ActivePlaylist.Undo, 2);
}

void TPlaylistModel::UndoPlaylist() {
    if (ActivePlaylist.Undo.Count == 0) return;
    // The swap makes the replaced list the new undo copy, so a second undo brings it back, unless
    // it was empty.
    std::swap(ActivePlaylist.List, ActivePlaylist.Undo);
    NoteActiveChanged();
    const TMasPLayList& list = List();
    view_.ClearPlaylistBoxes();
    view_.ResetListScrollPositions();
    view_.FillPlaylistBox(0, 1, list.Count);
    if (list.RestartOnUndo) {
        if (list.State == kStateStopped)
            view_.StopPlayback(0);
        else
            view_.PlayCurrentItem(list.State == kStatePaused);
        return;
    }
    view_.UncheckMenuItem(TPlaylistMenuItem::QuickPlay);
    if (list.State != kStateStopped) view_.MarkPlayingItem(PlayingWord(list.State));
}

void TPlaylistModel::UndoFollowsPlayback() {
    TMasPLayList& undo = ActivePlaylist.Undo;
    const TMasPLayList& list = List();
    if (undo.RestartOnUndo) return;
    if (undo.Count == list.Count)
        undo.Current = list.Current > undo.Current ? list.Current : list.Current - 1;
    else
        undo.Current += 1;
    // The step above can pass either end, for example a copy of 5 tracks whose current track was
    // already 5.
    undo.Current = std::clamp(undo.Current, 0, undo.Count);
}

void TPlaylistModel::ClearABMarks() {
    List().MarkA = 0;
    List().MarkB = 0;
    view_.HideMarkLabels();
}

void TPlaylistModel::InsertTracks(const masTag& source, int32_t first, int32_t last, int32_t at) {
    if (first < 1 || last < first || static_cast<size_t>(last) >= source.size()) return;
    NoteActiveChanged();
    TMasPLayList& list = List();
    // The table would be resized and shifted while being read, so the rows are first copied to a
    // block of their own, whose empty row 0 lets them start at 1.
    if (&source == &list.Rows) {
        masTag block(1);
        block.insert(block.end(), source.begin() + first, source.begin() + last + 1);
        InsertTracks(block, 1, last - first + 1, at);
        return;
    }
    const int32_t n = last - first + 1;
    at = std::clamp(at, 1, list.Count + 1);
    // Resizing comes before the iterator is taken, since it may move the table in memory.
    SizeRows(list, n + 3);
    auto rows = list.Rows.begin();
    // The ranges overlap, so the tail moves last row first: 2 rows put at 3 into 5 tracks send
    // rows 3..5 to 5..7 and fill 3..4.
    std::move_backward(rows + at, rows + list.Count + 1, rows + list.Count + n + 1);
    std::copy(source.begin() + first, source.begin() + last + 1, rows + at);
    list.Count += n;
    UpdateTotalTime();
}

void TPlaylistModel::DeletePlaylistItem(int32_t index) {
    TMasPLayList& list = List();
    if (index < 1 || index > list.Count) return;
    NoteActiveChanged();
    list.RestartOnUndo = false;
    SaveUndo();
    if (list.Count == 1) {
        view_.DeletePlaylistBoxLine(0);
        list.Count = 0;
        list.Rows[1] = TSongRow{};
    } else {
        auto rows = list.Rows.begin();
        std::move(rows + index + 1, rows + list.Count + 1, rows + index);
        list.Rows[static_cast<size_t>(list.Count)] = TSongRow{};
        view_.FillPlaylistBox(list.Count, index, list.Count - 1);
        view_.DeletePlaylistBoxLine(list.Count - 1);
        list.Count -= 1;
        if (index < list.Current) {
            list.Previous = list.Current;
            list.Current -= 1;
            view_.MarkPlayingItem(PlayingWord(list.State));
        }
    }
    UpdateTotalTime();
    SumPrevDurations();
    view_.UpdateTimeDisplay();
    view_.ShrinkListScrollRange();
    view_.RefreshSizeText();
}

void TPlaylistModel::ClearPlaylist() {
    TMasPLayList& list = List();
    NoteActiveChanged();
    list.RestartOnUndo = false;
    // Clearing an empty playlist keeps the earlier undo copy, which an empty one would otherwise
    // replace.
    if (list.Count > 0) SaveUndo();
    view_.EmptyPlaylistScrollBar();
    view_.ResetPlayPosition();
    view_.UnmarkPlayingLine();
    for (auto item : {TPlaylistMenuItem::RepeatOneSong, TPlaylistMenuItem::RepeatAllPlayList, TPlaylistMenuItem::QuickPlay})
        view_.UncheckMenuItem(item);
    list.Current = 0;
    list.Count = 0;
    view_.ClearPlaylistBoxes();
    list.Rows.assign(2, TSongRow{});
    UpdateTotalTime();
    SumPrevDurations();
    LoadedTotalText = "00:00";
}

void TPlaylistModel::AfterPlaylistLoad() {
    TMasPLayList& list = List();
    UpdateTotalTime();
    SumPrevDurations();
    LoadedTotalText = list.TotalText;
    if (!view_.LoadOptionPlaysSong() || list.State == kStateStopped) return;
    // PrevDuration needs no new sum here, as no track comes before either 0 or 1.
    if (list.Current == 0 && list.Count > 0) list.Current = 1;
    view_.PlayCurrentItem(false);
}

bool TPlaylistModel::LoadPlaylistFile(TPlist& list, const std::filesystem::path& file, bool* damaged) {
    SaveUndo();
    return ReadPlaylistWithTotals(file, list, [this] { view_.ClearPlaylistBoxes(); }, damaged);
}

void TPlaylistModel::LoadPlaylistFromMenu(const std::filesystem::path& file) {
    view_.UncheckMenuItem(TPlaylistMenuItem::RepeatOneSong);
    List().RestartOnUndo = true;
    SaveUndo();
    view_.ResetPlayPosition();
    if (LoadPlaylistFile(List(), file)) NoteActiveChanged();
    CopyPlayMasiv(Slot(view_.VisibleTab()), ActivePlaylist);
    view_.ClearPlaylistBoxes();
    view_.FillPlaylistBox(0, 1, List().Count);
    AfterPlaylistLoad();
    // This follows the copy into the visible slot, which would otherwise overwrite that slot's
    // state; the active playlist keeps its own.
    for (TPlayMasiv* slot : {&PlaylistSlots.PL1, &PlaylistSlots.CD, &PlaylistSlots.PL2}) slot->List.State = kStatePlaying;
}

void TPlaylistModel::SavePlaylistFromMenu(std::string fileName) {
    SavePlaylistFile(ActivePlaylist, WithPlaylistExtension(std::move(fileName)));
}
