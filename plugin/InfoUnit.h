#pragma once
// The CD Info Box: the track's name, titles to edit and its facts, over its presenter.
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "plugin/InfoPresenter.h"

class TInfoForm : public TForm {
public:
    explicit TInfoForm(TInfoBoxPresenter& presenter);

    void Accept();

    TEdit* TrackNameEdit;
    TEdit* TitleEdit;
    TEdit* ArtistEdit;
    TEdit* AlbumEdit;
    TGroupBox* InfoGroup;
    TLabel* FactsLabel;
    TButton* OkButton;
    TButton* CancelButton;

private:
    TEdit* AddTitleEdit(const std::string& label, int top, const std::string& text);

    TInfoBoxPresenter& presenter_;
};

void ShowInfoBox(TInfoBoxPresenter& presenter);
