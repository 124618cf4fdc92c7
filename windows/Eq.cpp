/*
 * Builds the equalizer window in two stages. The constructor makes and places the controls and
 * fills Sliders, and DoCreate then loads the skin into them and cuts the window's shape. The skin
 * loader receives the whole form, so the controls must exist before it runs.
 */
#include "windows/Eq.h"

#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/SkinLoader.h"

TEqualizer* Equalizer = nullptr;

namespace {

// The centre of the range 0..30, with 15 steps on either side.
constexpr int kCentre = 15;
constexpr int kLastGain = 30;

}  // namespace

TEqualizer::TEqualizer() : TForm("TEqualizer") {
    SetName("Equalizer");
    MakeBorderless(*this, clBlack);
    SetCaption("Equalizer");
    SetBounds(0, 0, 367, 187);
    ImgFonEq = PlaceControl<TImage>(this, kEqLayout, "ImgFonEq");
    ImgFonEq->SetStretch(true);
    ImgPreset = PlaceControl<TMegaImage>(this, kEqLayout, "ImgPreset");
    ImgPreset->ChangePictures = true;
    ImgEnabled = PlaceControl<TMegaImage>(this, kEqLayout, "ImgEnabled");
    ImgClose = PlaceControl<TMegaImage>(this, kEqLayout, "ImgClose");
    ImgClose->ChangePictures = true;
    ImgClose->SetHint("Close");
    ImgClose->SetShowHint(true);
    for (int k = 1; k <= kEqSliders; ++k) {
        auto* slider = NamedControl<TZBKScrollerVr>(this, "ZBKScrollerVr" + std::to_string(k));
        slider->SetBounds(EqSliderLeft(k), kEqSliderTop, kEqSliderWidth, kEqSliderHeight);
        // The large step is 1 for sliders 1 to 15 and 0 for 16 and 17.
        SetUpVerticalBar(*slider, kLastGain, kCentre, k >= 16 ? 0 : 1);
        Sliders[size_t(k - 1)] = slider;
    }
}

TEqualizer::~TEqualizer() {
    // Cleared only if it still points to this form, so another instance stays reachable.
    if (Equalizer == this) Equalizer = nullptr;
}

void TEqualizer::DoCreate() {
    LoadEqSkin(*this, SkinFolderOf(AppDir));
    // The region follows the background image's bounds as they stand after the skin is loaded.
    SetRoundedRegion(*this, ImgFonEq->Left(), ImgFonEq->Top(), ImgFonEq->Left() + ImgFonEq->Width(),
                     ImgFonEq->Top() + ImgFonEq->Height());
    TForm::DoCreate();
}
