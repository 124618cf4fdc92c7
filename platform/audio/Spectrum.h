#pragma once
// FFT magnitudes for the analysers: a Hann window over size samples, size / 2 magnitudes, scaled
// so that a full-scale sine gives about 0.5 in its bin.
#include <cstddef>
#include <memory>

namespace audio {

class SpectrumAnalyzer {
public:
    explicit SpectrumAnalyzer(size_t size);
    ~SpectrumAnalyzer();
    SpectrumAnalyzer(const SpectrumAnalyzer&) = delete;
    SpectrumAnalyzer& operator=(const SpectrumAnalyzer&) = delete;

    size_t Size() const { return size_; }
    // samples: Size() mono samples; magnitudes: Size() / 2 values, bin 0 (the mean) first.
    void Magnitudes(const float* samples, float* magnitudes);

private:
    struct Plan;
    size_t size_;
    std::unique_ptr<Plan> plan_;
};

}  // namespace audio
