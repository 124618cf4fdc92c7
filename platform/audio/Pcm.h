#pragma once
// Sample conversions between the sources, the channels and the devices.
#include <cstddef>
#include <cstdint>

namespace audio {

// Rounded to nearest (ties to even) and saturated to -32768..32767; NaN gives -32768.
void ToPcm16(const float* samples, size_t count, int16_t* out);

// Frames first..first+count-1 of planar channels, interleaved into out.
void InterleavePlanes(const float* const* planes, size_t channels, size_t first, size_t count, float* out);
// The same converted as ToPcm16 converts, in one pass.
void InterleavePlanes(const float* const* planes, size_t channels, size_t first, size_t count, int16_t* out);

}  // namespace audio
