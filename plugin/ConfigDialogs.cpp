/*
 * Builds the two modal dialogs and carries values between their controls and the presenters.
 * Constructors fill the controls from the presenter; nothing is written back until the dialog
 * closes with OK and Accept is called. The configuration dialog keeps two panels on the same area
 * and shows the one belonging to the chosen tab. From its drive list it opens the read options of
 * one drive, whose OK changes that drive directly, so cancelling the outer dialog afterwards does
 * not undo it.
 */
#include "plugin/ConfigDialogs.h"

#include "plugin/DialogHost.h"

namespace {

constexpr int kReadOptionsWidth = 300;
constexpr int kConfigWidth = 360;
constexpr int kPageWidth = 320;

// Sizes the page to the tab control's display area, which depends on the control's bounds and
// tabs; both must be set before a page is added.
TPanel* AddPage(TTabControl* tabs) {
    auto* page = new TPanel(tabs);
    page->SetBevelOuter(bvNone);
    page->SetParentColor(true);
    const TRect area = tabs->DisplayRect();
    page->SetBounds(area.Left, area.Top, area.Width(), area.Height());
    return page;
}

TLabel* AddFixedLabel(TWinControl* parent, const std::string& caption, TRect bounds, TAlignment alignment) {
    TLabel* label = AddLabel(parent, caption, bounds.Left, bounds.Top);
    // With automatic sizing on, the label would shrink to its text and the alignment within the
    // bounds would show no effect.
    label->SetAutoSize(false);
    label->SetAlignment(alignment);
    label->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    return label;
}

}  // namespace

// ---- TReadOptionsForm

TReadOptionsForm::TReadOptionsForm(TReadOptionsPresenter& presenter)
    : TForm("TReadOptionsForm", false), presenter_(presenter) {
    SetUpDialog(*this, presenter.Caption(), kReadOptionsWidth, 200);
    OptionsGroup = new TGroupBox(this);
    OptionsGroup->SetCaption("Read options");
    // AddList derives the width of its lists from this group, so the bounds come before the first
    // list.
    OptionsGroup->SetBounds(8, 8, kReadOptionsWidth - 16, 148);
    InterfaceBox = AddList("Interface", 24, presenter.InterfaceItems(), presenter.InterfaceIndex());
    BufferSizeBox = AddList("Buffer size", 54, presenter.BufferSizeItems(), presenter.BufferSizeIndex());
    CommandBox = AddList("Command", 84, presenter.CommandItems(), presenter.CommandIndex());
    DeviceBox = AddList("ASPI device", 114, presenter.DeviceItems(), presenter.DeviceIndex());
    OkButton = AddButton(this, "OK", kReadOptionsWidth - 176, 166, mrOk);
    OkButton->Default = true;
    CancelButton = AddButton(this, "Cancel", kReadOptionsWidth - 88, 166, mrCancel);
    InterfaceBox->OnChange = [this](TObject*) { SettleAspiChoices(); };
    // OnChange reports later choices; this call settles the state for the interface the drive
    // starts with.
    SettleAspiChoices();
}

TComboBox* TReadOptionsForm::AddList(const std::string& label, int top, const std::vector<std::string>& items, int index) {
    AddLabel(OptionsGroup, label, 12, top + 5);
    auto* list = new TComboBox(OptionsGroup);
    list->SetStyle(csDropDownList);
    // In the 284 wide group this gives a width of 168: the list runs from 104 to 272 and leaves 12
    // at the right edge.
    list->SetBounds(104, top, OptionsGroup->Width() - 116, 24);
    list->SetItems(items);
    list->SetItemIndex(index);
    return list;
}

// With no interface chosen the index is -1, which leaves both lists disabled.
void TReadOptionsForm::SettleAspiChoices() {
    const bool aspi = TReadOptionsPresenter::AspiChoicesEnabled(InterfaceBox->ItemIndex());
    CommandBox->SetEnabled(aspi);
    DeviceBox->SetEnabled(aspi);
}

// Hands over the line indexes as they are. A list without a choice gives -1, which Store skips; a
// disabled list still passes its line, so the ASPI choices are kept while Win32 is selected.
void TReadOptionsForm::Accept() {
    presenter_.Store(InterfaceBox->ItemIndex(), BufferSizeBox->ItemIndex(), CommandBox->ItemIndex(),
                     DeviceBox->ItemIndex());
}

// ---- TConfigForm

TConfigForm::TConfigForm(TConfigPresenter& presenter) : TForm("TConfigForm", false), presenter_(presenter) {
    SetUpDialog(*this, "Tarnwell Configuration", kConfigWidth, 352);
    Tabs = new TTabControl(this);
    Tabs->SetBounds(8, 8, kConfigWidth - 16, 298);
    Tabs->SetTabs({"General", "CDDB"});
    Tabs->SetTabIndex(0);
    // Attached after the first SetTabIndex and before the pages exist: ShowChosenPage uses both
    // page pointers, so the tab must not be changed through this handler until both Build calls
    // have run.
    Tabs->OnChange = [this](TObject*) { ShowChosenPage(); };
    BuildGeneralPage();
    BuildCDDBPage();
    OkButton = AddButton(this, "OK", kConfigWidth - 176, 316, mrOk);
    OkButton->Default = true;
    CancelButton = AddButton(this, "Cancel", kConfigWidth - 88, 316, mrCancel);
    ShowChosenPage();
}

