#pragma once
// Small tagged music files built byte by byte for the library tests.
#include <cstdint>
#include <optional>
#include <string>

namespace musicfiles {

struct TTags {
    std::string artist, album, title, year, genre;
    int track = -1;  // none
};

// An MP3 of silent MPEG-1 layer III frames (128 kbit/s, 44.1 kHz, joint stereo, 417 bytes each)
// with an ID3v2.3 tag and an ID3v1.1 tag of the given genre number, either one optional.
std::string Mp3(const std::optional<TTags>& id3v2, const std::optional<TTags>& id3v1 = std::nullopt,
                uint8_t id3v1Genre = 255, int frames = 10);
// An Ogg Vorbis file of 2 s at 44.1 kHz stereo, nominal 128 kbit/s, with its comments.
std::string Ogg(const TTags& tags);
// A WMA (ASF) file of 44.1 kHz stereo with its tags.
std::string Wma(const TTags& tags);

}  // namespace musicfiles
