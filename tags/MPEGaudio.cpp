#include "tags/MPEGaudio.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/win/Conversions.h"
#include "tags/TagBytes.h"
#include "tags/TagSource.h"

namespace {

// 1729 bytes, a padded MPEG-1 layer II frame at 384 kbit/s and 32 kHz: 144 x 384000 / 32000 + 1.
// As the last start offset tried by SearchBlock, it leaves as many bytes again for the frame and
// the header after it.
constexpr int kLongestFrame = TMPEGaudio::kBlockSize / 2;

// kbit/s by [MPEG-1 or not][layer field][bit-rate index].
constexpr uint16_t kBitRates[2][4][16] = {
    {{0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0}},
    {{0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0}},
};

// Hz by [version field][sample-rate index].
constexpr uint16_t kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

constexpr uint8_t kMpeg1 = 3, kLayer1 = 3, kLayer2 = 2, kMono = 3;

// Beyond the 11 sync bits this refuses the reserved version, layer, sample rate and emphasis
// values, and bit-rate indexes 15 (invalid) and 0 (free format, which has no table rate). What
// passes has non-zero entries in both tables, so FrameLength is positive and the getters can
// divide by them.
bool IsFrameHeader(const uint8_t* b) {
    return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && ((b[1] >> 3) & 3) != 1 && ((b[1] >> 1) & 3) != 0 &&
           (b[2] >> 4) != 15 && (b[2] >> 4) != 0 && ((b[2] >> 2) & 3) != 3 && (b[3] & 3) != 2;
}

// FF FB 90 00 gives version 3, layer 1, bit-rate index 9 and sample-rate index 0: MPEG-1 layer
// III, 128 kbit/s, 44100 Hz, stereo. Found and Position are left for SearchBlock to set.
MpegFrame DecodeHeader(const uint8_t* b) {
    MpegFrame frame;
    frame.Version = (b[1] >> 3) & 3;
    frame.Layer = (b[1] >> 1) & 3;
    frame.BitRateIndex = b[2] >> 4;
    frame.SampleRateIndex = (b[2] >> 2) & 3;
    frame.PaddingBit = (b[2] >> 1) & 1;
    frame.Mode = b[3] >> 6;
    return frame;
}

// A default MpegFrame has version 1 and so gets 0 here; the tests also keep the indexes inside the
// table.
int TableBitRate(const MpegFrame& f) {
    if (f.BitRateIndex > 15 || f.Layer > 3 || f.Version == 1) return 0;
    return kBitRates[f.Version == kMpeg1 ? 0 : 1][f.Layer][f.BitRateIndex];
}

int TableSampleRate(const MpegFrame& f) {
    if (f.Version > 3 || f.SampleRateIndex > 3) return 0;
    return kSampleRates[f.Version][f.SampleRateIndex];
}

// Bytes per frame before padding = coefficient x bit rate (bit/s) / sample rate.
int Coefficient(const MpegFrame& f) {
    if (f.Layer == kLayer1) return 48;
    if (f.Layer == kLayer2 || f.Version == kMpeg1) return 144;
    return 72;
}

int Padding(const MpegFrame& f) { return f.PaddingBit ? (f.Layer == kLayer1 ? 4 : 1) : 0; }

int FrameLength(const MpegFrame& f) {
    const int64_t bitRate = TableBitRate(f) * int64_t{1000};
    const int sampleRate = TableSampleRate(f);
    if (sampleRate == 0) return 0;
    // Layer I counts in four-byte slots.
    if (f.Layer == kLayer1) return static_cast<int>((12 * bitRate / sampleRate + f.PaddingBit) * 4);
    return static_cast<int>(Coefficient(f) * bitRate / sampleRate + Padding(f));
}

// The Xing mark follows the 4-byte frame header and the side information, which takes 32 bytes (17
// in mono) for MPEG-1 and 17 (9 in mono) otherwise.
int XingOffset(const MpegFrame& f) {
    if (f.Version == kMpeg1) return f.Mode == kMono ? 21 : 36;
    return f.Mode == kMono ? 13 : 21;
}

constexpr int kVbriOffset = 36;

// Totals of 2^31 and above turn negative and so fail the tests for a positive count.
int32_t BigEndianSigned32(const uint8_t* p) { return static_cast<int32_t>(BigEndian32(p)); }

// Reads at most 54 bytes from the frame's start, which stays inside the block for each offset
// SearchBlock tries. Totals that the header does not carry remain 0.
VbrHeader FindVbrHeader(const uint8_t* frame, const MpegFrame& f) {
    VbrHeader vbr;
    const uint8_t* xing = frame + XingOffset(f);
    if (BytesEqual(xing, "Xing", 4)) {
        vbr.Found = true;
        const uint32_t flags = BigEndian32(xing + 4);
        const uint8_t* field = xing + 8;
        if (flags & 1) {
            vbr.Frames = BigEndianSigned32(field);
            field += 4;
        }
        // The fields are packed: the byte total is at offset 12 after the mark when a frame count
        // precedes it, else at 8.
        if (flags & 2) vbr.Bytes = BigEndianSigned32(field);
        return vbr;
    }
    const uint8_t* vbri = frame + kVbriOffset;
    if (BytesEqual(vbri, "VBRI", 4)) {
        vbr.Found = true;
        vbr.Bytes = BigEndianSigned32(vbri + 10);
        vbr.Frames = BigEndianSigned32(vbri + 14);
    }
    return vbr;
}

bool HasVbrTotals(const VbrHeader& vbr) { return vbr.Found && vbr.Frames > 0; }

}  // namespace

