#pragma once
// The lines of the lists that show song rows (the playlist boxes and the song panel): each is
// kept as its row and made into text when read, so the lists hold no copy of the songs' texts.
#include <cstdint>

#include "platform/vcl/ListBox.h"
#include "windows/PlaylistLines.h"

// Makes a list take song lines.
void ShowsSongLines(TStrings& lines);

// Line index becomes the song line (index Count appends it).
void PutSongLine(TStrings& lines, int index, const TSongLine& line);
// Appends the lines of rows first..last, each numbered with its row number, in one form.
void AddSongLines(TStrings& lines, const masTag& rows, int32_t first, int32_t last, TSongLineForm form,
                  TPlaylistLineStyle style = {});
