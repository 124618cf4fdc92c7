#pragma once
// The BASS engine's spectrum renderer: 129 columns of FFT magnitudes drawn as lines or bars with
// falling peaks into a back buffer, which is copied to the target canvas in one piece.
#include <array>
#include <cstdint>

#include "platform/vcl/Graphics.h"

class TCanvas;

class TSpectrum {
public:
    static constexpr int kColumns = 129;
    static constexpr int kMagnitudes = 513;

    TSpectrum(int Width, int Height);

    // Magnitudes: kMagnitudes values; columns start X pixels from the left, Y below the bottom.
    void Draw(TCanvas* DC, const float* Magnitudes, int X, int Y);

    TColor BackColor = clBlack;
    int MaxLevel = 100;
    TColor BarColor = clWhite;
    TColor PeakColor = clYellow;
    int DrawMode = 0;  // 0 lines, 1 bars
    int Step = 1;      // bins between columns
    bool ClearBackground = true;
    int PeakFall = 1;
    int BarFall = 3;
    int BarWidth = 5;
    bool ShowPeaks = true;
    std::array<int, kColumns> PeakLevels{};
    std::array<int, kColumns> BarLevels{};

    const TBitmap& BackBuffer() const { return Buffer; }

private:
    void UpdateLevels(int column, int level);
    void DrawLine(TCanvas& canvas, int column, int X, int bottom);
    void DrawBar(TCanvas& canvas, int column, int X, int bottom);

    TBitmap Buffer;
    std::array<float, kMagnitudes> Data{};
};
