#include "windows/Configuration.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/win/Conversions.h"
#include "windows/ConfigFile.h"
#include "windows/Eq.h"
#include "windows/FormParts.h"
#include "windows/LngLdr.h"
#include "windows/MainChrome.h"
#include "windows/Main.h"
#include "windows/CopyringFiles.h"
#include "windows/RandomFill.h"
#include "windows/ShareEdits.h"
#include "windows/Sorvek_Preferences.h"

// These four globals hold settings that have no control of their own to be read from. The last
// three are set from the record on loading and copied back into it on saving, while EqValues
// travels through the separate equalizer file named by EqFileName.
TEqValues EqValues{};
std::string EqFileName{kDefaultEqFileName};
std::string LibraryTag = "LB1";
std::string LastCdId;

namespace {

constexpr int kCentreGain = 15;  // an equalizer slider at position p means gain 15 - p

// The record as last loaded or saved: the fields whose controls are not built yet come from it.
TConfigRecord& KeptRecord() {
    // Built on first use, so a save that comes before any load starts from the first-start
    // defaults.
    static TConfigRecord kept = DefaultConfigRecord();
    return kept;
}

// One recovery per run of the player, which has one start folder.
TConfigLoader& Loader() {
    static std::optional<TConfigLoader> loader;
    static std::string folder;
    // The loader is kept between calls and replaced only when AppDir differs from the folder it
    // was built for.
    if (!loader || folder != AppDir) {
        folder = AppDir;
        loader.emplace(AppDir);
    }
    return *loader;
}

// Height and Size are both recorded, since ApplyFont falls back on Size when Height is 0. The
// style fits one byte because its four bits add up to at most 15.
TFontRecord FontRecordOf(const TFont& font) {
    return {font.Height(), font.Name(), font.Size(), static_cast<uint8_t>(font.Style()), font.Color()};
}

// The changes are made on a copy that starts from the target's own font, and the target then
// receives them in a single Assign instead of passing through half-changed states.
void ApplyFont(TFont& target, const TFontRecord& record) {
    TFont font(target);
    font.SetName(record.Name);
    // Height wins when both are present: a record with Height -16 and Size 12 uses -16, and Size
    // counts only when Height is 0.
    if (record.Height != 0) font.SetHeight(record.Height);
    else font.SetSize(record.Size);
    font.SetStyle(record.Style);
    font.SetColor(record.Color);
    target.Assign(font);
}

// A list box's font, shown on the options page by its name and colour.
void ApplyListFont(TCListBox* box, TLabel* fontLabel, TLabel* colorLabel, const TFontRecord& record) {
    ApplyFont(box->Font(), record);
    fontLabel->SetCaption(record.Name);
    colorLabel->SetColor(record.Color);
}

// Panel numbers run from 0 to 3 and must mean the same list here, in PanelRecord, in ApplyLists
// and in the options window's PanelOptions; a changed order in one place would swap settings
// between lists. The caller keeps the number in range.
TCListBox* PanelBox(int panel) {
    TCListBox* const boxes[] = {Form1->ListBox1, Form1->ListBox2, Form1->ListBox3, Form1->ListBox4};
    return boxes[panel];
}

// The pointer leads into the caller's record, so writing through it changes that record, and it is
// valid only as long as the record lives.
TPanelRecord* PanelRecord(TConfigRecord& r, int panel) {
    TPanelRecord* const panels[] = {&r.Left, &r.Right, &r.Albom, &r.Song};
    return panels[panel];
}

void ApplyPanel(int panel, const TPanelRecord& record) {
    const TPanelOptionControls& c = SorvekPreferences->PanelOptions(panel);
    ApplyListFont(PanelBox(panel), c.Font, c.FontColor, record.Font);
    c.Indexin->SetChecked(record.Options.Indexin);
    c.OnDb_E->SetChecked(record.Options.OnDb_E);
    c.OnDb_E_P->SetChecked(record.Options.OnDb_E_P);
    c.OnDb_A_P->SetChecked(record.Options.OnDb_A_P);
    c.OnDb_A->SetChecked(record.Options.OnDb_A);
}

// The inner braces fill TPanelOptions by position, so the check boxes must stay in the order in
// which that struct declares its fields.
TPanelRecord PanelFromControls(int panel) {
    const TPanelOptionControls& c = SorvekPreferences->PanelOptions(panel);
    return {FontRecordOf(PanelBox(panel)->Font()),
            {c.Indexin->Checked(), c.OnDb_E->Checked(), c.OnDb_E_P->Checked(), c.OnDb_A_P->Checked(), c.OnDb_A->Checked()}};
}

// A menu item of the main window by name; the menus of the library, search and shuffle come
// with their parts, and until then their checks stay as loaded.
TMenuItem* MainMenuItem(std::string_view name) { return Form1->findChild<TMenuItem*>(QString::fromUtf8(name.data(), qsizetype(name.size()))); }

// Any tag other than the two tested, "LB1" and unknown ones included, gives slot 1.
int LibrarySlot(const std::string& tag) {
    if (tag == "LBCD") return 2;
    if (tag == "LB2") return 3;
    return 1;
}

void ApplyStartOptions(const TConfigRecord& r) {
    TSorvekPreferences* p = SorvekPreferences;
    p->O_Run_Playlist->SetItemIndex(r.O_Run_Playlist);
    p->O_Run_Refresh->SetChecked(r.O_Run_Refresh);
    p->O_Run_Position->SetItemIndex(r.O_Run_Position);
    p->O_Run_Size->SetItemIndex(r.O_Run_Size);
    p->O_Run_Kiind->SetItemIndex(r.O_Run_Kiind);
    p->O_Run_Volume->SetItemIndex(r.O_Run_Volume);
    p->O_Run_NM_Vol->SetText(IntToStr(r.O_Run_NM_Vol));
    p->O_Run_NM_Vol_UD->SetPosition(r.O_Run_NM_Vol);
    p->O_Run_ScanAndClearLibrury->SetChecked(r.O_Run_ScanAndClearLibrury);
}

void ApplyEngine(const TConfigRecord& r) {
    TSorvekPreferences* p = SorvekPreferences;
    p->gPath_Apollo->SetText(r.gPath_Apollo);
    p->gPath_Foobar->SetText(r.gPath_Foobar);
    // The volume reaches the front first, so the engine chosen next starts at it.
    Engine->SetVolume(StartVolume(r));
    p->En_Fmod->SetChecked(r.En_Fmod);
    p->En_Bass->SetChecked(r.En_Bass);
    p->En_Apollo->SetChecked(r.En_Apollo);
    p->En_Foobar->SetChecked(r.En_Foobar);
    p->GLanguage->SetItemIndex(r.GLanguage);
    Engine->SetApolloPath(p->gPath_Apollo->Text());
}

void ApplyLists(const TConfigRecord& r) {
    TSorvekPreferences* p = SorvekPreferences;
    p->Art_Pnl_Distribution->SetItemIndex(r.Art_Pnl_Distribution);
    p->Art_Pnl_Orientation->SetItemIndex(r.Art_Pnl_Orientation);
    ApplyPanel(0, r.Left);
    ApplyPanel(1, r.Right);
    ApplyPanel(2, r.Albom);
    ApplyPanel(3, r.Song);
    ApplyListFont(Form1->ListBox5, p->Playlist_Font, p->Playlist_F_Color, r.Playlist);
    p->Playlist_F_P_Color->SetColor(r.Playlist_F_P_Color);
    p->PlayList_Indexin->SetChecked(r.PlayList_Indexin);
    p->Name_PlayList_T->SetChecked(r.Name_PlayList_T);
    p->Name_PlayList_A_T->SetChecked(r.Name_PlayList_A_T);
}

void ApplyCopyWindow(const TConfigRecord& r) {
    Form2->ePath_Copy->SetText(r.ePath_Copy);
    Form2->S_Copy_Artist->SetItemIndex(r.S_Copy_Artist);
    Form2->S_Copy_Albom->SetItemIndex(r.S_Copy_Albom);
    Form2->S_Copy_Title->SetItemIndex(r.S_Copy_Title);
}

void ApplyEdits(const TConfigRecord& r) {
    const auto intervals = SorvekPreferences->IntervalEdits();
    for (size_t k = 0; k < kIntervalEdits; ++k) intervals[k]->SetText(r.Intervals[k]);
    const auto shares = SorvekPreferences->ShareEdits();
    for (size_t k = 0; k < kShareEdits; ++k) shares[k]->SetText(r.Shares[k]);
    // A share text is a percentage and is kept as a fraction: "25" gives 0.25 and "12,5" gives
    // 0.125. LooseStrToFloat throws on a text without a digit, which a record from
    // DecodeConfigRecord cannot contain.
    for (size_t k = 0; k < kShareEdits; ++k) ShuffleShares[k] = LooseStrToFloat(r.Shares[k]) / 100;
}

void ApplyMenuChecks(const TConfigRecord& r) {
    for (size_t k = 0; k < kMenuChecks; ++k)
        if (TMenuItem* item = MainMenuItem(kMenuCheckNames[k])) item->SetChecked(r.MenuChecks[k]);
}

// The size beyond the form's start size that the components have now.
TChromeChange ExtraSize() {
    return {Form1->ImgNizCenter->Width() - Form1->BaseWidth, Form1->imgLeftLine->Height() - Form1->BaseHeight};
}

// The saved size is re-applied with the start option "Last position" of the size, held to the
// narrowest and lowest layout. It is applied as the difference to the present size, so a
// merged artist panel's width returns to the columns and applying twice changes nothing.
void ApplyWindowGeometry(const TConfigRecord& r) {
    const bool lastSize = r.O_Run_Size == kRunSizeLast;
    const TChromeChange present = ExtraSize();
    const TChromeLayout layout = Form1->Chrome();
    const int D = HeldWidthChange(layout, (lastSize ? r.ExtraWidth : 0) - present.Width);
    WidenPanels(D);
    WidenChrome(D);
    HeightenPanels(HeldHeightChange(layout, (lastSize ? r.ExtraHeight : 0) - present.Height,
                                    Form1->ListBox3->ItemHeight()));
    Form1->ApplyWindowShape();
    if (r.O_Run_Position == 0) {
        Form1->SetBounds(r.WindowLeft, r.WindowTop, Form1->Width(), Form1->Height());
    } else {
        Form1->SetBounds(int(Round((Screen.Width() - Form1->Width()) / 2.0)),
                         int(Round((Screen.Height() - Form1->Height()) / 2.0)), Form1->Width(), Form1->Height());
    }
    Form1->NormalWidth = r.NormalWidth;
    Form1->NormalHeight = r.NormalHeight;
    Form1->NormalLeft = r.NormalLeft;
    Form1->NormalTop = r.NormalTop;
    Form1->FullScreenOn = lastSize && r.FullScreenOn;
    if (r.O_Run_Size == kRunSizeFullScreen) {
        // A window saved in full screen returns to the place it had before it.
        if (r.FullScreenOn && r.O_Run_Position == 0)
            Form1->SetBounds(r.NormalLeft, r.NormalTop, Form1->Width(), Form1->Height());
        Form1->FullScreenOn = false;
        Form1->ImgFullScreenClick(Form1);
    }
}

void ApplyVolumeAndEqualizer(const TConfigRecord& r) {
    Form1->VolumeSKRL->SetPosition(StartVolume(r));
    Form1->ApplyVolume(Form1->VolumeSKRL->Position());
    LastCdId = r.LastCdId;
    EqFileName = r.EqFileName;
    LibraryTag = r.LibraryTag;
    if (r.EqEnabled) Engine->EnableEQ();
    else Engine->DisableEQ();
    // Slot 1 shows the equalizer as on and slot 2 as off; the number is stored in the image as
    // well as shown, so the two agree.
    Equalizer->ImgEnabled->NomPicRealVid = r.EqEnabled ? 1 : 2;
    ShowSlot(*Equalizer->ImgEnabled, Equalizer->ImgEnabled->NomPicRealVid);
    ShowSlot(*Form1->ImgCDmp3Libr, LibrarySlot(LibraryTag));
}

// The night volume as typed into its edit, or its up-down's position when the text is none.
int32_t NightVolumeOf(const TSorvekPreferences& options) {
    constexpr int32_t kMaxNightVolume = 100;
    // A typed "150" becomes 100 and "-5" becomes 0, while a text that is no integer yields the
    // up-down's position.
    return std::clamp(StrToIntDef(options.O_Run_NM_Vol->Text(), options.O_Run_NM_Vol_UD->Position()), 0, kMaxNightVolume);
}

// An edit's text replaces the saved one unless the record could not read it back (no digit):
// a cleared edit never costs the other settings at the next start.
void KeepStorable(std::string& saved, const std::string& text) {
    if (IsStorableEditText(text)) saved = text;
}

}  // namespace