void TMPEGaudio::ResetData() { *this = TMPEGaudio(); }

bool TMPEGaudio::ReadFromFile(const std::string& FileName) {
    ResetData();
    if (!FID3v2.ReadFromFile(FileName) || !FID3v1.ReadFromFile(FileName)) return false;
    TTagSource source;
    if (!source.Open(FileName, 0, 0)) {
        ResetData();
        return false;
    }
    return ReadStream(source);
}

bool TMPEGaudio::ReadFromSource(TTagSource& source) {
    ResetData();
    if (!FID3v2.ReadFromSource(source) || !FID3v1.ReadFromSource(source)) return false;
    return ReadStream(source);
}

bool TMPEGaudio::ReadFromSource(TTagSource& source, const TID3v1& id3v1, const TID3v2& id3v2) {
    FID3v1 = id3v1;
    FID3v2 = id3v2;
    FFileLength = 0;
    FFrame = {};
    FVBR = {};
    return ReadStream(source);
}

bool TMPEGaudio::ReadStream(TTagSource& source) {
    FFileLength = source.Size();
    // The first block is searched where the source holds it; bytes past the end of what was read
    // stay zero.
    std::array<uint8_t, kBlockSize> block;
    int64_t read = kBlockSize;
    const uint8_t* first = source.Peek(FID3v2.TagSize(), kBlockSize);
    if (!first) {
        block.fill(0);
        read = source.ReadAt(FID3v2.TagSize(), block.data(), block.size());
        first = block.data();
    }
    bool found = read >= 0 && SearchBlock(first);
    if (read == kBlockSize && !found) {
        block.fill(0);
        read = source.ReadAt((FFileLength - FID3v2.TagSize()) / 2, block.data(), block.size());
        found = read >= 0 && SearchBlock(block.data());
    }
    if (read < 0 || !found) {
        ResetData();
        return read >= 0;
    }
    return true;
}

// Sync bits also turn up by chance in other data, hence the second header: a 417-byte frame at
// offset 0 needs another valid header at 417. The bound on next keeps those four bytes inside the
// block.
bool TMPEGaudio::SearchBlock(const uint8_t* block) {
    for (int p = 0; p <= kLongestFrame; ++p) {
        if (!IsFrameHeader(block + p)) continue;
        const MpegFrame frame = DecodeHeader(block + p);
        const int next = p + FrameLength(frame);
        if (next + 4 > kBlockSize || !IsFrameHeader(block + next)) continue;
        FFrame = frame;
        FFrame.Found = true;
        FFrame.Position = p;
        FVBR = FindVbrHeader(block + p, frame);
        return true;
    }
    return false;
}

uint16_t TMPEGaudio::GetBitRate() const {
    // A byte total is needed as well as a frame count; without one the table rate stands.
    if (!HasVbrTotals(FVBR) || FVBR.Bytes <= 0) return static_cast<uint16_t>(TableBitRate(FFrame));
    // FrameLength's formula solved for the bit rate, with the average frame size: 4180000 bytes in
    // 10000 unpadded MPEG-1 layer III frames at 44100 Hz are 418 x 44100 / 144 / 1000, rounded to
    // 128.
    const double rate = (static_cast<double>(FVBR.Bytes) / FVBR.Frames - Padding(FFrame)) * TableSampleRate(FFrame) /
                        Coefficient(FFrame) / 1000;
    return static_cast<uint16_t>(std::clamp<int64_t>(Round(rate), 0, 65535));
}

uint16_t TMPEGaudio::GetSampleRate() const { return static_cast<uint16_t>(TableSampleRate(FFrame)); }

std::string TMPEGaudio::GetChannelMode() const {
    static const char* const kModes[] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono", "Unknown"};
    return kModes[std::min<int>(FFrame.Mode, 4)];
}

double TMPEGaudio::GetDuration() const {
    if (!FFrame.Found) return 0;
    // Coefficient x 8 is the number of samples in a frame, 1152 for coefficient 144, so 10000
    // frames at 44100 Hz last about 261.2 seconds.
    if (HasVbrTotals(FVBR)) return static_cast<double>(FVBR.Frames) * Coefficient(FFrame) * 8 / TableSampleRate(FFrame);
    int64_t audioSize = FFileLength - FID3v2.TagSize() - FFrame.Position;
    if (FID3v1.Exists()) audioSize -= TID3v1::kBlockSize;
    // Assumes a constant rate: 4000000 bytes at 128 kbit/s are 250 seconds.
    return static_cast<double>(audioSize) / TableBitRate(FFrame) / 1000 * 8;
}

// 8 and 448 are the smallest and largest non-zero rates in kBitRates; a VBR average has to fall
// between them as well.
bool TMPEGaudio::GetValid() const {
    const uint16_t bitRate = GetBitRate();
    return FFrame.Found && bitRate >= 8 && bitRate <= 448 && GetDuration() >= 0.1;
}
