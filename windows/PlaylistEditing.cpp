/*
 * Applies drops, sorts and deletions from the playlist box to the model and keeps Current on the
 * same song. DropOnPlaylist and SortPlaylist take the undo copy first, then change rows and lines,
 * then correct Current, and finish with AfterEdit. Tracks are counted from 1, while the box's
 * selected line is counted from 0.
 */
#include "windows/PlaylistEditing.h"

#include <algorithm>

#include "windows/PlaylistLines.h"

int32_t PlaylistPressedLine = -1;

namespace {

void RemarkPlayingLine(const TMasPLayList& list, TPlaylistView& view) {
    if (list.State == kStatePaused) view.MarkPlayingItem("Pause");
    else if (list.State == kStatePlaying) view.MarkPlayingItem("Play");
}

// Call this only once Current is final: both the playing mark and the sum of earlier durations are
// taken from it.
void AfterEdit(TPlaylistModel& model, TPlaylistView& view) {
    model.NoteActiveChanged();
    RemarkPlayingLine(model.List(), view);
    model.UpdateTotalTime();
    model.SumPrevDurations();
    view.UpdateTimeDisplay();
}

// Inserts the panel rows before target; answers how many went in.
int32_t InsertPanelRows(TPlaylistModel& model, TPlaylistView& view, const TPanelRows& rows, int32_t target) {
    TMasPLayList& list = model.List();
    const int32_t oldCount = list.Count;
    model.InsertTracks(*rows.table, rows.first, rows.last, target);
    view.FillPlaylistBox(oldCount, target, list.Count);
    return rows.last - rows.first + 1;
}

// Moves row source to target (both within 1..Count) and rewrites the lines between them.
void MoveRow(TMasPLayList& list, TPlaylistView& view, int32_t source, int32_t target) {
    auto rows = list.Rows.begin();
    if (source < target) {
        // Moving 2 to 5 shifts rows 3..5 to 2..4 and puts the old row 2 at 5; rows outside that
        // span stay put.
        std::rotate(rows + source, rows + source + 1, rows + target + 1);
        view.FillPlaylistBox(list.Count, source, target);
    } else if (source > target) {
        std::rotate(rows + target, rows + source, rows + source + 1);
        view.FillPlaylistBox(list.Count, target, source);
    }
}

}  // namespace

int32_t LineUnderPoint(int itemFromPoint, int lineCount) {
    const int line = itemFromPoint + 1;
    return line > lineCount ? -1 : line;
}

// Source 0 means N rows were inserted at Target: 3 rows at 2 turn Current 5 into 8. Otherwise one
// row moved: 2 to 5 turns Current 5 into 4, and 7 to 5 turns it into 6. A move that doesn't cross
// Current leaves it alone.
void AdjustCurrentIndex(int32_t& Current, int32_t Target, int32_t Source, int32_t N) {
    if (Source == 0) {
        if (Target <= Current) Current += N;
    } else if (Source == Current) {
        Current = Target;
    } else if (Source < Target && Source < Current && Target >= Current) {
        Current -= N;
    } else if (Source > Target && Source > Current && Target <= Current) {
        Current += N;
    }
}

void DropOnPlaylist(TPlaylistModel& model, TPlaylistView& view, int32_t Target, int32_t Source) {
    TMasPLayList& list = model.List();
    list.RestartOnUndo = false;
    model.SaveUndo();
    int32_t n = 1;
    switch (DragSourceKind) {
    case pkLeftArtists:
    case pkRightArtists:
    case pkAlbums:
    case pkSongs: {
        const TPanelRows rows = PanelInsertRows(TPanelKind(DragSourceKind), PanelPressedLine);
        if (rows.Empty()) return;
        n = InsertPanelRows(model, view, rows, Target);
        // Tells AdjustCurrentIndex that rows were inserted, not moved.
        Source = 0;
        break;
    }
    case kDragPlaylistLine:
        if (Source < 1 || Source > list.Count) return;
        // A line dropped below the last line ends last.
        Target = std::clamp(Target, 1, list.Count);
        MoveRow(list, view, Source, Target);
        break;
    default: return;
    }
    list.Previous = list.Current;
    AdjustCurrentIndex(list.Current, Target, Source, n);
    AfterEdit(model, view);
}

void SortPlaylist(TPlaylistModel& model, TPlaylistView& view, int32_t Column) {
    TMasPLayList& list = model.List();
    list.RestartOnUndo = false;
    model.SaveUndo();
    SortTrackRows(list.Rows, list.Count, Column, list.Current);
    view.ClearPlaylistBoxes();
    view.FillPlaylistBox(0, 1, list.Count);
    AfterEdit(model, view);
}

int32_t DeleteSelectedLine(TPlaylistModel& model, int32_t selected, int32_t lineCount) {
    // The current track is not deleted, and the selection stays where it was.
    if (selected + 1 == model.List().Current) return selected;
    model.DeletePlaylistItem(selected + 1);
    // With lineCount taken before the deletion, removing the last of 5 lines moves the selection
    // from 4 to 3.
    if (selected >= lineCount - 1) --selected;
    return selected >= 1 ? selected : -1;
}

std::string PlaylistHintText(const TSongRow& row) {
    return IsCdRow(row) ? "CD - " + row[scTitle] : SongHintText(row);
}

std::string HoveredLineHint(const TPlist& list, int32_t line) {
    if (line < 1 || line > list.Count) return {};
    return PlaylistHintText(list.Rows[size_t(line)]);
}
