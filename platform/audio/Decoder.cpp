/*
 * Gives sources without a 16-bit read of their own one that converts Read's floats, through a
 * buffer kept per thread.
 */
#include "platform/audio/Decoder.h"

#include "platform/audio/Pcm.h"

#include <vector>

namespace audio {

size_t Decoder::ReadPcm16(int16_t* out, size_t frames) {
    thread_local std::vector<float> piece;
    return ReadAsPcm16([this](float* buffer, size_t n) { return Read(buffer, n); }, Format().channels, piece, out,
                       frames);
}

}  // namespace audio
