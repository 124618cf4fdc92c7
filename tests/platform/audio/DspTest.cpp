/*
 * Checks the equalizer's filter and the spectrum analyzer against values worked out from theory.
 * The filter is tested twice: its coefficients through their computed frequency response, then the
 * running effect on a real sine, which also brings in the state kept between blocks. The analyzer
 * gets sines placed on or between its bins, so that the place and height of the peak are known
 * beforehand.
 */
#include "platform/audio/ParamEq.h"
#include "platform/audio/Spectrum.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

using namespace audio;

namespace {

// Evaluates the filter's transfer function on the unit circle. Here z stands for one sample of
// delay, hence the negative angle, and the leading 1.0 of the denominator means the coefficients
// must already be divided by a0.
double ResponseDb(const BiquadCoefficients& c, double frequency, double rate) {
    std::complex<double> z = std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
    std::complex<double> h = (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 + c.a1 * z + c.a2 * z * z);
    return 20.0 * std::log10(std::abs(h));
}

TEST(ParamEq, PeaksAtItsCentreWithItsGain) {
    for (double gain : {6.0, -15.0, 15.0}) {
        auto c = PeakingCoefficients(ParamEqSettings{560, 10, float(gain)}, 44100);
        EXPECT_NEAR(ResponseDb(c, 560, 44100), gain, 1e-6);
        // Ten semitones wide: five semitones either side the gain is halved in dB.
        EXPECT_NEAR(ResponseDb(c, 560 * std::pow(2.0, 5.0 / 12), 44100), gain / 2, 0.05 * std::fabs(gain));
        // Far from the centre the filter has to leave the signal alone, whatever its gain.
        EXPECT_NEAR(ResponseDb(c, 20, 44100), 0.0, 0.2);
        EXPECT_NEAR(ResponseDb(c, 15000, 44100), 0.0, 0.2);
    }
}

TEST(ParamEq, ZeroGainAndCentresBeyondNyquistAreTheIdentity) {
    EXPECT_TRUE(PeakingCoefficients(ParamEqSettings{560, 10, 0}, 44100).identity);
    // At 22050 Hz nothing above 11025 Hz can exist, so a centre of 16000 Hz yields no filter,
    // although the setting itself is within range.
    EXPECT_TRUE(PeakingCoefficients(ParamEqSettings{16000, 10, 6}, 22050).identity);
    ParamEq eq;
    ASSERT_TRUE(eq.SetSettings(ParamEqSettings{560, 10, 0}));
    std::vector<float> samples = {0.5f, -0.25f, 0.125f, 0.0f};
    std::vector<float> before = samples;
    eq.Process(samples.data(), 2, 2, 44100);
    EXPECT_EQ(samples, before);
}

TEST(ParamEq, RefusesValuesOutsideTheirRanges) {
    ParamEq eq;
    // The refused values lie just outside the limits, while 80 Hz, one semitone and -15 dB are
    // accepted as the limits themselves.
    EXPECT_FALSE(eq.SetSettings(ParamEqSettings{79, 10, 0}));
    EXPECT_FALSE(eq.SetSettings(ParamEqSettings{16001, 10, 0}));
    EXPECT_FALSE(eq.SetSettings(ParamEqSettings{560, 0.5f, 0}));
    EXPECT_FALSE(eq.SetSettings(ParamEqSettings{560, 37, 0}));
    EXPECT_FALSE(eq.SetSettings(ParamEqSettings{560, 10, 15.5f}));
    EXPECT_TRUE(eq.SetSettings(ParamEqSettings{80, 1, -15}));
    EXPECT_FLOAT_EQ(eq.Settings().centre, 80);
    EXPECT_FLOAT_EQ(eq.Settings().gain, -15);
}

TEST(ParamEq, AmplifiesASineOnEachChannel) {
    ParamEq eq;
    eq.SetSettings(ParamEqSettings{560, 10, 6});
    const size_t frames = 44100;
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        samples[2 * i] = 0.25f * float(std::sin(2 * std::numbers::pi * 560 * i / 44100.0));
        // The right channel is the left one inverted, so any mixing of the two channels' filter
        // states would change the measured levels.
        samples[2 * i + 1] = -samples[2 * i];
    }
    // In blocks, as the mixer hands them over: the state carries from block to block.
    for (size_t at = 0; at < frames; at += 441) eq.Process(samples.data() + at * 2, 441, 2, 44100);
    float peakLeft = 0, peakRight = 0;
    // The filter needs some time to settle, so the peaks are taken from the second half alone. A
    // gain of 6 dB lifts 0.25 to about 0.499.
    for (size_t i = frames / 2; i < frames; ++i) {
        peakLeft = std::max(peakLeft, std::fabs(samples[2 * i]));
        peakRight = std::max(peakRight, std::fabs(samples[2 * i + 1]));
    }
    EXPECT_NEAR(20 * std::log10(peakLeft / 0.25), 6.0, 0.05);
    EXPECT_NEAR(20 * std::log10(peakRight / 0.25), 6.0, 0.05);
}

TEST(Spectrum, FullScaleSinePeaksNearHalfInItsBin) {
    SpectrumAnalyzer analyzer(1024);
    for (double bin : {8.0, 100.0, 100.5}) {
        std::vector<float> samples(1024), magnitudes(512);
        // The bin number is also the number of cycles in the 1024 samples; 100.5 lies midway
        // between two bins, the worst case for the peak's height.
        for (size_t i = 0; i < 1024; ++i) samples[i] = float(std::sin(2 * std::numbers::pi * bin * i / 1024));
        analyzer.Magnitudes(samples.data(), magnitudes.data());
        size_t peak = size_t(std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin());
        EXPECT_NEAR(double(peak), bin, 0.5);
        // Between two bins the Hann window loses at most 1.5 dB.
        EXPECT_NEAR(magnitudes[peak], 0.5, bin == 100.5 ? 0.08 : 0.01);
        EXPECT_LT(magnitudes[size_t(bin) + 10], 0.01);
    }
}

TEST(Spectrum, SilenceGivesZeros) {
    SpectrumAnalyzer analyzer(1024);
    // The output starts at 1, so the zeros must have been written by the analyzer.
    std::vector<float> samples(1024, 0.0f), magnitudes(512, 1.0f);
    analyzer.Magnitudes(samples.data(), magnitudes.data());
    for (float m : magnitudes) EXPECT_EQ(m, 0.0f);
}

}  // namespace
