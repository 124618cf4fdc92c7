#pragma once
// Sample conversions between the sources, the channels and the devices.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

// Rounded to nearest (ties to even) and saturated to -32768..32767; NaN gives -32768.
void ToPcm16(const float* samples, size_t count, int16_t* out);

// Frames first..first+count-1 of planar channels, interleaved into out.
void InterleavePlanes(const float* const* planes, size_t channels, size_t first, size_t count, float* out);
// The same converted as ToPcm16 converts, in one pass.
void InterleavePlanes(const float* const* planes, size_t channels, size_t first, size_t count, int16_t* out);

// What a source of float frames hands over as 16-bit samples: read(buffer, n) is asked for a
// piece at a time and each piece converted; a short piece is the end.
template <typename ReadFloats>
size_t ReadAsPcm16(ReadFloats read, size_t channels, std::vector<float>& piece, int16_t* out, size_t frames) {
    constexpr size_t kPieceFrames = 1024;
    piece.resize(kPieceFrames * channels);
    size_t done = 0;
    while (done < frames) {
        const size_t want = std::min(kPieceFrames, frames - done);
        const size_t got = read(piece.data(), want);
        ToPcm16(piece.data(), got * channels, out + done * channels);
        done += got;
        if (got < want) break;
    }
    return done;
}

}  // namespace audio
