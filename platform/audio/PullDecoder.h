#pragma once
// A source fed by a callback that hands over 44.1 kHz 16-bit stereo PCM in blocks of any size.
#include "platform/audio/Decoder.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace audio {

struct PullCallbacks {
    // The next block of little-endian samples, valid until the next call; empty at the end.
    std::function<std::span<const uint8_t>()> pull;
    // Moves the source to a frame; may be empty when the source cannot seek.
    std::function<bool(uint64_t frame)> seek;
};

std::unique_ptr<Decoder> MakePullDecoder(PullCallbacks callbacks);

}  // namespace audio