void ShowSharesInShuffleMenu() {
    const char* const items[] = {"mShuffLib", "mShuffRus", "mShuffEng", "mShuffActArt", "mShuffActAlb"};
    const auto shares = SorvekPreferences->ShareEdits();
    for (size_t k = 0; k < kShareEdits; ++k)
        if (TMenuItem* item = MainMenuItem(items[k])) item->SetCaption(ShuffleCaption(item->Caption(), shares[k]->Text()));
}

namespace {

// Applying the record at start loads the language once or twice (through GLanguage's click,
// then at the end); a file that cannot be opened then is reported the first time only.
bool applyingRecord = false;
bool languageFailedInRecord = false;

}  // namespace

void LoadLanguageOf(int itemIndex) {
    const char* const folders[] = {"russian", "english"};
    if (itemIndex < 0 || itemIndex > 1) return;
    const std::string lang = AppDir + "/Lang/" + folders[itemIndex] + "/";
    try {
        LoadLanguage(lang + "main.slf", lang + "mini.slf", lang + "File_Coper.slf", lang + "Tager.slf",
                     lang + "Preferences.slf");
    } catch (const ELangFileError&) {
        if (applyingRecord && std::exchange(languageFailedInRecord, true)) return;
        throw;
    }
}

void ApplyConfigRecord(const TConfigRecord& r) {
    applyingRecord = true;
    languageFailedInRecord = false;
    struct Done {
        ~Done() { applyingRecord = false; }
    } done;
    KeptRecord() = r;
    ApplyStartOptions(r);
    ApplyEngine(r);
    ApplyLists(r);
    ApplyCopyWindow(r);
    ApplyEdits(r);
    ApplyMenuChecks(r);
    if (r.AnalyserOn != Form1->AnalyserOn()) Form1->ImgAnClick(Form1);
    Form1->Img2Pl1->SetVisible(r.VisibleTab == TPlaylistTab::PL1);
    Form1->Img2CD->SetVisible(r.VisibleTab == TPlaylistTab::CD);
    Form1->Img2PL2->SetVisible(r.VisibleTab == TPlaylistTab::PL2);
    ApplyVolumeAndEqualizer(r);
    SorvekPreferences->RecalcQuickPlay();
    ApplyWindowGeometry(r);
    // A language file that fails is shown and the start goes on with the texts there are.
    try {
        LoadLanguageOf(SorvekPreferences->GLanguage->ItemIndex());
    } catch (...) {
        Application.HandleException(std::current_exception());
    }
    ShowSharesInShuffleMenu();
    Engine->SetVolume(Form1->VolumeSKRL->Position());
}

