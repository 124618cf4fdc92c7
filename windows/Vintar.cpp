/*
 * Builds the list window in two stages: the constructor places the controls from kListLayout, and
 * DoCreate then loads the skin and cuts the window to a rounded shape around the background
 * picture.
 */
#include "windows/Vintar.h"

#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/SkinLoader.h"

TVantir* Vantir = nullptr;

TVantir::TVantir() : TForm("TVantir") {
    SetName("Vantir");
    MakeBorderless(*this, clBlack);
    SetFormStyle(fsStayOnTop);
    SetCaption("Vantir");
    SetBounds(0, 0, 213, 291);
    ImgFon = PlaceControl<TImage>(this, kListLayout, "ImgFon");
    ImgFon->SetStretch(true);
    ListBox6 = PlaceControl<TCListBox>(this, kListLayout, "ListBox6");
    ListBox6->SetColor(clBlack);
    ListBox6->Font().SetName("MS Sans Serif");
    ListBox6->Font().SetHeight(10);
    ListBox6->Font().SetColor(13421000);
    ListBox6->SetDragMode(dmAutomatic);
    ListBox6->SetShowHint(true);
    ZBKScrollerVr6 = PlaceControl<TZBKScrollerVr>(this, kListLayout, "ZBKScrollerVr6");
    SetUpVerticalBar(*ZBKScrollerVr6, 0, 0, 0);
    ZBKScrollerVr6->SetThumbSize(53);
}

TVantir::~TVantir() {
    // Clears the global only if it points to this object, so destroying another instance leaves it
    // intact.
    if (Vantir == this) Vantir = nullptr;
}

void TVantir::DoCreate() {
    LoadListSkin(*this, SkinFolderOf(AppDir));
    // Runs after the skin is loaded because it reads the picture's current bounds; the layout's
    // own place gives 9, 2, 201, 277.
    SetRoundedRegion(*this, ImgFon->Left() + 5, ImgFon->Top() + 2, ImgFon->Left() + ImgFon->Width() - 1,
                     ImgFon->Top() + ImgFon->Height() - 3);
    TForm::DoCreate();
}
