#pragma once
// What every sound source hands the channels: interleaved float samples at its own rate.
#include <cstddef>
#include <cstdint>
#include <string>

namespace audio {

// A channel's own format. Positions count bytes of this format: 16-bit samples unless the source
// itself has 8-bit samples (176400 bytes a second for CD audio).
struct StreamFormat {
    uint32_t rate = 44100;
    uint32_t channels = 2;
    uint32_t bits = 16;

    uint32_t BytesPerFrame() const { return channels * bits / 8; }
    uint64_t BytesPerSecond() const { return uint64_t(rate) * BytesPerFrame(); }
};

// Where a source came from, as the sound-library APIs report it.
enum class SourceKind { Mpeg, OggVorbis, Wave, WindowsMedia, Module, CdTrack, Pull };

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual StreamFormat Format() const = 0;
    virtual SourceKind Kind() const = 0;
    // Decodes up to frames frames into out (Format().channels floats a frame); fewer only at the
    // end, 0 once there.
    virtual size_t Read(float* out, size_t frames) = 0;
    // The same as 16-bit samples (as ToPcm16 converts). Sources that hold other samples than
    // interleaved floats convert straight from their own buffers.
    virtual size_t ReadPcm16(int16_t* out, size_t frames);
    // Moves to a frame counted from the start; false when the source cannot go there.
    virtual bool Seek(uint64_t frame) = 0;
};

}  // namespace audio