TConfigRecord ConfigFromControls() {
    const TSorvekPreferences* p = SorvekPreferences;
    TConfigRecord r = KeptRecord();
    r.En_Fmod = p->En_Fmod->Checked();
    r.En_Bass = p->En_Bass->Checked();
    r.En_Apollo = p->En_Apollo->Checked();
    r.En_Foobar = p->En_Foobar->Checked();
    r.gPath_Apollo = p->gPath_Apollo->Text();
    r.gPath_Foobar = p->gPath_Foobar->Text();
    r.GLanguage = p->GLanguage->ItemIndex();
    r.O_Run_Playlist = p->O_Run_Playlist->ItemIndex();
    r.O_Run_Refresh = p->O_Run_Refresh->Checked();
    r.O_Run_Position = p->O_Run_Position->ItemIndex();
    r.O_Run_Size = p->O_Run_Size->ItemIndex();
    r.O_Run_Kiind = p->O_Run_Kiind->ItemIndex();
    r.O_Run_Volume = p->O_Run_Volume->ItemIndex();
    r.O_Run_NM_Vol = NightVolumeOf(*p);
    r.O_Run_ScanAndClearLibrury = p->O_Run_ScanAndClearLibrury->Checked();
    r.Art_Pnl_Distribution = p->Art_Pnl_Distribution->ItemIndex();
    r.Art_Pnl_Orientation = p->Art_Pnl_Orientation->ItemIndex();
    for (int panel = 0; panel < 4; ++panel) *PanelRecord(r, panel) = PanelFromControls(panel);
    r.Playlist = FontRecordOf(Form1->ListBox5->Font());
    r.Playlist_F_P_Color = p->Playlist_F_P_Color->Color();
    r.PlayList_Indexin = p->PlayList_Indexin->Checked();
    r.Name_PlayList_T = p->Name_PlayList_T->Checked();
    r.Name_PlayList_A_T = p->Name_PlayList_A_T->Checked();
    r.ePath_Copy = Form2->ePath_Copy->Text();
    r.S_Copy_Artist = Form2->S_Copy_Artist->ItemIndex();
    r.S_Copy_Albom = Form2->S_Copy_Albom->ItemIndex();
    r.S_Copy_Title = Form2->S_Copy_Title->ItemIndex();
    const auto intervals = p->IntervalEdits();
    for (size_t k = 0; k < kIntervalEdits; ++k) KeepStorable(r.Intervals[k], intervals[k]->Text());
    const auto shares = p->ShareEdits();
    for (size_t k = 0; k < kShareEdits; ++k) KeepStorable(r.Shares[k], shares[k]->Text());
    for (size_t k = 0; k < kMenuChecks; ++k)
        if (const TMenuItem* item = MainMenuItem(kMenuCheckNames[k])) r.MenuChecks[k] = item->Checked();
    r.AnalyserOn = Form1->AnalyserOn();
    r.VisibleTab = Form1->VisibleTab();
    r.WindowLeft = Form1->Left();
    r.WindowTop = Form1->Top();
    r.NormalWidth = Form1->NormalWidth;
    r.NormalHeight = Form1->NormalHeight;
    r.NormalLeft = Form1->NormalLeft;
    r.NormalTop = Form1->NormalTop;
    r.FullScreenOn = Form1->FullScreenOn;
    r.ExtraWidth = ExtraSize().Width;
    r.ExtraHeight = ExtraSize().Height;
    r.Volume = Form1->VolumeSKRL->Position();
    r.LastCdId = LastCdId;
    r.EqFileName = EqFileName;
    r.LibraryTag = LibraryTag;
    r.EqEnabled = Engine->EQEnabled();
    return r;
}

void LoadConfig(const std::string& Name) { ApplyConfigRecord(Loader().Load(Name).Record); }

void SaveConfig(const std::string& Name) {
    const TConfigRecord record = ConfigFromControls();
    WriteConfigRecord(SystemFilePath(AppDir, Name), record);
    // The kept record changes only after the write has returned, so an exception from the write
    // leaves the previous one in place and the equalizer file untouched.
    KeptRecord() = record;
    SaveEqFile(AppDir, EqFileName, EqValues);
}

// Reads the file named by EqFileName, so it has to run after LoadConfig to use the configured one.
void LoadEqualizerGains() {
    LoadEqFile(AppDir, EqFileName, EqValues, [](int band, int32_t gain) {
        // Bands count from 1 and sliders from 0, and the slider scale is inverted: band 1 with
        // gain 5 puts Sliders[0] at position 10, and gain -15 gives position 30. The engine takes
        // the gain itself.
        Equalizer->Sliders[size_t(band - 1)]->SetPosition(kCentreGain - gain);
        Engine->SetBassEQBand(band, gain);
    });
}
