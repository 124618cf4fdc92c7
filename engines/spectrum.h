#pragma once
// The FMOD engine's analyser control: 128 levels folded from the FFT unit's 512 magnitudes, drawn
// as one-pixel columns or four-pixel blocks of a red-to-yellow gradient into a back buffer that
// is copied onto the control in one piece. Disabled, it asks to be clicked and the FFT unit rests.
// It lives without a parent until the main window places it on its spectrum panel, and is never
// a window of its own.
#include <array>
#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"

enum TSpectrumStyle { ssSmooth, ssBlock };

class TMiniSpectrum : public TGraphicControl {
public:
    static constexpr int kLevels = 128;
    static constexpr int kGradientHeight = 17;

    // Black, 248 x 17, disabled.
    explicit TMiniSpectrum(TWinControl* AOwner);
    ~TMiniSpectrum() override;

    TSpectrumStyle Style() const { return FStyle; }
    // A new style starts from empty levels.
    void SetStyle(TSpectrumStyle Value);
    // Draws the current spectrum into the back buffer and onto the control.
    void Draw();

    float Scale = 10.0f;  // level multiplier
    // Where the 512 magnitudes come from (null: none): the library's FFT unit unless replaced.
    std::function<const float*()> SpectrumSource;

    const std::array<float, kLevels>& Levels() const { return FLevels; }
    const TBitmap& BackBuffer() const { return Buffer; }
    const TBitmap& GradientBitmap() const { return Gradient; }

protected:
    void Paint() override;
    void Resize() override;
    // Switches the FFT unit with the control.
    void EnabledChanged() override;

private:
    void FoldSpectrum(const float* Magnitudes);
    // The gradient from row y on, width columns wide, into the back buffer's columns x onwards.
    void CopyGradient(int x, int y, int width);
    void DrawSmooth(int columns);
    void DrawBlocks(int columns);
    void DrawInvitation();

    TSpectrumStyle FStyle = ssSmooth;
    TBitmap Buffer;
    TBitmap Gradient;
    std::array<float, kLevels> FLevels{};
};
