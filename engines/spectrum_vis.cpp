#include "engines/spectrum_vis.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/Canvas.h"

namespace {

constexpr int kFirstBin = 5;
constexpr float kLevelScale = 500.0f;

// A level that is not below the current one takes over at once; otherwise it falls by a step a
// frame. Never below 0.
int Follow(int current, int level, int fall) { return std::max(level >= current ? level : current - fall, 0); }

// |magnitude| x 500, truncated, at most the maximum (and 0 for what is no number).
int LevelOf(float magnitude, int maxLevel) {
    float scaled = std::fabs(magnitude) * kLevelScale;
    if (!(scaled >= 0)) return 0;
    return scaled >= float(maxLevel) ? maxLevel : int(scaled);
}

}  // namespace

TSpectrum::TSpectrum(int Width, int Height) : Buffer(Width, Height) {}

void TSpectrum::UpdateLevels(int column, int level) {
    PeakLevels[column] = Follow(PeakLevels[column], level, PeakFall);
    BarLevels[column] = Follow(BarLevels[column], level, BarFall);
}

void TSpectrum::DrawLine(TCanvas& canvas, int column, int X, int bottom) {
    int x = X + column;
    canvas.MoveTo(x, bottom);
    canvas.LineTo(x, bottom - BarLevels[column]);
    if (ShowPeaks) canvas.SetPixel(x, bottom - PeakLevels[column], BarColor);
}

void TSpectrum::DrawBar(TCanvas& canvas, int column, int X, int bottom) {
    int left = X + (BarWidth + 1) * column;
    if (ShowPeaks) {
        canvas.Pen.Color = PeakColor;
        canvas.MoveTo(left, bottom - PeakLevels[column]);
        canvas.LineTo(left + BarWidth, bottom - PeakLevels[column]);
    }
    // With pen and brush of one colour the filled rectangle is exactly its fill.
    canvas.Pen.Color = BarColor;
    canvas.Brush.Color = BarColor;
    canvas.FillRect(Rect(left, bottom - BarLevels[column], left + BarWidth, bottom));
}

void TSpectrum::Draw(TCanvas* DC, const float* Magnitudes, int X, int Y) {
    std::copy_n(Magnitudes, kMagnitudes, Data.begin());
    TCanvas& canvas = Buffer.Canvas();
    const int width = Buffer.Width(), bottom = Buffer.Height() + Y;
    if (ClearBackground) {
        canvas.Pen.Color = BackColor;
        canvas.Brush.Color = BackColor;
        canvas.Rectangle(0, 0, width, Buffer.Height());
    }
    canvas.Pen.Color = BarColor;
    for (int column = 0; column < kColumns; ++column) {
        int bin = kFirstBin + column * Step;
        UpdateLevels(column, bin < kMagnitudes ? LevelOf(Data[bin], MaxLevel) : 0);
        // Columns past the right edge would be cut off: their levels move on, nothing is drawn.
        if (DrawMode == 0 && X + column < width) DrawLine(canvas, column, X, bottom);
        if (DrawMode == 1 && X + (BarWidth + 1) * column < width) DrawBar(canvas, column, X, bottom);
    }
    if (DC) DC->Draw(0, 0, Buffer);
}
