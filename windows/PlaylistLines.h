#pragma once
// The texts the player shows for a song row: the lines of the playlist boxes, the size of the
// playlist, and the now-playing and marquee texts of the track that starts.
#include <cstdint>
#include <optional>
#include <string>

#include "windows/Playlist.h"

// The options of the playlist lines: numbering, and the title alone or artist and title.
struct TPlaylistLineStyle {
    bool Numbering = true;
    bool TitleOnly = true;
};

// The line that filling the boxes writes for track k: "7. Title" or "7. Artist- Title" (the fill
// joins with "- "), without the number when numbering is off.
std::string FilledLineText(const TSongRow& row, int32_t k, TPlaylistLineStyle style);

// The lines of a fill of tracks up to `last`, written one by one over a single buffer: the line
// of track k is valid until the next call. It reads ahead of k, so fills ask in rising order.
class TFilledLines {
public:
    TFilledLines(const masTag& rows, int32_t last, TPlaylistLineStyle style) : rows_(rows), last_(last), style_(style) {}
    const std::string& Line(int32_t k);

private:
    const masTag& rows_;
    int32_t last_;
    TPlaylistLineStyle style_;
    std::string line_;
};

// The line that marking rewrites: for the current track the text without its number (the box
// draws the play mark there), for the previous one "7. Title" or "7. Artist - Title". Marking
// rewrites nothing while numbering is off.
std::optional<std::string> MarkedLineText(const TSongRow& row, int32_t k, bool current, TPlaylistLineStyle style);

// A row of an audio-CD track (its genre is "CD").
bool IsCdRow(const TSongRow& row);

// "Artist - Title", or "CD - Track 07" / "CD - Track 12" for a CD track.
std::string NowPlayingText(const TSongRow& row);

// "Artist - Album - Title - Year - 192 kbps - 03:25 - Stereo" (the year left out only when it is
// "0000"), or "CD - Title" for a CD track.
std::string MarqueeTextOf(const TSongRow& row, const std::string& trackLengthText);

// The sum of the tracks' file sizes in megabytes with two decimals and "Mb" ("12.34Mb").
std::string PlaylistSizeText(const TPlist& list);
