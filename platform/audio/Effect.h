#pragma once
// An effect on a channel's samples, applied in the channel's own format before mixing.
#include <cstddef>
#include <cstdint>

namespace audio {

class Effect {
public:
    virtual ~Effect() = default;
    // Processes frames interleaved frames of channels samples in place.
    virtual void Process(float* samples, size_t frames, uint32_t channels, uint32_t rate) = 0;
    // Forgets the past samples (after a seek).
    virtual void Reset() = 0;
    // True when Process would leave samples of this rate as they are, so it may be skipped.
    virtual bool IsIdentity(uint32_t rate) { return false; }
};

}  // namespace audio
