#pragma once
// Reader of the 128-byte ID3v1 block at the end of a file (versions 1.0 and 1.1).
#include <cstdint>
#include <string>
#include <string_view>

class TTagSource;

class TID3v1 {
public:
    static constexpr int kBlockSize = 128;
    static constexpr int kGenreCount = 148;
    // What a shared source should read at once for this reader (see TTagSource::Open).
    static constexpr size_t kHeadBytes = 0, kTailBytes = kBlockSize;

    TID3v1() = default;  // as after ResetData

    void ResetData();
    // True when the last 128 bytes could be read, with or without a tag.
    bool ReadFromFile(const std::string& FileName);
    bool ReadFromSource(TTagSource& source);

    bool Exists() const { return FExists; }
    const std::string& Title() const { return FTitle; }
    const std::string& Artist() const { return FArtist; }
    const std::string& Album() const { return FAlbum; }
    const std::string& Year() const { return FYear; }
    uint8_t Track() const { return FTrack; }
    uint8_t GenreID() const { return FGenreID; }
    // The name of GenreID; empty above 147.
    std::string Genre() const { return std::string(GenreName(FGenreID)); }

    // The genre table, numbers 0 to 147; empty for any other number.
    static std::string_view GenreName(int genreID);

private:
    bool FExists = false;
    std::string FTitle, FArtist, FAlbum, FYear;
    uint8_t FTrack = 0;
    uint8_t FGenreID = 255;
};
