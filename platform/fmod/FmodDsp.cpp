// The FFT unit.
#include "platform/audio/Spectrum.h"
#include "platform/fmod/Fmod.h"
#include "platform/fmod/FmodCalls.h"
#include "platform/fmod/FmodSound.h"

#include <array>

using fsound::NoteCall;

struct FSOUND_DSPUNIT {
    bool active = false;
};

namespace {

// 2 * 512 = 1024 samples go in for 512 magnitudes out.
constexpr size_t kFftFrames = 2 * FSOUND_SPECTRUM_SIZE;
// The audio core gives a full-scale sine about 0.5; this library's range is 0 to 1.
constexpr float kFullScale = 2.0f;

FSOUND_DSPUNIT fftUnit;

}  // namespace

FSOUND_DSPUNIT* FSOUND_DSP_GetFFTUnit() {
    NoteCall(__func__);
    return &fftUnit;
}

signed char FSOUND_DSP_SetActive(FSOUND_DSPUNIT* unit, signed char active) {
    NoteCall(__func__, unit, active);
    // There is one unit, known by its address; null or any other pointer is refused.
    if (unit != &fftUnit) return 0;
    unit->active = active != 0;
    return 1;
}

float* FSOUND_DSP_GetSpectrum() {
    NoteCall(__func__);
    if (!fftUnit.active) return nullptr;
    static audio::SpectrumAnalyzer analyzer(kFftFrames);
    // Static because the caller gets a pointer into it; the next call overwrites the values.
    static std::array<float, FSOUND_SPECTRUM_SIZE> spectrum;
    std::array<float, kFftFrames> mix;
    // 1024 is below RecentSoundMix's limit of 4096, so the whole array is filled, with zeros when
    // nothing plays.
    fsound::RecentSoundMix(mix.data(), mix.size());
    analyzer.Magnitudes(mix.data(), spectrum.data());
    for (float& magnitude : spectrum) magnitude *= kFullScale;
    return spectrum.data();
}