void TConfigForm::BuildGeneralPage() {
    GeneralPage = AddPage(Tabs);
    auto* group = new TGroupBox(GeneralPage);
    group->SetCaption("Perfomance options");
    group->SetBounds(8, 6, kPageWidth, 96);
    AddLabel(group, "Thread priority", 12, 22);
    PriorityBar = new TTrackBar(group);
    PriorityBar->SetBounds(8, 38, kPageWidth - 16, 30);
    // The three positions 0, 1 and 2 are the stored priority values and match the captions Normal,
    // High and Highest below the bar.
    PriorityBar->SetMin(0);
    PriorityBar->SetMax(2);
    PriorityBar->SetFrequency(1);
    PriorityBar->SetPosition(presenter_.Priority());
    // With a page width of 320 the captions span 12 to 92, 120 to 200 and 228 to 308, so the
    // middle one is centred on 160 like the bar.
    const int labelWidth = 80, under = 70, right = kPageWidth - 12;
    AddFixedLabel(group, "Normal", Rect(12, under, 12 + labelWidth, under + 16), taLeftJustify);
    AddFixedLabel(group, "High", Rect(kPageWidth / 2 - labelWidth / 2, under, kPageWidth / 2 + labelWidth / 2, under + 16),
                  taCenter);
    AddFixedLabel(group, "Highest", Rect(right - labelWidth, under, right, under + 16), taRightJustify);

    AddLabel(GeneralPage, "Drives", 8, 112);
    auto* frame = new TPanel(GeneralPage);
    frame->SetBevelOuter(bvLowered);
    frame->SetBounds(8, 128, kPageWidth, 96);
    DriveList = new TListBox(frame);
    DriveList->SetColor(clWindow);
    DriveList->SetBounds(1, 1, kPageWidth - 2, 94);
    DriveList->OnDblClick = [this](TObject*) { ConfigureDrive(); };
    ConfigureButton = AddButton(GeneralPage, "&Configure", kPageWidth + 8 - 80, 232);
    ConfigureButton->OnClick = [this](TObject*) { ConfigureDrive(); };
    FillDrives();
}

void TConfigForm::BuildCDDBPage() {
    CDDBPage = AddPage(Tabs);
    UseCDDBBox = new TCheckBox(CDDBPage);
    UseCDDBBox->SetCaption("Use Internet CDDB");
    UseCDDBBox->SetBounds(12, 12, kPageWidth - 12, 19);
    UseCDDBBox->SetChecked(presenter_.UseCDDB());
    UseLocalCDDBBox = new TCheckBox(CDDBPage);
    UseLocalCDDBBox->SetCaption("Use local CDDB (cdplayer.ini)");
    UseLocalCDDBBox->SetBounds(12, 36, kPageWidth - 12, 19);
    UseLocalCDDBBox->SetChecked(presenter_.UseLocalCDDB());
    AddLabel(CDDBPage, "CDDB server address", 12, 68);
    ServerEdit = AddEdit(CDDBPage, 12, 85, kPageWidth - 4);
    ServerEdit->SetText(presenter_.ServerAddress());
    AddLabel(CDDBPage, "Title formatting", 12, 118);
    TitleFormatEdit = AddEdit(CDDBPage, 12, 135, kPageWidth - 4);
    TitleFormatEdit->SetText(presenter_.TitleFormat());
    AddLabel(CDDBPage, "%1 = Artist\n%2 = Title\n%3 = Album", 12, 170)->ShowAccelChar = false;
    AddLabel(CDDBPage, "%7 = File Name\n%8 = File Path\n%9 = File Extension", 150, 170)->ShowAccelChar = false;
}

// Index 1 is the CDDB page by the order given to SetTabs; any other index, including none, shows
// the General page. Moving the focus to the tabs keeps it off the controls of a hidden page.
void TConfigForm::ShowChosenPage() {
    GeneralPage->Hide();
    CDDBPage->Hide();
    Tabs->SetFocus();
    (Tabs->TabIndex() == 1 ? CDDBPage : GeneralPage)->Show();
}

// Remembers the selected line and restores it after the items are replaced, so a drive stays
// selected after its options were edited. Line numbers keep their meaning because the drives are
// listed in the same order each time.
void TConfigForm::FillDrives() {
    const int selected = DriveList->ItemIndex();
    DriveList->Items().Assign(presenter_.DriveLines());
    DriveList->SetItemIndex(selected);
}

void TConfigForm::ConfigureDrive() {
    const int line = DriveList->ItemIndex();
    if (line < 0) return;
    // The form keeps a reference to this presenter, so it is declared first and destroyed last.
    TReadOptionsPresenter options = presenter_.ReadOptions(line);
    TReadOptionsForm form(options);
    if (ShowOwnedModal(form, form.OkButton) == mrOk) form.Accept();
    // The line shows the interface and the device name, either of which may just have changed.
    FillDrives();
}

// Gathers both pages, whichever is visible, into one set of choices; the presenter limits and
// cleans the values before storing them.
void TConfigForm::Accept() {
    TConfigPresenter::TChoices choices;
    choices.Priority = PriorityBar->Position();
    choices.UseCDDB = UseCDDBBox->Checked();
    choices.UseLocalCDDB = UseLocalCDDBBox->Checked();
    choices.ServerAddress = ServerEdit->Text();
    choices.TitleFormat = TitleFormatEdit->Text();
    presenter_.Accept(choices);
}

void ShowConfigDialog(TConfigPresenter& presenter) {
    TConfigForm form(presenter);
    // On any other result the form is destroyed with its edits and the presenter is not told.
    if (ShowOwnedModal(form, form.OkButton) == mrOk) form.Accept();
}
