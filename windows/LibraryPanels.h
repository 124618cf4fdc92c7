#pragma once
// The library panels of the main window: the artist panels (one Russian and one English panel, or
// one), the album and the song panel, filled from the row tables; one or two artist panels; the
// active library's artist list.
#include <cstdint>
#include <string>

#include "windows/PanelTables.h"

class TCListBox;
class TZBKScrollerVr;

// The active library's artist index read into ArtistRows and shown.
void LoadArtistList();
// The artist panels filled from rows 1..count of an artist table (from ArtistRows without one).
void FillArtistPanels(const masTag& rows, int32_t count);
void FillArtistPanels();
// One artist panel, or two.
void MergeArtistPanels();
void SplitArtistPanels();
// The header pictures of the artist panels: art.jpg for one panel, else the Russian and the
// English header in the orientation chosen.
void LoadArtistHeaderPictures(bool onePanel);

// The artist's songs and albums read and shown.
void SelectArtist(const std::string& name);
// The albums of songs 1..n of SongRows, ordered by the album sort menu, shown with all n songs.
void BuildAlbumList(int32_t n);
void FillAlbumBox();
// The titles of rows 1..count in the song panel, numbered as the options say or as given.
void FillSongBox(const masTag& rows, int32_t count);
void FillSongBox(const masTag& rows, int32_t count, bool numbered);

// The panel of a kind, its bar, its numbering option, and a line's text without its number when
// the panel's last fill numbered it.
TCListBox* PanelListBox(TPanelKind kind);
TZBKScrollerVr* PanelScrollBar(TPanelKind kind);
bool PanelNumberingOption(TPanelKind kind);
std::string PanelLineText(TPanelKind kind, int line);
