/*
 * Turns FFT magnitudes into levels and paints them, or an invitation while disabled. Draw runs the
 * whole frame: it clears Buffer, has FoldSpectrum refill FLevels from SpectrumSource, lets
 * DrawSmooth or DrawBlocks copy strips of Gradient, and puts Buffer onto the control. Gradient is
 * painted once, in the constructor, and only read afterwards.
 */
#include "engines/spectrum.h"

#include <QImage>
#include <algorithm>
#include <cmath>

#include "platform/fmod/Fmod.h"
#include "platform/vcl/Canvas.h"

namespace {

constexpr int kDefaultWidth = 248;
constexpr int kGradientWidth = 4;
// 512 / 128 = 4 neighbouring bins for each level.
constexpr int kBinsPerLevel = FSOUND_SPECTRUM_SIZE / TMiniSpectrum::kLevels;
constexpr int kBlockLevels = 4;
const char* const kInvitation = "Click for spectrum";

// Row r of the gradient: red with more green further down, yellow at the bottom.
TColor GradientColor(int row) {
    if (row == TMiniSpectrum::kGradientHeight - 1) return RGB(239, 255, 0);
    // Row 0 has green 16; row 15 would reach 256, which would wrap to 0 in a byte without the
    // limit.
    return RGB(255, uint8_t(std::min(16 * (row + 1), 255)), 0);
}

// The top row of a level's column.
int TopRow(float level, int height) { return height - int(std::trunc(level * float(height))); }

}  // namespace

TMiniSpectrum::TMiniSpectrum(TWinControl* AOwner)
    : TGraphicControl(AOwner), Buffer(kDefaultWidth, kGradientHeight), Gradient(kGradientWidth, kGradientHeight) {
    SpectrumSource = [] { return FSOUND_DSP_GetSpectrum(); };
    TCanvas& gradient = Gradient.Canvas();
    for (int row = 0; row < kGradientHeight; ++row) {
        gradient.Brush.Color = GradientColor(row);
        gradient.FillRect(Rect(0, row, kGradientWidth - 1, row + 1));
    }
    // The last of the four columns stays black, so a block shows three coloured columns and a gap
    // of one.
    gradient.Brush.Color = clBlack;
    gradient.FillRect(Rect(kGradientWidth - 1, 0, kGradientWidth, kGradientHeight));
    SetColor(clBlack);
    SetBounds(Left(), Top(), kDefaultWidth, kGradientHeight);
    SetEnabled(false);
}

TMiniSpectrum::~TMiniSpectrum() = default;

void TMiniSpectrum::SetStyle(TSpectrumStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    FLevels.fill(0.0f);
}

void TMiniSpectrum::EnabledChanged() { FSOUND_DSP_SetActive(FSOUND_DSP_GetFFTUnit(), Enabled() ? -1 : 0); }

void TMiniSpectrum::Paint() { Draw(); }

void TMiniSpectrum::Resize() { Buffer.SetSize(Width(), Height()); }

void TMiniSpectrum::Draw() {
    // A control that was never shown has had no resize yet.
    Buffer.SetSize(Width(), Height());
    TCanvas& canvas = Buffer.Canvas();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(Rect(0, 0, Buffer.Width(), Buffer.Height()));
    if (Enabled()) {
        FoldSpectrum(SpectrumSource ? SpectrumSource() : nullptr);
        // One level takes one pixel column, so a narrower control drops the highest levels, and a
        // 248 pixel one leaves its right part empty.
        const int columns = std::min(Buffer.Width(), kLevels);
        if (FStyle == ssSmooth) DrawSmooth(columns);
        else DrawBlocks(columns);
    } else {
        DrawInvitation();
    }
    Canvas().Draw(0, 0, Buffer);
}

void TMiniSpectrum::FoldSpectrum(const float* Magnitudes) {
    for (int i = 0; i < kLevels; ++i) {
        float level = 0.0f;
        if (Magnitudes) {
            // Level 2 covers bins 8 to 11. Taking the largest keeps a narrow peak visible: 0.03 x
            // 10 gives level 0.3.
            const float* bins = Magnitudes + i * kBinsPerLevel;
            level = *std::max_element(bins, bins + kBinsPerLevel) * Scale;
        }
        // What is no number shows nothing.
        FLevels[size_t(i)] = level > 1.0f ? 1.0f : level > 0.0f ? level : 0.0f;
    }
}

void TMiniSpectrum::CopyGradient(int x, int y, int width) {
    const QImage& gradient = Gradient.Image();
    TCanvas& canvas = Buffer.Canvas();
    // Released first because the rows below are written straight into the image's memory, not
    // through the canvas.
    canvas.Release();
    QImage& target = *canvas.Target();
    const int height = target.height();
    // Cuts the strip at the right edge: a block at x = 127 in a buffer 128 wide keeps 1 of its 4
    // columns.
    width = std::min(width, target.width() - x);
    if (width <= 0) return;
    // The gradient spans the control's height (row for row at 17 pixels).
    for (int row = std::max(y, 0); row < height; ++row) {
        // At height 34, row 20 takes gradient row 20 x 17 / 34 = 10. The cast needs both images to
        // hold 32-bit pixels.
        const auto* from = reinterpret_cast<const QRgb*>(gradient.constScanLine(row * kGradientHeight / height));
        std::copy_n(from, width, reinterpret_cast<QRgb*>(target.scanLine(row)) + x);
    }
}

void TMiniSpectrum::DrawSmooth(int columns) {
    for (int i = 0; i < columns; ++i)
        if (FLevels[size_t(i)] > 0.0f) CopyGradient(i, TopRow(FLevels[size_t(i)], Buffer.Height()), 1);
}

// Each group of four levels shows its largest as a block drawn from the group's last column on.
void TMiniSpectrum::DrawBlocks(int columns) {
    float largest = 0.0f;
    for (int i = 0; i < columns; ++i) {
        largest = std::max(largest, FLevels[size_t(i)]);
        // The first block is drawn at i = 3 and covers columns 3 to 6. A last group cut short is
        // not drawn: with 126 columns the final block starts at 123.
        if (i % kBlockLevels != kBlockLevels - 1) continue;
        // Level 0.5 at height 17 gives top row 17 - 8 = 9, so rows 9 to 16 are filled.
        if (largest > 0.0f) CopyGradient(i, TopRow(largest, Buffer.Height()), kGradientWidth);
        largest = 0.0f;
    }
}

void TMiniSpectrum::DrawInvitation() {
    TCanvas& canvas = Buffer.Canvas();
    canvas.Font.Assign(Font());
    canvas.Font.SetColor(clWhite);
    canvas.Brush.Style = bsClear;
    constexpr unsigned flags = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
    TRect area = Rect(0, 0, Buffer.Width(), Buffer.Height());
    // A copy, because DT_CALCRECT changes the rectangle it is given and the full area is still
    // needed.
    TRect measured = area;
    const int textHeight = canvas.DrawText(kInvitation, measured, flags | DT_CALCRECT);
    // DrawText centres vertically only for single lines, so the top is moved by hand: text 13 high
    // in 17 rows starts at row 2.
    area.Top += (area.Height() - textHeight) / 2;
    canvas.DrawText(kInvitation, area, flags);
}
