/*
 * Builds the small always-on-top player window and passes its buttons, bars and keys on to the
 * main window, which keeps the playlist, the volume and the seek flag. The constructor creates the
 * controls and then binds their events; DoCreate later sizes the window, loads the skin and cuts
 * the rounded shape. Values come back the other way: the main window writes positions, times and
 * the play look into these controls while MinFrm is set. The handlers use Form1 and Vantir
 * directly, so both windows must exist before a user can act here.
 */
#include "windows/MiniForm.h"

#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/SkinLoader.h"
#include "windows/Vintar.h"

// Null while there is no mini window; the main window tests it before it mirrors a value here.
TMinFrm* MinFrm = nullptr;

namespace {

constexpr int kDesignLeft = 177;
// In units of the volume bar, whose range is 0..1000, so ten presses cross the whole range.
constexpr int kVolumeKeyStep = 110;
// The list window opens under the time text, over the lower edge of this window.
constexpr int kListLeftOfText = 15;
constexpr int kListOverlap = 20;

template <class T>
T* Part(TMinFrm* form, std::string_view name) { return PlaceControl<T>(form, kMiniLayout, name); }

// The picture's name is the control's with a prefix: ImgLeft uses MiniImgLeft.
TImage* DesignImage(TMinFrm* form, std::string_view name) {
    return PlaceDesignImage(form, kMiniLayout, name, "Mini" + std::string(name));
}

TMegaImage* Button(TMinFrm* form, std::string_view name, const std::string& hint) {
    return PlaceButton(form, kMiniLayout, name, hint);
}

TZBKScrollerH* Bar(TMinFrm* form, std::string_view name, int max, TColor thumb) {
    TZBKScrollerH* bar = Part<TZBKScrollerH>(form, name);
    bar->SetMax(max);
    bar->SetThumbShowText(false);
    bar->SetColor(kMiniBackColor);
    bar->SetColorBand(kMiniBackColor);
    bar->SetColorThumb(thumb);
    return bar;
}

// A standard bar outside the window's shape; it takes no focus, so no key reaches it.
TScrollBar* HiddenBar(TMinFrm* form, std::string_view name, int max) {
    auto* bar = Part<TScrollBar>(form, name);
    bar->SetMax(max);
    bar->SetTabStop(false);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

bool PlaylistHasTracks() { return Form1->List().Count != 0; }

}  // namespace

TMinFrm::TMinFrm() : TForm("TMinFrm") {
    MakeBorderless(*this, clBlack);
    SetFormStyle(fsStayOnTop);
    KeyPreview = true;
    SetCaption("Sorvek");
    // A provisional size; DoCreate replaces it with one worked out from the background picture.
    SetBounds(kDesignLeft, 0, 701, 33);
    Imgfon = DesignImage(this, "Imgfon");
    Imgfon->SetStretch(true);
    ImgLeft = DesignImage(this, "ImgLeft");
    ImgRigth = DesignImage(this, "ImgRigth");
    Label3 = Part<TLabel>(this, "Label3");
    Label3->SetAutoSize(false);
    Label3->SetColor(kMiniBackColor);
    ImgPlayPause = Button(this, "ImgPlayPause", "Play/Pause (Win + Space)");
    ImgStop = Button(this, "ImgStop", "Stop");
    ImgPrew = Button(this, "ImgPrew", "Prev (Win + Left)");
    ImgNext = Button(this, "ImgNext", "Next (Win + Rigth)");
    StaticText1 = Part<TStaticText>(this, "StaticText1");
    StaticText1->SetAlignment(taCenter);
    StaticText1->SetColor(kMiniBackColor);
    StaticText1->Font().SetName("MS Sans Serif");
    StaticText1->Font().SetHeight(9);
    StaticText1->Font().SetColor(RGB(0xD2, 0xD2, 0xD2));
    StaticText1->SetCaption("0:00/0:00...0:00/0:00");
    ImgPls = Button(this, "ImgPls", "Show PlayList");
    // The maximum of 100 holds until a track starts; SetMaxOfSeekBars then puts the track's length
    // in seconds here.
    SCRLtimeMIN = Bar(this, "SCRLtimeMIN", 100, RGB(0x40, 0x40, 0x40));
    SCRLvolumeMIN = Bar(this, "SCRLvolumeMIN", 1000, clBlack);
    SCRLvolumeMIN->SetHint("Volume (Win + Up/Down)");
    SCRLvolumeMIN->SetShowHint(true);
    ImgTray = Button(this, "ImgTray", "Tray");
    ImgNormal = Button(this, "ImgNormal", "Normal Panel");
    ImgMinimize = Button(this, "ImgMinimize", "");
    ImgClose = Button(this, "ImgClose", "Close");
    SCRLtimeMIN1 = HiddenBar(this, "SCRLtimeMIN1", 100);
    SCRLvolumeMIN1 = HiddenBar(this, "SCRLvolumeMIN1", 771);
    KeepTopMostsRaised(*this);
    // Comes last: BindEvents follows the pointers of the controls made above, and setting up the
    // bars cannot reach a handler yet.
    BindEvents();
}

void TMinFrm::BindEvents() {
    // Turns a member function into an event handler that keeps this, so the handlers must not
    // outlive the form.
    auto bind = [this](void (TMinFrm::*handler)(TObject*)) { return [this, handler](TObject* s) { (this->*handler)(s); }; };
    ImgPlayPause->OnClick = bind(&TMinFrm::ImgPlayPauseClick);
    ImgStop->OnClick = bind(&TMinFrm::ImgStopClick);
    ImgPrew->OnClick = bind(&TMinFrm::ImgPrewClick);
    ImgNext->OnClick = bind(&TMinFrm::ImgNextClick);
    ImgPls->OnClick = bind(&TMinFrm::ImgPlsClick);
    ImgTray->OnClick = bind(&TMinFrm::ImgTrayClick);
    ImgNormal->OnClick = bind(&TMinFrm::ImgNormalClick);
    ImgClose->OnClick = bind(&TMinFrm::ImgCloseClick);
    for (TControl* hider : {static_cast<TControl*>(this), static_cast<TControl*>(Imgfon), static_cast<TControl*>(StaticText1)})
        hider->OnClick = bind(&TMinFrm::HideListClick);
    SCRLtimeMIN->OnChange = [this](TObject* s, int p) { SCRLtimeMINChange(s, p); };
    SCRLtimeMIN->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { SCRLtimeMINMouseUp(s, b, sh, x, y); };
    // The end buttons commit the seek at once, without waiting for the mouse release on the bar.
    SCRLtimeMIN->OnClickBtnLT = SCRLtimeMIN->OnClickBtnRD = [this](TObject*) { CommitSeek(); };
    SCRLtimeMIN->OnKeyDown = [this](TObject*, uint16_t&, TShiftState) {
        // Keys that did not move the bar leave the flag down, and then the engine is not touched.
        if (Form1->SeekDragging()) CommitSeek();
    };
    SCRLvolumeMIN->OnChange = [this](TObject* s, int p) { SCRLvolumeMINChange(s, p); };
    SCRLvolumeMIN1->OnScroll = [this](TObject* s, TScrollCode c, int& p) { SCRLvolumeMIN1Scroll(s, c, p); };
    OnKeyDown = [this](TObject* s, uint16_t& k, TShiftState sh) { FormKeyDown(s, k, sh); };
    // The window has no border, so these controls serve as its title bar for dragging. The
    // background picture gets its own handler below, because a press there also closes the list.
    const TMouseEvent move = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    for (TControl* handle : {static_cast<TControl*>(this), static_cast<TControl*>(ImgLeft), static_cast<TControl*>(ImgRigth),
                             static_cast<TControl*>(Label3), static_cast<TControl*>(StaticText1)})
        handle->OnMouseDown = move;
    Imgfon->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { ImgfonMouseDown(s, b, sh, x, y); };
}

TMinFrm::~TMinFrm() {
    // Another form may have taken the pointer; only the one it names clears it.
    if (MinFrm == this) MinFrm = nullptr;
}

void TMinFrm::DoCreate() {
    // The size leaves 50 to the right of the background picture and 20 below it, room that the
    // rounded region then cuts away.
    SetBounds(Left(), Top(), Imgfon->Left() + Imgfon->Width() + 50, Imgfon->Top() + Imgfon->Height() + 20);
    LoadMiniSkin(*this, SkinFolderOf(AppDir));
    SetTop(0);
    // The shape runs from the left end picture to the right one, measured after the skin is
    // loaded, so it follows the places they have by then.
    SetRoundedRegion(*this, ImgLeft->Left() + 1, ImgLeft->Top() + 1, ImgRigth->Left() + ImgRigth->Width(),
                     ImgRigth->Top() + ImgRigth->Height());
    // The main volume bar may have moved before this window existed, so its position is fetched
    // once here; later changes arrive through ApplyVolume.
    if (Form1) SCRLvolumeMIN->SetPosition(Form1->VolumeSKRL->Position());
    TForm::DoCreate();
}

// Needs no test for tracks: PlayCurrent stops at an empty list and PauseResume at Current 0.
void TMinFrm::ImgPlayPauseClick(TObject* Sender) { Form1->ImgPlayPauseClick(Sender); }

void TMinFrm::ImgStopClick(TObject*) {
    if (PlaylistHasTracks()) Form1->StopPlayback(1);
}

void TMinFrm::ImgPrewClick(TObject*) {
    if (PlaylistHasTracks()) Form1->PlayPrevious();
}

void TMinFrm::ImgNextClick(TObject*) {
    if (PlaylistHasTracks()) Form1->PlayNext();
}

void TMinFrm::ImgPlsClick(TObject*) {
    if (Vantir->Visible()) {
        Vantir->Hide();
        return;
    }
    // Worked out at each opening, so the list follows a window that was moved. With Left 177 and
    // the text at 250 the list starts at 412; with Top 0 and Height 60 it starts at 40.
    Vantir->SetBounds(Left() + StaticText1->Left() - kListLeftOfText, Top() + Height() - kListOverlap, Vantir->Width(),
                      Vantir->Height());
    Vantir->Show();
}

void TMinFrm::GoToTray() {
    Vantir->Hide();
    Hide();
    // Must be set before MinimizeToTray, which reads it, and it later brings this window back
    // instead of the main one.
    FromMini = true;
    Form1->MinimizeToTray();
}

void TMinFrm::ImgTrayClick(TObject*) { GoToTray(); }

void TMinFrm::ImgNormalClick(TObject*) {
    Vantir->Hide();
    // The main window appears before this one goes, so one of them stays on screen.
    Form1->Show();
    Hide();
}

void TMinFrm::ImgCloseClick(TObject*) { Form1->ExitPlayer(TExitPath::MiniCloseButton); }

// The flag belongs to the main window and is shared by both seek bars.
void TMinFrm::SCRLtimeMINChange(TObject*, int) { Form1->SetSeekDragging(true); }

void TMinFrm::SCRLtimeMINMouseUp(TObject*, TMouseButton, TShiftState, int, int) { CommitSeek(); }

// Like the main window's CommitSeek, but it reads this window's bar: 30 seconds are sent as 30000
// ms.
void TMinFrm::CommitSeek() {
    Engine->SetPosition(SCRLtimeMIN->Position() * 1000);
    Form1->SetSeekDragging(false);
}

void TMinFrm::SCRLvolumeMINChange(TObject*, int ScrollPos) {
    Form1->VolumeSKRL->SetPosition(ScrollPos);
    Form1->ApplyVolume(ScrollPos);
}

void TMinFrm::SCRLvolumeMIN1Scroll(TObject*, TScrollCode, int& ScrollPos) { Form1->ApplyVolume(ScrollPos); }

// Each matching line acts, in this order: Ctrl + Alt + Up shows the main window and raises the
// volume. A modifier is tested by its own bit, whatever else is held.
void TMinFrm::FormKeyDown(TObject*, uint16_t& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
    if (Key == VK_PAUSE) Form1->PauseResume();
    if (ctrl && Key == VK_RIGHT) Form1->PlayNext();
    if (ctrl && Key == VK_LEFT) Form1->PlayPrevious();
    if (alt && Key == VK_DOWN) GoToTray();
    if (alt && Key == VK_UP) {
        Vantir->Hide();
        Hide();
        Form1->Show();
    }
    // Read after the lines above have acted. A step may pass the ends, since ApplyVolume clamps:
    // 950 + 110 gives 1000, and 40 - 110 gives 0.
    const int volume = SCRLvolumeMIN->Position();
    if (ctrl && Key == VK_UP && volume < SCRLvolumeMIN->Max()) Form1->ApplyVolume(volume + kVolumeKeyStep);
    if (ctrl && Key == VK_DOWN && volume > 0) Form1->ApplyVolume(volume - kVolumeKeyStep);
}

void TMinFrm::HideListClick(TObject*) { Vantir->Hide(); }

// Gives up the mouse capture and asks the system to move the window as if its title bar had been
// grabbed. Without the release the pressed control would keep the mouse and the move would not
// start.
void TMinFrm::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    ReleaseCapture();
    Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION);
}

void TMinFrm::ImgfonMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y) {
    FormMouseDown(Sender, Button, Shift, X, Y);
    Vantir->Hide();
}
