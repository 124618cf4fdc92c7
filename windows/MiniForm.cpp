/*
 * Builds the mini window and places its controls by name from kMiniLayout. The constructor creates
 * the controls with their default looks; DoCreate then loads the skin, cuts the window's outline
 * and takes over the volume. The main window's transport code writes the times, bars and play look
 * through the MinFrm pointer.
 */
#include "windows/MiniForm.h"

#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/SkinLoader.h"

TMinFrm* MinFrm = nullptr;

namespace {

constexpr int kDesignLeft = 177;

template <class T>
T* Part(TMinFrm* form, std::string_view name) { return PlaceControl<T>(form, kMiniLayout, name); }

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

}  // namespace

TMinFrm::TMinFrm() : TForm("TMinFrm") {
    MakeBorderless(*this, clBlack);
    SetFormStyle(fsStayOnTop);
    KeyPreview = true;
    SetCaption("Sorvek");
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
    // The range of 100 lasts until a track starts and SetMaxOfSeekBars puts its length in seconds
    // here.
    SCRLtimeMIN = Bar(this, "SCRLtimeMIN", 100, RGB(0x40, 0x40, 0x40));
    // Same range as the limit in ApplyVolume, which passes its value to this bar unscaled.
    SCRLvolumeMIN = Bar(this, "SCRLvolumeMIN", 1000, clBlack);
    SCRLvolumeMIN->SetHint("Volume (Win + Up/Down)");
    SCRLvolumeMIN->SetShowHint(true);
    ImgTray = Button(this, "ImgTray", "Tray");
    ImgNormal = Button(this, "ImgNormal", "Normal Panel");
    ImgMinimize = Button(this, "ImgMinimize", "");
    ImgClose = Button(this, "ImgClose", "Close");
}

TMinFrm::~TMinFrm() {
    // Only the window that the global points to clears it, so destroying another instance leaves
    // the pointer intact.
    if (MinFrm == this) MinFrm = nullptr;
}

void TMinFrm::DoCreate() {
    SetBounds(Left(), Top(), Imgfon->Left() + Imgfon->Width() + 50, Imgfon->Top() + Imgfon->Height() + 20);
    LoadMiniSkin(*this, SkinFolderOf(AppDir));
    SetTop(0);
    // Cut after the skin is loaded, because the outline is taken from the places and sizes of the
    // two end images.
    SetRoundedRegion(*this, ImgLeft->Left() + 1, ImgLeft->Top() + 1, ImgRigth->Left() + ImgRigth->Width(),
                     ImgRigth->Top() + ImgRigth->Height());
    // The main window is created first, so its volume bar can supply the starting position.
    if (Form1) SCRLvolumeMIN->SetPosition(Form1->VolumeSKRL->Position());
    TForm::DoCreate();
}
