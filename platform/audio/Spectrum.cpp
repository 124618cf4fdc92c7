/*
 * Measures how strong each frequency is in a run of samples, using FFTW. The constructor allocates
 * the buffers, plans the transform for them and fills in the window; Magnitudes then reuses all of
 * it. As those buffers are shared between calls, one analyzer serves one call at a time.
 */
#include "platform/audio/Spectrum.h"

#include <cmath>
#include <complex>
#include <fftw3.h>
#include <mutex>
#include <numbers>
#include <vector>

namespace audio {
namespace {

// FFTW's planner is not thread-safe; executing a plan is.
std::mutex& PlannerMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

struct SpectrumAnalyzer::Plan {
    float* input = nullptr;
    fftwf_complex* output = nullptr;
    fftwf_plan plan = nullptr;
    std::vector<float> window;
};

SpectrumAnalyzer::SpectrumAnalyzer(size_t size) : size_(size), plan_(std::make_unique<Plan>()) {
    std::lock_guard lock(PlannerMutex());
    plan_->input = fftwf_alloc_real(size);
    plan_->output = fftwf_alloc_complex(size / 2 + 1);
    plan_->plan = fftwf_plan_dft_r2c_1d(int(size), plan_->input, plan_->output, FFTW_ESTIMATE);
    plan_->window.resize(size);
    // Dividing by size makes the window periodic: with 1024 samples it is 0 at index 0 and 1 at
    // index 512.
    for (size_t i = 0; i < size; ++i)
        plan_->window[i] = float(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(size)));
}

SpectrumAnalyzer::~SpectrumAnalyzer() {
    std::lock_guard lock(PlannerMutex());
    // The plan refers to both buffers, so it goes first.
    fftwf_destroy_plan(plan_->plan);
    fftwf_free(plan_->output);
    fftwf_free(plan_->input);
}

void SpectrumAnalyzer::Magnitudes(const float* samples, float* magnitudes) {
    for (size_t i = 0; i < size_; ++i) plan_->input[i] = samples[i] * plan_->window[i];
    fftwf_execute(plan_->plan);
    // The Hann window halves a sine's amplitude: a full-scale sine gives size / 4 before scaling.
    const float scale = 2.0f / float(size_);
    // The transform yields size / 2 + 1 bins; the last, at half the sample rate, is left out.
    for (size_t i = 0; i < size_ / 2; ++i)
        magnitudes[i] = std::hypot(plan_->output[i][0], plan_->output[i][1]) * scale;
}

}  // namespace audio
