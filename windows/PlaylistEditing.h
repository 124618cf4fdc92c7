#pragma once
// Editing the active playlist: rows dropped from the library panels, lines moved by drag and drop,
// a line deleted by key, the sorts by one column, and the hover hint texts of its lines.
#include <cstdint>
#include <string>

#include "windows/PanelTables.h"
#include "windows/Playlist.h"

// DragSourceKind of a playlist line (1 to 4 are the panels' kinds).
inline constexpr int32_t kDragPlaylistLine = 5;

// The 1-based playlist line last pressed; -1 below the last line.
extern int32_t PlaylistPressedLine;

// The 1-based line of a box under a point, from its item-from-point answer: -1 below the last line.
int32_t LineUnderPoint(int itemFromPoint, int lineCount);

// Keeps Current on its song after N rows were inserted before Target (Source 0), or one row was
// moved from Source to Target (N 1).
void AdjustCurrentIndex(int32_t& Current, int32_t Target, int32_t Source, int32_t N);

// Inserts the panel rows a drag carries before Target (1..Count+1) or moves line Source there,
// by DragSourceKind, with an undo copy, the current track kept on its song and the boxes, the
// playing mark and the times brought up to date.
void DropOnPlaylist(TPlaylistModel& model, TPlaylistView& view, int32_t Target, int32_t Source);

// The columns a playlist sorts by.
enum TPlaylistSortColumn : int32_t { psArtist = 0, psAlbum = 1, psTitle = 2, psPath = 10 };

// Sorts the active playlist ascending by the bytes of one column, as the exchange sort of
// adjacent rows leaves it (equal keys exchanged too), with an undo copy and the current track
// kept on its song.
void SortPlaylist(TPlaylistModel& model, TPlaylistView& view, int32_t Column);

// Delete on the selected 0-based line of a box of lineCount lines: removes it unless it is the
// current track, and answers the line to select afterwards (-1 none).
int32_t DeleteSelectedLine(TPlaylistModel& model, int32_t selected, int32_t lineCount);

// "Artist - Album - Title - 03:25 - 192 kbps"; "CD - Title" for a CD track.
std::string PlaylistHintText(const TSongRow& row);
// The hint of hovered line (1-based) of a list, or empty past its last track.
std::string HoveredLineHint(const TPlist& list, int32_t line);
