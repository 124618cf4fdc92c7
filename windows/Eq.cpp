/*
 * Runs the equalizer window, where a slider move becomes a gain in dB that goes into EqValues and
 * on to the engine. The constructor places the controls and connects their handlers; DoCreate then
 * loads the skin and cuts the window to the background's outline. The on/off button asks the
 * engine for its state and keeps none here.
 */
#include "windows/Eq.h"

#include "windows/Configuration.h"
#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/SkinLoader.h"

TEqualizer* Equalizer = nullptr;

namespace {

constexpr int kCentre = 15;  // slider position p is the gain 15 - p dB
// Position 0 gives 15 dB, position 15 gives 0 dB and this last one gives -15 dB.
constexpr int kLastGain = 30;
constexpr int kOnSlot = 1, kOffSlot = 2;

}  // namespace

TEqualizer::TEqualizer() : TForm("TEqualizer") {
    SetName("Equalizer");
    MakeBorderless(*this, clBlack);
    SetCaption("Equalizer");
    SetBounds(0, 0, 367, 187);
    SetPosition(poMainFormCenter);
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
        SetUpVerticalBar(*slider, kLastGain, kCentre, k >= 16 ? 0 : 1);
        Sliders[size_t(k - 1)] = slider;
        // k is captured by value, because the handler runs long after the loop variable is gone.
        if (k <= kEqBands) slider->OnChange = [this, k](TObject* s, int p) { ZBKScrollerVrChange(k, s, p); };
    }
    ImgEnabled->OnClick = [this](TObject* s) { ImgEnabledClick(s); };
    ImgPreset->OnClick = [this](TObject* s) { ImgPresetClick(s); };
    ImgClose->OnClick = [this](TObject* s) { ImgCloseClick(s); };
    ImgFonEq->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ImgFonEqMouseDown(s, b, sh, x, y);
    };
}

TEqualizer::~TEqualizer() {
    if (Equalizer == this) Equalizer = nullptr;
}

void TEqualizer::DoCreate() {
    LoadEqSkin(*this, SkinFolderOf(AppDir));
    // The outline is taken from the background image's bounds, so ImgFonEq must have its final
    // place and size by now.
    SetRoundedRegion(*this, ImgFonEq->Left(), ImgFonEq->Top(), ImgFonEq->Left() + ImgFonEq->Width(),
                     ImgFonEq->Top() + ImgFonEq->Height());
    TForm::DoCreate();
}

// The gain reaches the BASS engine whatever engine plays, so it is heard once BASS is chosen.
void TEqualizer::ZBKScrollerVrChange(int k, TObject*, int ScrollPos) {
    // Slider 3 at position 10 stores 15 - 10 = 5 in EqValues[2] and sends 5 to band 3.
    EqValues[size_t(k - 1)] = kCentre - ScrollPos;
    Engine->SetBassEQBand(k, kCentre - ScrollPos);
}

void TEqualizer::ImgEnabledClick(TObject*) {
    // The state before the click, so the picture chosen next is that of the opposite state.
    const bool on = Engine->EQEnabled();
    ImgEnabled->NomPicRealVid = on ? kOffSlot : kOnSlot;
    ShowSlot(*ImgEnabled, ImgEnabled->NomPicRealVid);
    if (on) Engine->DisableEQ();
    else Engine->EnableEQ();
}

// The sliders, the stored gains and the engine's bands agree after it: all at 0 dB.
void TEqualizer::ImgPresetClick(TObject*) {
    Engine->ResetEQ();
    for (int k = 1; k <= kEqBands; ++k) {
        Sliders[size_t(k - 1)]->SetPosition(kCentre);
        // Gain and band are set here as well, so the result does not depend on SetPosition running
        // OnChange.
        EqValues[size_t(k - 1)] = 0;
        Engine->SetBassEQBand(k, 0);
    }
}

void TEqualizer::ImgCloseClick(TObject*) { Hide(); }

void TEqualizer::ImgFonEqMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The press has captured the mouse; Windows can take over the drag only once that is released.
    // The command then moves the window as if its title bar were held.
    ReleaseCapture();
    Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION);
}
