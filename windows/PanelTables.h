#pragma once
// The row tables behind the four library panels of the main window, the readers of a library's
// artist index and song files, the album list of an artist and the panels' sorts. Every table
// keeps row 0 empty and is at least its count + 2 rows long; rows past the count may hold older
// rows.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "library/SongLines.h"

// Artist rows: column 0 the artist text, column 1 its song file's name.
extern masTag ArtistRows;
extern int32_t ArtistCount;
// The active artist's songs by title, or what a search put there.
extern masTag SongRows;
extern int32_t SongCount;
// Album rows: column 1 the name, column 2 the year text.
extern masTag AlbumRows;
extern int32_t AlbumCount;
// The selected album's songs; not 0, the song panel shows these instead of SongRows.
extern masTag AlbumSongRows;
extern int32_t AlbumSongCount;
// The library's all-songs file, read again by the next search while stale.
extern masTag AllSongRows;
extern int32_t AllSongCount;
extern bool AllSongRowsStale;

extern std::string ActiveArtistName;
extern std::string ActiveAlbumName;
// The library folder the artist rows were read from; their song files are read from it.
extern std::filesystem::path ArtistRowsFolder;

// The panels by the kind a drag from them carries.
enum TPanelKind : int { pkLeftArtists = 1, pkRightArtists = 2, pkAlbums = 3, pkSongs = 4 };
// Whether the last fill of a panel numbered its lines (index: the panel kind), so its lines are
// read back without their numbers exactly when they have them.
extern std::array<bool, 5> PanelNumbered;

// The tables at their initial lengths (300, 50, 30, 20 and 100 rows), all counts 0, the cache stale.
void ResetPanelTables();

// The tables read from a library's files stop at this many rows, as a playlist does.
inline constexpr int32_t kMaxLibraryRows = 1'000'000;

// Reads an artist index into rows 1..count, a row for each line that holds a field, up to
// maxRows; false (count 0) when the file is missing. A file name that is not a bare name counts
// as missing for that artist.
bool ReadArtistIndex(const std::filesystem::path& file, masTag& rows, int32_t& count,
                     int32_t maxRows = kMaxLibraryRows);
// Reads a file of song lines into rows 1..count, a row for each line that holds a field, up to
// maxRows. The table is made capacity rows long first; when a row needs more, table and
// capacity grow to row + 10. A missing file gives 0 rows.
void LoadSongFile(masTag& rows, int32_t& count, int32_t& capacity, const std::filesystem::path& file,
                  int32_t maxRows = kMaxLibraryRows);
// Column 1 of the last artist row whose artist is exactly name; empty when none is.
std::string FindArtistFile(std::string_view name);
// The active artist becomes name: its song file read into SongRows, sorted by title; no albums.
void LoadArtistSongs(const std::string& name);
// The active album becomes name: a copy of every song row of that album (spelled exactly so),
// in the order of SongRows, in AlbumSongRows.
void SelectAlbum(const std::string& name);

// The album of a song added to the album rows: an album equal ignoring case keeps its first
// year unless that is "0000"; a new album is appended.
void AddAlbumRow(const std::string& album, const std::string& year);
// The albums of songs 1..n of SongRows added in order, then sorted by year when byYear, then by
// name when byName.
void CollectAlbumRows(int32_t n, bool byYear, bool byName);

// The panels' exchange sort, ascending by bytes, exactly as its passes leave equal keys.
// Column 1 (name) or 2 (year); only name and year move.
void SortAlbumRows(int column);
// All 13 columns move; tracked follows its row (-2: nothing tracked).
void SortTrackRows(masTag& rows, int32_t count, int column, int32_t& tracked);
// By the track number; a track text that is no whole number counts as 0.
void SortTracksByNumber(masTag& rows, int32_t count);

// An artist text whose first letter of the Latin and Cyrillic classes is Cyrillic. Ё, ё, digits
// and other characters belong to neither class.
bool IsRussianArtist(std::string_view text);

// A panel's scroll maximum: its lines less the lines that fit (rounded half to even), plus 1.
int32_t PanelScrollMaximum(int32_t lines, int height, int lineHeight);

// The song panel's table and its count.
masTag& SongPanelRows();
int32_t SongPanelCount();

// "Artist - Album - Title - 03:25 - 192 kbps".
std::string SongHintText(const TSongRow& row);

// The four double-click choices of a panel.
enum class TDblClickAction { AddToEndAndPlay, AddToEnd, AddAfterCurrentAndPlay, AddAfterCurrent };
// Where a panel's rows go into a playlist of count tracks with current track current (0 none).
int32_t InsertionPoint(TDblClickAction action, int32_t count, int32_t current);
bool ActionPlays(TDblClickAction action);

// The rows a panel puts into a playlist: the artist's songs for the artist panels, the album's
// songs for the album panel, the one song of line songLine (1-based) for the song panel. Empty
// (first > last) when there is nothing to put.
struct TPanelRows {
    const masTag* table = nullptr;
    int32_t first = 1;
    int32_t last = 0;
    bool Empty() const { return table == nullptr || first > last; }
};
TPanelRows PanelInsertRows(TPanelKind kind, int32_t songLine);

// What a drag from a panel or a playlist line carries (1..4 the panel kinds, 5 a playlist line).
extern int32_t DragSourceKind;
// The song panel's line last pressed, and the one under the mouse (-1 below the last line).
extern int32_t PanelPressedLine;
extern int32_t SongHoverLine;
// The playlist box's line under the mouse (-1 below the last line).
extern int32_t PlaylistHoverLine;
