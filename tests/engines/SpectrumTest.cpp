/*
 * Tests the spectrum renderer first alone, on hand-made magnitudes, and then through the BASS
 * engine and the master engine playing audio fixtures. Pictures are compared as text: a pixel
 * column becomes one letter per row, so an expected bar is a run of B below a run of dots. Bar and
 * peak levels live in the renderer and carry over from one Draw to the next, so the order and
 * number of frames decide each expected value. Engine tests start from a gray screen, where any
 * column still reading as question marks was not drawn on.
 */
#include "engines/spectrum_vis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/BassEngine.h"
#include "engines/MasterEngine.h"
#include "platform/vcl/Canvas.h"
#include "tests/engines/EngineFixture.h"

using namespace std::chrono_literals;

namespace {

// The column's pixels from the top row down, as letters: '.' background, 'B' bar, 'P' peak.
std::string Column(const TBitmap& bitmap, int x, TColor bar = clWhite, TColor peak = clYellow) {
    // Pixels are read from a copy, as the bitmap comes in as const.
    TBitmap copy(bitmap);
    std::string text;
    for (int y = 0; y < copy.Height(); ++y) {
        TColor c = copy.Canvas().Pixel(x, y);
        // Any fourth colour gives '?', which is how an untouched gray screen is told from a drawn
        // dark one.
        text += c == clBlack ? '.' : c == bar ? 'B' : c == peak ? 'P' : '?';
    }
    return text;
}

// The count must not be negative, since the cast would turn it into a huge length.
std::string Repeat(char c, int count) { return std::string(size_t(count), c); }

// A screen that shows whether anything was drawn on it.
TBitmap Screen(int width, int height) {
    // Gray is none of the colours Column names, so every undrawn pixel reads as '?'.
    TBitmap screen(width, height);
    screen.Canvas().Brush.Color = clGray;
    screen.Canvas().FillRect(Rect(0, 0, width, height));
    return screen;
}

// As the BASS engine sets its renderer up.
TSpectrum BassSpectrum(int width, int height) {
    // With three-pixel bars and a gap of one, column c covers x = 1 + 4c to 3 + 4c. A level L has
    // its top at row height + 1 - L, so the maximum of height - 2 leaves three dark rows above it.
    TSpectrum spectrum(width, height);
    spectrum.DrawMode = 1;
    spectrum.BarWidth = 3;
    spectrum.MaxLevel = height - 2;
    spectrum.BarFall = 2;
    spectrum.PeakFall = 1;
    return spectrum;
}

// Column c is fed from magnitude 5 + c; without arguments the result is a silent frame.
std::vector<float> Magnitudes(int column = -1, float value = 0) {
    std::vector<float> m(TSpectrum::kMagnitudes, 0.0f);
    if (column >= 0) m[size_t(5 + column)] = value;
    return m;
}

// The first frame sets the levels and the silent ones after it show the fall. Bar 38 starts at row
// 51 - 38 = 13 with peak 39 just above it at row 12; one frame later bar 36 starts at row 15 and
// peak 38 sits at row 13, with one dark row between.
TEST(Spectrum, BarsFallTwoPixelsAndPeaksOneAFrame) {
    TSpectrum spectrum = BassSpectrum(100, 50);
    TBitmap screen(100, 50);
    // Level 40 in column 2, whose bar covers x = 9..11; y = 51 is the bar's bottom, below the bitmap.
    spectrum.Draw(&screen.Canvas(), Magnitudes(2, 0.08f).data(), 1, 1);
    EXPECT_EQ(spectrum.BarLevels[2], 40);
    EXPECT_EQ(Column(screen, 9), Repeat('.', 11) + Repeat('B', 39));
    spectrum.Draw(&screen.Canvas(), Magnitudes().data(), 1, 1);
    EXPECT_EQ(spectrum.BarLevels[2], 38);
    EXPECT_EQ(spectrum.PeakLevels[2], 39);
    EXPECT_EQ(Column(screen, 10), Repeat('.', 12) + "P" + Repeat('B', 37));
    spectrum.Draw(&screen.Canvas(), Magnitudes().data(), 1, 1);
    EXPECT_EQ(Column(screen, 11), Repeat('.', 13) + "P." + Repeat('B', 35));
    // The gap column between two bars stays dark.
    EXPECT_EQ(Column(screen, 12), Repeat('.', 50));
    // From bar 36 and peak 38 the falls take 18 and 38 frames, so 40 reach the bottom and also
    // show that levels stop at 0.
    for (int frame = 0; frame < 40; ++frame) spectrum.Draw(&screen.Canvas(), Magnitudes().data(), 1, 1);
    EXPECT_EQ(spectrum.BarLevels[2], 0);
    EXPECT_EQ(spectrum.PeakLevels[2], 0);
    EXPECT_EQ(Column(screen, 9), Repeat('.', 50));
}

TEST(Spectrum, LevelsAreFiveHundredTimesTheMagnitudeUpToTheMaximum) {
    TSpectrum spectrum = BassSpectrum(40, 30);
    std::vector<float> m = Magnitudes();
    m[5] = 0.25f;   // 125, limited to 28
    m[6] = -0.03f;  // 15: the absolute value
    m[7] = 0.0199f; // 9.95 truncates to 9
    m[4] = 1.0f;    // below the first bin used
    // Without a canvas the levels and the back buffer are still brought up to date, and the checks
    // below read those.
    spectrum.Draw(nullptr, m.data(), 1, 1);
    EXPECT_EQ(spectrum.BarLevels[0], 28);
    EXPECT_EQ(spectrum.BarLevels[1], 15);
    EXPECT_EQ(spectrum.BarLevels[2], 9);
    EXPECT_EQ(spectrum.BarLevels[3], 0);
    TBitmap copy(spectrum.BackBuffer());
    EXPECT_EQ(Column(copy, 1), "..." + Repeat('B', 27));
    EXPECT_EQ(Column(copy, 5), Repeat('.', 16) + Repeat('B', 14));
}

TEST(Spectrum, BarsStepByTheirWidthAndAGapAndRunOffTheRightEdge) {
    TSpectrum spectrum = BassSpectrum(20, 10);
    std::vector<float> m(TSpectrum::kMagnitudes, 0.02f);  // level 10, limited to 8
    TBitmap screen(20, 10);
    spectrum.Draw(&screen.Canvas(), m.data(), 1, 1);
    std::string row;
    // Index 9 is the bottom row of a 10-pixel bitmap, where any bar of level 2 or more shows.
    for (int x = 0; x < 20; ++x) row += Column(screen, x)[9];
    // Bars start at x = 1, 5, 9, 13 and 17; the fifth ends exactly at the last pixel, 19.
    EXPECT_EQ(row, ".BBB.BBB.BBB.BBB.BBB");
    // Every column keeps its levels, drawn or not.
    EXPECT_EQ(spectrum.BarLevels[128], 8);
}

TEST(Spectrum, LinesModeDrawsOnePixelColumnsWithPeakDots) {
    // In this mode column c is the single pixel column x = c + 1, so column 3 is read at x = 4.
    TSpectrum spectrum(140, 20);  // the renderer's own defaults: lines, bar fall 3, peak fall 1
    spectrum.MaxLevel = 18;
    TBitmap screen(140, 20);
    spectrum.Draw(&screen.Canvas(), Magnitudes(3, 0.02f).data(), 1, 1);
    // Level 0.02 * 500 = 10 has its top at row 21 - 10 = 11. The line leaves that row out and the
    // peak dot, in the same colour here, fills it.
    EXPECT_EQ(Column(screen, 4), Repeat('.', 11) + Repeat('B', 9));
    spectrum.Draw(&screen.Canvas(), Magnitudes().data(), 1, 1);
    // The bar falls 3 to 7 (its line leaves out its top end), the peak dot 1 to 9.
    EXPECT_EQ(Column(screen, 4), Repeat('.', 12) + "B.." + Repeat('B', 5));
    EXPECT_EQ(Column(screen, 3), Repeat('.', 20));
}

TEST(Spectrum, OtherModesDrawOnlyTheBackground) {
    TSpectrum spectrum(30, 10);
    spectrum.DrawMode = 2;
    spectrum.BackColor = clNavy;
    spectrum.Draw(nullptr, Magnitudes(0, 0.5f).data(), 1, 1);
    TBitmap copy(spectrum.BackBuffer());
    // x = 2 would lie inside column 0's bar if three-pixel bars were drawn.
    for (int x : {0, 2, 29}) EXPECT_EQ(copy.Canvas().Pixel(x, 5), clNavy);
}

class EngineSpectrumTest : public EngineTest {};

// Goes through the states in turn: not yet playing, playing, paused, and playing again with the
// spectrum off. Only the second may change the screen.
TEST_F(EngineSpectrumTest, BassDrawsTheHeardSpectrumOnlyWhilePlaying) {
    TBass bass(kNoWindow);
    bass.SpectrumOn(300, 40);
    ASSERT_NE(bass.SpectrumRenderer(), nullptr);
    EXPECT_EQ(bass.SpectrumRenderer()->MaxLevel, 38);
    TBitmap screen = Screen(300, 40);
    bass.DrawSpectrum(&screen.Canvas());
    EXPECT_EQ(Column(screen, 73), Repeat('?', 40));
    bass.Play(CopyAs("tone1k.wav", "tone.mp3"), 0, false);
    Advance(100ms);
    bass.DrawSpectrum(&screen.Canvas());
    // 1 kHz lies in bin 23 of 1024 at 44.1 kHz: column 18, whose bar starts at x = 73.
    EXPECT_EQ(Column(screen, 73), "..." + Repeat('B', 37));
    EXPECT_EQ(Column(screen, 20), Repeat('.', 40));
    // x = 150 belongs to column 37, fed from bin 42 at about 1.8 kHz, well away from the tone.
    EXPECT_EQ(Column(screen, 150), Repeat('.', 40));
    screen.SaveToFile((testsupport::BinaryDir() / "spectrum-bass.png").string());
    // Paused: the picture stays as it was.
    bass.Pause();
    TBitmap untouched = Screen(300, 40);
    bass.DrawSpectrum(&untouched.Canvas());
    EXPECT_EQ(Column(untouched, 73), Repeat('?', 40));
    bass.SpectrumOff();
    EXPECT_EQ(bass.SpectrumRenderer(), nullptr);
    // Playing again rules out the pause as the reason that nothing is drawn.
    bass.Resume();
    bass.DrawSpectrum(&untouched.Canvas());
    EXPECT_EQ(Column(untouched, 73), Repeat('?', 40));
}

TEST_F(EngineSpectrumTest, NoiseLightsTheBarsAndLeavesPeaksAboveThem) {
    TBass bass(kNoWindow);
    // 516 pixels are just enough for column 128, whose bar covers x = 513 to 515.
    bass.SpectrumOn(516, 40);
    TBitmap screen(516, 40);
    bass.Play(testsupport::AudioFixture("pink.mp3").string(), 0, false);
    int peaksAbove = 0;
    // Forty frames of 25 ms make one second of noise. A peak stands above its bar whenever the bar
    // has dropped faster, and the sum counts each such column in each frame.
    for (int frame = 0; frame < 40; ++frame) {
        Advance(25ms);
        bass.DrawSpectrum(&screen.Canvas());
        const TSpectrum& spectrum = *bass.SpectrumRenderer();
        for (int column = 0; column < TSpectrum::kColumns; ++column)
            peaksAbove += spectrum.PeakLevels[column] > spectrum.BarLevels[column];
    }
    EXPECT_GT(peaksAbove, 100);
    int lit = 0;
    // Row 38 of 40 is reached from level 3 upwards, since 41 - 3 = 38.
    for (int column = 0; column < TSpectrum::kColumns; ++column) lit += Column(screen, 1 + 4 * column)[38] == 'B';
    EXPECT_GT(lit, 10);
    screen.SaveToFile((testsupport::BinaryDir() / "spectrum-noise.png").string());
}

TEST_F(EngineSpectrumTest, TheFrontDrawsOnlyWithBass) {
    TMasterEngine engine(kNoWindow);
    engine.SetEngine("APOLLO");
    // Turning the spectrum on under APOLLO does not carry over to BASS: after the switch the first
    // drawing leaves the screen gray.
    engine.SpectrumOn(300, 40);
    engine.SetEngine("BASS");
    engine.Play(CopyAs("tone1k.wav", "tone.mp3"), 0, false);
    Advance(100ms);
    TBitmap screen = Screen(300, 40);
    engine.DrawSpectrum(&screen.Canvas());
    EXPECT_EQ(Column(screen, 73), Repeat('?', 40));
    // Asked for again with BASS in place and given an output, the same tone now draws its full
    // bar.
    engine.SpectrumOn(300, 40);
    engine.SetSpectrumOutput(&screen.Canvas(), nullptr);
    engine.DrawSpectrum(&screen.Canvas());
    EXPECT_EQ(Column(screen, 73), "..." + Repeat('B', 37));
}

}  // namespace
