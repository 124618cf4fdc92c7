#pragma once
// Reader of WMA (ASF) files: stream properties and tag texts from the header objects.
#include <cstdint>
#include <string>

class TTagSource;

class TWMAfile {
public:
    // What a shared source should read at once for this reader: the header objects.
    static constexpr size_t kHeadBytes = 4096, kTailBytes = 0;

    TWMAfile() = default;  // as after ResetData

    void ResetData();
    // False when the file cannot be opened or a header object cannot be read whole; true with
    // Valid unset for a file that is not ASF or whose header is not plausible.
    bool ReadFromFile(const std::string& FileName);
    bool ReadFromSource(TTagSource& source);

    std::string GetChannelMode() const;

    bool Valid() const { return FValid; }
    int64_t FileSize() const { return FFileSize; }
    uint8_t ChannelModeID() const { return FChannelModeID; }
    int32_t SampleRate() const { return FSampleRate; }
    double Duration() const { return FDuration; }  // seconds
    int32_t BitRate() const { return FBitRate; }   // kbit/s
    // The tag texts, read as UTF-16 and held as UTF-8.
    const std::string& Title() const { return FTitle; }
    const std::string& Artist() const { return FArtist; }
    const std::string& Album() const { return FAlbum; }
    const std::string& Year() const { return FYear; }
    const std::string& Genre() const { return FGenre; }
    int32_t Track() const { return FTrack; }

private:
    bool FValid = false;
    int64_t FFileSize = 0;
    uint8_t FChannelModeID = 0;
    int32_t FSampleRate = 0;
    double FDuration = 0;
    int32_t FBitRate = 0;
    std::string FTitle, FArtist, FAlbum, FYear, FGenre;
    int32_t FTrack = 0;
};
