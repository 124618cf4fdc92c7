#pragma once
// The parametric-equalizer effect: one peaking biquad per channel, set by its centre frequency,
// its bandwidth in semitones and its gain in dB. At 0 dB the filter is the identity and is skipped.
#include "platform/audio/Effect.h"

#include <array>
#include <mutex>
#include <vector>

namespace audio {

struct ParamEqSettings {
    float centre = 8000.0f;    // Hz, 80..16000
    float bandwidth = 12.0f;   // semitones, 1..36
    float gain = 0.0f;         // dB, -15..15

    bool Valid() const;
};

// Coefficients of one peaking biquad, normalised so that a0 = 1.
struct BiquadCoefficients {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    bool identity = true;
};

struct BiquadState {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

BiquadCoefficients PeakingCoefficients(const ParamEqSettings& settings, uint32_t rate);

class ParamEq final : public Effect {
public:
    ParamEqSettings Settings() const;
    // False (and nothing changes) when a value lies outside its range.
    bool SetSettings(const ParamEqSettings& settings);

    void Process(float* samples, size_t frames, uint32_t channels, uint32_t rate) override;
    void Reset() override;
    bool IsIdentity(uint32_t rate) override;

private:
    // The coefficients for the current settings at rate; mutex_ held.
    void Refresh(uint32_t rate);

    mutable std::mutex mutex_;
    ParamEqSettings settings_;
    BiquadCoefficients coefficients_;
    uint32_t rate_ = 0;
    bool stale_ = true;
    std::vector<BiquadState> states_;
};

}  // namespace audio
