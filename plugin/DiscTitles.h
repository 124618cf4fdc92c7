#pragma once
// The titles of one audio CD and the CDDB entry they are read from.
#include <array>
#include <string>
#include <string_view>

inline constexpr int kMaxDiscTracks = 100;

// Title 0 is the artist, title n the title of track n.
struct TDiscTitles {
    bool Valid = false;
    std::string Album;
    std::array<std::string, kMaxDiscTracks + 1> Titles;
};

// The titles of an entry (its lines end at LF, a CR before it is dropped). "DTITLE" lines make
// "artist / album", "TTITLEn=" lines (n of 0 to 99 in digits) the title of track n + 1; the lines
// of one title are joined, other lines are ignored. Texts are UTF-8 or the legacy code page, and
// lose their control characters. The titles are valid afterwards.
TDiscTitles ParseEntry(std::string_view entry);

// The text without the ASCII control characters (line breaks, tabs, DEL).
std::string DropControlCharacters(std::string_view text);
