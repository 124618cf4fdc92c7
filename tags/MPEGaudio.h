#pragma once
// Reader of MPEG audio streams (MPEG-1, MPEG-2 and MPEG 2.5, layers I to III): the first frame's
// header and a Xing or VBRI header in it give bit rate, sample rate, channel mode and play time.
#include <cstdint>
#include <string>

#include "tags/ID3v1.h"
#include "tags/ID3v2.h"

class TTagSource;

struct MpegFrame {
    bool Found = false;    // a frame followed by a second valid header
    int32_t Position = 0;  // offset within the block it was found in
    uint8_t Version = 1;   // 0 MPEG 2.5, 2 MPEG-2, 3 MPEG-1
    uint8_t Layer = 0;     // 1 layer III, 2 layer II, 3 layer I
    uint8_t BitRateIndex = 0;
    uint8_t SampleRateIndex = 3;
    uint8_t PaddingBit = 0;
    uint8_t Mode = 4;      // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono, 4 unknown
};

struct VbrHeader {
    bool Found = false;
    int32_t Frames = 0;
    int32_t Bytes = 0;
};

class TMPEGaudio {
public:
    static constexpr int kBlockSize = 3458;  // twice the longest frame searched for
    // What a shared source should read at once for this reader and its two tag readers: a tag of
    // some kilobytes with the first frames behind it, and the ID3v1 block.
    static constexpr size_t kHeadBytes = 8192, kTailBytes = TID3v1::kBlockSize;

    TMPEGaudio() = default;  // as after ResetData

    void ResetData();
    // False when the file cannot be opened or read; true does not mean a frame was found.
    bool ReadFromFile(const std::string& FileName);
    bool ReadFromSource(TTagSource& source);
    // The same for a caller whose tag readers have just read this source, both with success:
    // their results are taken instead of being read again.
    bool ReadFromSource(TTagSource& source, const TID3v1& id3v1, const TID3v2& id3v2);

    uint16_t GetBitRate() const;     // kbit/s
    uint16_t GetSampleRate() const;  // Hz
    std::string GetChannelMode() const;
    double GetDuration() const;      // seconds
    bool GetValid() const;

    const TID3v1& ID3v1() const { return FID3v1; }
    const TID3v2& ID3v2() const { return FID3v2; }
    int64_t FileLength() const { return FFileLength; }
    const MpegFrame& Frame() const { return FFrame; }
    const VbrHeader& VBR() const { return FVBR; }

private:
    bool ReadStream(TTagSource& source);
    bool SearchBlock(const uint8_t* block);

    TID3v1 FID3v1;
    TID3v2 FID3v2;
    int64_t FFileLength = 0;
    MpegFrame FFrame;
    VbrHeader FVBR;
};
