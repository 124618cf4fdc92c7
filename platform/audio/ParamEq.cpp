/*
 * Runs interleaved samples through a peaking filter in place, with settings that may change from
 * another thread meanwhile. SetSettings only stores the values and marks them stale; the next
 * Process or IsIdentity call recomputes the coefficients through Refresh, as it does when the
 * sample rate changes. One mutex guards settings, coefficients and the history of each channel,
 * and Process holds it for a whole block, so a change takes effect between blocks.
 */
#include "platform/audio/ParamEq.h"

#include <cmath>
#include <numbers>

namespace audio {

// Every comparison with NaN is false, so a NaN in any field is refused too.
bool ParamEqSettings::Valid() const {
    return centre >= 80.0f && centre <= 16000.0f && bandwidth >= 1.0f && bandwidth <= 36.0f && gain >= -15.0f &&
           gain <= 15.0f;
}

BiquadCoefficients PeakingCoefficients(const ParamEqSettings& settings, uint32_t rate) {
    BiquadCoefficients c;
    // A centre at or above the Nyquist frequency has nothing to act on.
    if (settings.gain == 0.0f || rate == 0 || settings.centre >= 0.5 * rate) return c;
    // The gain at the centre is amplitude squared, hence 40 rather than 20: 15 dB gives about 2.37
    // here and about 5.62 at the centre.
    double amplitude = std::pow(10.0, settings.gain / 40.0);
    double w0 = 2.0 * std::numbers::pi * settings.centre / rate;
    double octaves = settings.bandwidth / 12.0;
    // A centre above 0 and below half the rate keeps w0 between 0 and pi, so sin(w0) is not zero.
    double alpha = std::sin(w0) * std::sinh(std::log(2.0) / 2.0 * octaves * w0 / std::sin(w0));
    double a0 = 1.0 + alpha / amplitude;
    c.b0 = (1.0 + alpha * amplitude) / a0;
    c.b1 = -2.0 * std::cos(w0) / a0;
    c.b2 = (1.0 - alpha * amplitude) / a0;
    c.a1 = c.b1;
    c.a2 = (1.0 - alpha / amplitude) / a0;
    c.identity = false;
    return c;
}

ParamEqSettings ParamEq::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

bool ParamEq::SetSettings(const ParamEqSettings& settings) {
    if (!settings.Valid()) return false;
    std::lock_guard lock(mutex_);
    settings_ = settings;
    stale_ = true;
    return true;
}

void ParamEq::Refresh(uint32_t rate) {
    if (!stale_ && rate == rate_) return;
    bool wasIdentity = coefficients_.identity;
    coefficients_ = PeakingCoefficients(settings_, rate);
    rate_ = rate;
    stale_ = false;
    // Process skips the filter while it is the identity, so the history is out of date by now.
    // Between two active settings it is kept, and the output runs on without a restart.
    if (wasIdentity) states_.clear();
}

bool ParamEq::IsIdentity(uint32_t rate) {
    std::lock_guard lock(mutex_);
    Refresh(rate);
    return coefficients_.identity;
}

void ParamEq::Reset() {
    std::lock_guard lock(mutex_);
    states_.clear();
}

namespace {

// Direct form I: only y1 feeds back, so the loop's dependency chain is one multiply and one
// subtraction a sample; the channels of a frame run side by side.
template <uint32_t Channels>
void Filter(float* samples, size_t frames, const float* k, BiquadState* state) {
    const float b0 = k[0], b1 = k[1], b2 = k[2], a1 = k[3], a2 = k[4];
    float x1[Channels], x2[Channels], y1[Channels], y2[Channels];
    for (uint32_t ch = 0; ch < Channels; ++ch) {
        x1[ch] = state[ch].x1;
        x2[ch] = state[ch].x2;
        y1[ch] = state[ch].y1;
        y2[ch] = state[ch].y2;
    }
    for (size_t i = 0; i < frames; ++i) {
        for (uint32_t ch = 0; ch < Channels; ++ch) {
            float x = samples[i * Channels + ch];
            float ahead = b0 * x + b1 * x1[ch] + b2 * x2[ch] - a2 * y2[ch];
            float y = ahead - a1 * y1[ch];
            // Each older value must move before the newer one overwrites it.
            x2[ch] = x1[ch];
            x1[ch] = x;
            y2[ch] = y1[ch];
            y1[ch] = y;
            samples[i * Channels + ch] = y;
        }
    }
    // The history goes back to the caller's state so that the next block continues where this one
    // ended.
    for (uint32_t ch = 0; ch < Channels; ++ch) state[ch] = BiquadState{x1[ch], x2[ch], y1[ch], y2[ch]};
}

}  // namespace

void ParamEq::Process(float* samples, size_t frames, uint32_t channels, uint32_t rate) {
    std::lock_guard lock(mutex_);
    Refresh(rate);
    if (coefficients_.identity || channels == 0) return;
    // After Reset or a change of channel count, every channel starts again from a zero history.
    if (states_.size() != channels) states_.assign(channels, BiquadState{});
    const float k[5] = {float(coefficients_.b0), float(coefficients_.b1), float(coefficients_.b2), float(coefficients_.a1),
                        float(coefficients_.a2)};
    BiquadState* state = states_.data();
    if (channels == 2) return Filter<2>(samples, frames, k, state);
    if (channels == 1) return Filter<1>(samples, frames, k, state);
    // Wider sources are not made by the decoders; filter them one channel at a time.
    std::vector<float> lane(frames);
    for (uint32_t ch = 0; ch < channels; ++ch) {
        for (size_t i = 0; i < frames; ++i) lane[i] = samples[i * channels + ch];
        Filter<1>(lane.data(), frames, k, state + ch);
        for (size_t i = 0; i < frames; ++i) samples[i * channels + ch] = lane[i];
    }
}

}  // namespace audio
