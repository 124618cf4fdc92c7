#pragma once
// Reader of Ogg Vorbis files: the identification and comment headers at the start and the sample
// count of the last page near the end.
#include <cstdint>
#include <string>

#include "tags/ID3v2.h"

class TTagSource;

class TOggVorbis {
public:
    // What a shared source should read at once for this reader: the first pages, and the end
    // that the sample count is looked for in (further back, the source reads backwards).
    static constexpr size_t kHeadBytes = 4096, kTailBytes = 4096;

    TOggVorbis() = default;  // as after ResetData

    void ResetData();
    // False only when the identification packet cannot be read.
    bool ReadFromFile(const std::string& FileName);
    bool ReadFromSource(TTagSource& source);

    double GetDuration() const;    // seconds
    uint16_t GetBitRate() const;   // kbit/s
    std::string GetChannelMode() const;

    bool Valid() const { return FValid; }
    int64_t FileSize() const { return FFileSize; }
    uint8_t ChannelModeID() const { return FChannelModeID; }
    uint16_t SampleRate() const { return FSampleRate; }
    uint16_t BitRateNominal() const { return FBitRateNominal; }
    int32_t Samples() const { return FSamples; }
    const std::string& Title() const { return FTitle; }
    const std::string& Artist() const { return FArtist; }
    const std::string& Album() const { return FAlbum; }
    const std::string& Date() const { return FDate; }
    const std::string& Genre() const { return FGenre; }
    uint8_t Track() const { return FTrack; }
    const TID3v2& ID3v2() const { return FID3v2; }

private:
    void ReadComments(TTagSource& source, int64_t audioStart);
    void TakeComment(const std::string& text);
    void FindSamples(TTagSource& source);

    TID3v2 FID3v2;
    bool FValid = false;
    int64_t FFileSize = 0;
    uint8_t FChannelModeID = 0;
    uint16_t FSampleRate = 0;
    uint16_t FBitRateNominal = 0;
    int32_t FSamples = 0;
    std::string FTitle, FArtist, FAlbum, FDate, FGenre;
    uint8_t FTrack = 0;
};
