/*
 * Lays out the info box and passes its edits back. ShowInfoBox runs the form modally and calls
 * Accept only when it closed with OK, so Cancel leaves the presenter untouched.
 */
#include "plugin/InfoUnit.h"

#include "plugin/DialogHost.h"

namespace {

// The other widths and places follow from this with an 8 pixel margin: Cancel starts at 292, is 80
// wide and ends at 372, where the edits and the group box end too.
constexpr int kWidth = 380;

}  // namespace

TInfoForm::TInfoForm(TInfoBoxPresenter& presenter) : TForm("TInfoForm", false), presenter_(presenter) {
    SetUpDialog(*this, "CD Info Box", kWidth, 318);
    TrackNameEdit = AddEdit(this, 8, 8, kWidth - 16);
    TrackNameEdit->SetText(presenter.TrackName());
    TrackNameEdit->SetReadOnly(true);
    TrackNameEdit->SetColor(clBtnFace);
    TitleEdit = AddTitleEdit("Title", 42, presenter.Title());
    ArtistEdit = AddTitleEdit("Artist", 72, presenter.Artist());
    AlbumEdit = AddTitleEdit("Album", 102, presenter.Album());
    InfoGroup = new TGroupBox(this);
    InfoGroup->SetCaption("CD Info");
    InfoGroup->SetBounds(8, 136, kWidth - 16, 136);
    FactsLabel = AddLabel(InfoGroup, presenter.Facts(), 12, 22);
    FactsLabel->ShowAccelChar = false;
    OkButton = AddButton(this, "OK", kWidth - 176, 282, mrOk);
    OkButton->Default = true;
    // ShowOwnedModal's Enter key checks this state, so a disabled OK cannot be reached from the
    // keyboard either.
    OkButton->SetEnabled(presenter.OkEnabled());
    CancelButton = AddButton(this, "Cancel", kWidth - 88, 282, mrCancel);
}

TEdit* TInfoForm::AddTitleEdit(const std::string& label, int top, const std::string& text) {
    AddLabel(this, label, 8, top + 4);
    TEdit* edit = AddEdit(this, 60, top, kWidth - 68);
    edit->SetText(text);
    return edit;
}

void TInfoForm::Accept() { presenter_.Accept(TitleEdit->Text(), ArtistEdit->Text(), AlbumEdit->Text()); }

void ShowInfoBox(TInfoBoxPresenter& presenter) {
    TInfoForm form(presenter);
    if (ShowOwnedModal(form, form.OkButton) == mrOk) form.Accept();
}
