#include "windows/PlaylistEditing.h"

#include <algorithm>

#include "windows/ExchangeSort.h"
#include "windows/PlaylistLines.h"
#include "controls/TimeText.h"

int32_t DragSourceKind = dkNone;
int32_t PlaylistPressedLine = -1;
int32_t PlaylistHoverLine = -1;

namespace {

void RemarkPlayingLine(const TMasPLayList& list, TPlaylistView& view) {
    if (list.State == kStatePaused) view.MarkPlayingItem("Pause");
    else if (list.State == kStatePlaying) view.MarkPlayingItem("Play");
}

void AfterEdit(TPlaylistModel& model, TPlaylistView& view) {
    RemarkPlayingLine(model.List(), view);
    model.UpdateTotalTime();
    model.SumPrevDurations();
    view.UpdateTimeDisplay();
}

// Inserts rows 1..n of a panel table before target; answers n, or 0 when nothing went in.
int32_t InsertPanelRows(TPlaylistModel& model, TPlaylistView& view, const masTag* rows, int32_t first,
                        int32_t last, int32_t target) {
    TMasPLayList& list = model.List();
    if (!rows || first < 1 || last < first || size_t(last) >= rows->size()) return 0;
    const int32_t oldCount = list.Count;
    model.InsertTracks(*rows, first, last, target);
    view.FillPlaylistBox(oldCount, target, list.Count);
    return last - first + 1;
}

// Moves row source to target (both within 1..Count) and rewrites the lines between them.
void MoveRow(TMasPLayList& list, TPlaylistView& view, int32_t source, int32_t target) {
    auto rows = list.Rows.begin();
    if (source < target) {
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

void DropOnPlaylist(TPlaylistModel& model, TPlaylistView& view, int32_t Target, int32_t Source,
                    const TPanelDropRows& panels) {
    TMasPLayList& list = model.List();
    list.RestartOnUndo = false;
    model.SaveUndo();
    int32_t n = 0;
    switch (DragSourceKind) {
    case dkLeftArtists:
    case dkRightArtists:
        n = InsertPanelRows(model, view, panels.SongRows, 1, panels.SongCount, Target);
        Source = 0;
        break;
    case dkAlbums:
        n = InsertPanelRows(model, view, panels.AlbumSongRows, 1, panels.AlbumSongCount, Target);
        Source = 0;
        break;
    case dkSongs: {
        const bool album = panels.AlbumSongCount != 0;
        const int32_t count = album ? panels.AlbumSongCount : panels.SongCount;
        const int32_t line = panels.PanelPressedLine;
        if (line < 1 || line > count) return;
        n = InsertPanelRows(model, view, album ? panels.AlbumSongRows : panels.SongRows, line, line, Target);
        Source = 0;
        break;
    }
    case dkPlaylistLine:
        if (Source < 1 || Source > list.Count) return;
        // A line dropped below the last line ends last.
        Target = std::clamp(Target, 1, list.Count);
        MoveRow(list, view, Source, Target);
        n = 1;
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
    const auto column = size_t(Column);
    const masTag& rows = list.Rows;
    const std::vector<int32_t> order =
        ExchangeSortOrder(list.Count, [&](int32_t a, int32_t b) { return rows[size_t(a)][column] < rows[size_t(b)][column]; });
    list.Current = TrackedAfterSort(order, list.Current);
    ApplySortOrder(list.Rows, order);
    view.ClearPlaylistBoxes();
    view.FillPlaylistBox(0, 1, list.Count);
    AfterEdit(model, view);
}

int32_t DeleteSelectedLine(TPlaylistModel& model, int32_t selected, int32_t lineCount) {
    if (selected + 1 == model.List().Current) return selected;
    model.DeletePlaylistItem(selected + 1);
    if (selected >= lineCount - 1) --selected;
    return selected >= 1 ? selected : -1;
}

std::string PlaylistHintText(const TSongRow& row) {
    if (IsCdRow(row)) return "CD - " + row[scTitle];
    return row[scArtist] + " - " + row[scAlbum] + " - " + row[scTitle] + " - " + FormatMsTime(row[scDuration]) +
           " - " + row[scBitRate] + " kbps";
}

std::string HoveredLineHint(const TPlist& list, int32_t line) {
    if (line < 1 || line > list.Count) return {};
    return PlaylistHintText(list.Rows[size_t(line)]);
}
