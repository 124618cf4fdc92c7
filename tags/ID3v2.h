#pragma once
// Reader of the ID3v2 tag at the start of a file, major versions 2, 3 and 4: the texts of a few
// frames and the tag's size, which tells where the audio starts.
#include <cstdint>
#include <string>

class TTagSource;

class TID3v2 {
public:
    static constexpr size_t kFrameBytes = 500;  // what is kept of a frame's data
    // What a shared source should read at once for this reader (see TTagSource::Open).
    static constexpr size_t kHeadBytes = 4096, kTailBytes = 0;

    TID3v2() = default;  // as after ResetData

    void ResetData();
    // True when the first 10 bytes could be read, with or without a tag.
    bool ReadFromFile(const std::string& FileName);
    bool ReadFromSource(TTagSource& source);

    bool Exists() const { return FExists; }
    // Header, frames, padding and footer; 0 when the stated size is larger than the file.
    int64_t TagSize() const { return FTagSize; }
    const std::string& Title() const { return FTitle; }
    const std::string& Artist() const { return FArtist; }
    const std::string& Album() const { return FAlbum; }
    const std::string& Year() const { return FYear; }
    const std::string& Genre() const { return FGenre; }
    uint16_t Track() const { return FTrack; }

private:
    void ReadFrames(TTagSource& source, uint8_t version, uint8_t flags);

    bool FExists = false;
    int64_t FTagSize = 0;
    std::string FTitle, FArtist, FAlbum, FYear, FGenre;
    uint16_t FTrack = 0;
};
