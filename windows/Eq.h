#pragma once
// The equalizer window: 16 band sliders, the preamp slider, the on/off and preset buttons.
#include <array>

#include "controls/MegaImage.h"
#include "controls/ZBKScrollerVr.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

inline constexpr int kEqSliders = 17;  // 16 bands and the preamp slider

class TEqualizer : public TForm {
public:
    TEqualizer();
    ~TEqualizer() override;

    TImage* ImgFonEq;
    TMegaImage *ImgPreset, *ImgEnabled, *ImgClose;
    // Slider k (1..17) is ZBKScrollerVr<k>, in entry k - 1.
    std::array<TZBKScrollerVr*, kEqSliders> Sliders{};

protected:
    void DoCreate() override;
};

extern TEqualizer* Equalizer;
