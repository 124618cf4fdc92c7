#pragma once
// The configuration dialog ("Tarnwell Configuration": a General and a CDDB page) and the read
// options of one drive, over their presenters.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/StdCtrls.h"
#include "plugin/ConfigPresenter.h"

class TReadOptionsForm : public TForm {
public:
    explicit TReadOptionsForm(TReadOptionsPresenter& presenter);

    // Command and device follow the interface chosen.
    void SettleAspiChoices();
    void Accept();

    TGroupBox* OptionsGroup;
    TComboBox* InterfaceBox;
    TComboBox* BufferSizeBox;
    TComboBox* CommandBox;
    TComboBox* DeviceBox;
    TButton* OkButton;
    TButton* CancelButton;

private:
    TComboBox* AddList(const std::string& label, int top, const std::vector<std::string>& items, int index);

    TReadOptionsPresenter& presenter_;
};

class TConfigForm : public TForm {
public:
    explicit TConfigForm(TConfigPresenter& presenter);

    // Hides both pages, focuses the tabs and shows the chosen page.
    void ShowChosenPage();
    void FillDrives();
    // Opens the read options of the selected drive, then fills the list again.
    void ConfigureDrive();
    void Accept();

    TTabControl* Tabs;
    TPanel* GeneralPage;
    TPanel* CDDBPage;
    TTrackBar* PriorityBar;
    TListBox* DriveList;
    TButton* ConfigureButton;
    TCheckBox* UseCDDBBox;
    TCheckBox* UseLocalCDDBBox;
    TEdit* ServerEdit;
    TEdit* TitleFormatEdit;
    TButton* OkButton;
    TButton* CancelButton;

private:
    void BuildGeneralPage();
    void BuildCDDBPage();

    TConfigPresenter& presenter_;
};

void ShowConfigDialog(TConfigPresenter& presenter);
