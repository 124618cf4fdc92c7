#pragma once
// The equalizer window: 16 band sliders, a 17th slider that moves but sets nothing, the on/off
// and preset buttons. The gains live in EqValues; the window keeps none of its own.
#include <array>

#include "controls/MegaImage.h"
#include "controls/ZBKScrollerVr.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

inline constexpr int kEqBands = 16;
inline constexpr int kEqSliders = 17;  // the 16 bands and the idle slider

class TEqualizer : public TForm {
public:
    TEqualizer();
    ~TEqualizer() override;

    TImage* ImgFonEq;
    TMegaImage *ImgPreset, *ImgEnabled, *ImgClose;
    // Slider k (1..17) is ZBKScrollerVr<k>, in entry k - 1.
    std::array<TZBKScrollerVr*, kEqSliders> Sliders{};

    // A user's move of band slider k (1..16): its gain into EqValues and the BASS engine.
    void ZBKScrollerVrChange(int k, TObject* Sender, int ScrollPos);
    void ImgEnabledClick(TObject* Sender);
    // Centres the band sliders and sets every gain to 0.
    void ImgPresetClick(TObject* Sender);
    void ImgCloseClick(TObject* Sender);
    // A press on the background moves the window.
    void ImgFonEqMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

protected:
    void DoCreate() override;
};

extern TEqualizer* Equalizer;
