// The main window's playlist tabs: a press on the tab image chooses PL1, CD or PL2 by its
// thirds, the active playlist goes into its slot and the chosen slot becomes active; the CD
// slot is built from the disc first.
#include "windows/MainTabs.h"

#include "windows/Configuration.h"
#include "windows/Main.h"
#include "windows/PlaylistTabs.h"
#include "windows/PluginInstall.h"
#include "windows/Sorvek_Preferences.h"

namespace {

// The disc as the engine front reports it.
class TEngineCd : public TCdSource {
public:
    explicit TEngineCd(TMasterEngine& engine) : engine_(engine) {}
    std::string GetCDID() override { return engine_.GetCDID(); }
    int32_t GetCDTrackCount() override { return engine_.GetCDTrackCount(); }
    int32_t GetCDTrackLength(int32_t track) override { return engine_.GetCDTrackLength(track); }
    void Stop() override { engine_.Stop(); }

private:
    TMasterEngine& engine_;
};

}  // namespace

void TForm1::BindTabEvents() {
    Img2Pl1->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Img2Pl1MouseDown(s, b, sh, x, y); };
    Img2CD->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Img2CDMouseDown(s, b, sh, x, y); };
    Img2PL2->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { Img2PL2MouseDown(s, b, sh, x, y); };
}

void TForm1::Img2Pl1MouseDown(TObject*, TMouseButton, TShiftState, int X, int) { SwitchTab(TabOfPress(Img2Pl1->Width(), X)); }
void TForm1::Img2CDMouseDown(TObject*, TMouseButton, TShiftState, int X, int) { SwitchTab(TabOfPress(Img2CD->Width(), X)); }
void TForm1::Img2PL2MouseDown(TObject*, TMouseButton, TShiftState, int X, int) { SwitchTab(TabOfPress(Img2PL2->Width(), X)); }

void TForm1::SwitchTab(TPlaylistTab Name) {
    const TPlaylistTab old = VisibleTab();
    Img2Pl1->SetVisible(Name == TPlaylistTab::PL1);
    Img2CD->SetVisible(Name == TPlaylistTab::CD);
    Img2PL2->SetVisible(Name == TPlaylistTab::PL2);
    const bool rebuilt = Name == TPlaylistTab::CD && PrepareCdSlot(true);
    if (old != Name) SwitchSlots(Model.Slot(old), Model.Slot(Name));
    else if (rebuilt) LoadSlot(Model, *this, Model.Slot(Name));  // the active playlist follows its rebuilt slot
}

void TForm1::SwitchSlots(TPlayMasiv& SaveTo, const TPlayMasiv& LoadFrom) { ::SwitchSlots(Model, *this, SaveTo, LoadFrom); }

bool PrepareCdSlot(bool Build) {
    if (!Form1 || !Form1->Img2CD->Visible()) return false;
    if (SorvekPreferences && SorvekPreferences->En_Apollo->Checked()) {
        TPlayerBus bus;
        const TPluginInstall install = InstallPlayerPlugin(SorvekPreferences->gPath_Apollo->Text(), AppDir, bus);
        // Either way the player was started again, hidden: it ends with this program.
        if (install == TPluginInstall::Installed || install == TPluginInstall::CopyFailed)
            Engine->AdoptExternalPlayer();
    }
    if (!Build) return false;
    TEngineCd cd(*Engine);
    if (!BuildCdList(Form1->Model.Slot(TPlaylistTab::CD), cd, CdRoot, LastCdId)) return false;
    Form1->Model.NoteSlotChanged(TPlaylistTab::CD);
    return true;
}
