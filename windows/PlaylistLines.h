#pragma once
// The texts the player shows for a song row: the lines of the playlist boxes and of the song
// panel, the size of the playlist, and the now-playing and marquee texts of the track that starts.
#include <cstdint>
#include <optional>
#include <string>

#include "windows/Playlist.h"

// The options of the playlist lines: numbering, and the title alone or artist and title.
struct TPlaylistLineStyle {
    bool Numbering = true;
    bool TitleOnly = true;
};

// How a line of a song list was written.
enum class TSongLineForm : uint8_t {
    Filled,          // "7. Title" or "7. Artist- Title" (the fill joins with "- "), no number while numbering is off
    MarkedPrevious,  // "7. Title" or "7. Artist - Title"
    MarkedCurrent,   // "Title" or "Artist - Title": the box draws the play mark where the number was
    NumberedTitle,   // "7. Title" whatever the options
    Title,           // "Title"
};

// A line of a song list: the row, its number and the form and options it was written with.
struct TSongLine {
    TSongRow row;
    int32_t number = 0;
    TSongLineForm form = TSongLineForm::Filled;
    TPlaylistLineStyle style;
};
std::string SongLineText(const TSongLine& line);

// The line that marking rewrites for the previous or the current track; none while numbering is
// off, as marking then rewrites nothing.
std::optional<TSongLine> MarkedLine(const TSongRow& row, int32_t k, bool current, TPlaylistLineStyle style);

// The lists keep their song lines as their rows, sharing them with the tables, and make the
// text when it is read: the argument packs the number, the form and the options (none for a
// number too large for it), and MakeSongLine is the lists' line maker.
std::optional<uint32_t> SongLineArgument(const TSongLine& line);
void MakeSongLine(const TSharedBytes& row, uint32_t argument, std::string& text);

// A row of an audio-CD track (its genre is "CD").
bool IsCdRow(const TSongRow& row);

// "Artist - Title", or "CD - Track 07" / "CD - Track 12" for a CD track.
std::string NowPlayingText(const TSongRow& row);

// "Artist - Album - Title - Year - 192 kbps - 03:25 - Stereo" (the year left out only when it is
// "0000"), or "CD - Title" for a CD track.
std::string MarqueeTextOf(const TSongRow& row, const std::string& trackLengthText);

// The sum of the tracks' file sizes in megabytes with two decimals and "Mb" ("12.34Mb").
std::string PlaylistSizeText(const TPlist& list);
