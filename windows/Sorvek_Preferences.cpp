/*
 * Builds the options window in code and carries choices to the rest of the player as they are
 * made. A tree on the left picks one of seven pages, whose tabs are hidden. Share edits write
 * ShuffleShares and interval edits write QuickPlayTable; the engine, panel, font and playlist
 * handlers act on the main window and the engine. The constructor makes the pages first, then runs
 * the builders, which give a control its starting value before they bind its handler, so building
 * the window runs none of the handlers.
 */
#include "windows/Sorvek_Preferences.h"

#include <optional>

#include "platform/win/Conversions.h"
#include "platform/win/FileSystem.h"
#include "windows/Configuration.h"
#include "windows/EngineChoice.h"
#include "windows/EngineFollow.h"
#include "windows/FormParts.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"
#include "windows/ShareEdits.h"
#include "windows/SkinLoader.h"

TSorvekPreferences* SorvekPreferences = nullptr;

namespace {

constexpr int kClientWidth = 658;
constexpr int kClientHeight = 503;
constexpr int kButtonWidth = 25;
constexpr int kRowHeight = 21;
// Tenths of a per cent, so 1000 is 100 %. It has to equal kMaxSharePosition, the top of the range
// in which positions are given.
constexpr int kMaxShareUpDown = 1000;
constexpr int kMaxNightVolume = 100;
constexpr TColor kAboutBackground = 0x625DB4;

// itemIndex counts from 0 and is set after the items, because it selects one of them.
TRadioGroup* MakeRadioGroup(TWinControl* parent, const char* name, int left, int top, int width, int height,
                            const std::string& caption, const std::vector<std::string>& items, int itemIndex) {
    auto* group = Make<TRadioGroup>(parent, name, left, top, width, height, caption);
    group->SetItems(items);
    group->SetItemIndex(itemIndex);
    return group;
}

TBitBtn* MakeEllipsis(TWinControl* parent, const char* name, int left, int top) {
    return Make<TBitBtn>(parent, name, left, top, kButtonWidth, kRowHeight, "...");
}

// A label showing a font's name, and one showing a colour as its background.
TLabel* MakeFontLabel(TWinControl* parent, const char* name) {
    // The bounds are set again once auto-size is off, since an auto-sizing label may have fitted
    // itself to its caption; after that a longer font name leaves the size alone.
    auto* label = Make<TLabel>(parent, name, 10, 22, 146, 16);
    label->SetAutoSize(false);
    label->SetBounds(10, 22, 146, 16);
    label->SetCaption("MS Sans Serif");
    return label;
}

TLabel* MakeColorLabel(TWinControl* parent, const char* name, TColor color) {
    auto* label = Make<TLabel>(parent, name, 10, 20, 146, 20);
    label->SetAutoSize(false);
    label->SetBounds(10, 20, 146, 20);
    label->SetTransparent(false);
    label->SetColor(color);
    return label;
}

// The About page's picture: the player's name on the marquee's colour.
void DrawAboutPicture(TImage& image) {
    TBitmap& picture = image.Picture().Bitmap();
    // The bitmap takes its size from the control, so the image must have its bounds before this
    // runs.
    picture.SetSize(image.Width(), image.Height());
    TCanvas& canvas = picture.Canvas();
    canvas.Brush.Color = kAboutBackground;
    canvas.FillRect(Rect(0, 0, image.Width(), image.Height()));
    canvas.Font.SetName("Verdana");
    canvas.Font.SetSize(40);
    canvas.Font.SetStyle(fsBold);
    canvas.Font.SetColor(clWhite);
    const std::string name = "Sorvek";
    // The font is set earlier because the text is measured with it: a text 200 wide on an image
    // 468 wide starts at (468 - 200) / 2 = 134.
    canvas.TextOut((image.Width() - canvas.TextWidth(name)) / 2, (image.Height() - canvas.TextHeight(name)) / 2, name);
    canvas.Release();
}

}  // namespace

TSorvekPreferences::TSorvekPreferences() : TForm("TSorvekPreferences") {
    SetName("SorvekPreferences");
    SetCaption("Options");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu | biMinimize);
    SetBounds(200, 120, kClientWidth, kClientHeight);

    TreeView1 = Make<TTreeView>(this, "TreeView1", 8, 8, 150, kClientHeight - 16);
    TreeView1->ReadOnly = true;
    PageControl1 = Make<TPageControl>(this, "PageControl1", 166, 8, kClientWidth - 174, kClientHeight - 16);
    // Holds the addresses of the page members, so that the loop can fill them in. One pass makes a
    // page and its tree node, which gives both the same index; TreeView1Click relies on that.
    const struct {
        TTabSheet** page;
        const char* name;
        const char* caption;
    } pages[] = {{&oGeneral, "oGeneral", "General"},         {&oLoadpleer, "oLoadpleer", "Loading Pleer"},
                 {&oArtistPanel, "oArtistPanel", "Artist Panel"}, {&oAtherPanels, "oAtherPanels", "Ather Panels"},
                 {&oQuickPlay, "oQuickPlay", "Quick Play"},    {&TabSheet1, "TabSheet1", "Shuffle"},
                 {&About, "About", "About"}};
    for (const auto& p : pages) {
        *p.page = new TTabSheet(PageControl1);
        (*p.page)->SetName(p.name);
        (*p.page)->SetCaption(p.caption);
        (*p.page)->SetTabVisible(false);  // pages are chosen through the tree
        TreeView1->Add(p.caption);
    }
    TreeView1->SetSelected(TreeView1->TopItem(0));
    TreeView1->OnChange = [this](TObject* sender, TTreeNode*) { TreeView1Click(sender); };

    // One font dialog and one colour dialog serve the buttons of several panels, so
    // BindFontButtons loads the list box's present font or colour before it opens them.
    FontDialog1 = new TFontDialog(this);
    ColorDialog1 = new TColorDialog(this);

    BuildGeneral();
    BuildLoading();
    // Has to come before BuildOtherPanels, which also binds the font and colour buttons of the two
    // artist panels and copies their label pointers.
    BuildArtistPanels();
    BuildOtherPanels();
    BuildQuickPlay();
    BuildShuffle();
    BuildAbout();
}

TSorvekPreferences::~TSorvekPreferences() {
    // If another options window has taken the pointer meanwhile, it is left alone.
    if (SorvekPreferences == this) SorvekPreferences = nullptr;
}

void TSorvekPreferences::BuildGeneral() {
    GroupBox15 = Make<TGroupBox>(oGeneral, "GroupBox15", 8, 8, 468, 150, "Engine");
    GroupBox35 = Make<TGroupBox>(GroupBox15, "GroupBox35", 10, 18, 448, 50, "Internal------------External");
    En_Bass = Make<TRadioButton>(GroupBox35, "En_Bass", 12, 20, 90, 20, "Bass");
    En_Fmod = Make<TRadioButton>(GroupBox35, "En_Fmod", 110, 20, 90, 20, "Fmod");
    En_Apollo = Make<TRadioButton>(GroupBox35, "En_Apollo", 240, 20, 90, 20, "Apollo");
    En_Foobar = Make<TRadioButton>(GroupBox35, "En_Foobar", 340, 20, 90, 20, "Foobar");
    En_Foobar->SetEnabled(false);
    En_Bass->OnClick = [this](TObject* s) { En_BassClick(s); };
    En_Fmod->OnClick = [this](TObject* s) { En_FmodClick(s); };
    En_Apollo->OnClick = [this](TObject* s) { En_ApolloClick(s); };

    GroupBox38 = Make<TGroupBox>(GroupBox15, "GroupBox38", 10, 76, 218, 62, "Path to Apollo");
    gPath_Apollo = Make<TEdit>(GroupBox38, "gPath_Apollo", 10, 26, 166, kRowHeight);
    BitBtn20 = MakeEllipsis(GroupBox38, "BitBtn20", 182, 26);
    BitBtn20->OnClick = [this](TObject* s) { BitBtn20Click(s); };
    GroupBox39 = Make<TGroupBox>(GroupBox15, "GroupBox39", 240, 76, 218, 62, "Path to Foobar");
    gPath_Foobar = Make<TEdit>(GroupBox39, "gPath_Foobar", 10, 26, 166, kRowHeight);
    BitBtn21 = MakeEllipsis(GroupBox39, "BitBtn21", 182, 26);
    for (TControl* control : std::initializer_list<TControl*>{GroupBox39, gPath_Foobar, BitBtn21}) control->SetEnabled(false);

    // Index 1, English, is the starting choice. GLanguageClick passes the bare index on, so the
    // order of the items carries meaning.
    GLanguage = MakeRadioGroup(oGeneral, "GLanguage", 8, 168, 214, 74, "Language", {"Russian", "English"}, 1);
    GLanguage->OnClick = [this](TObject* s) { GLanguageClick(s); };
    Button1 = Make<TButton>(oGeneral, "Button1", 8, 254, 150, 25, "Reset all Options");
    Button1->SetEnabled(false);
}

void TSorvekPreferences::BuildLoading() {
    // kRunPlaylistPlaySong, like kRunSizeLast below, is used as an item index: moving an item
    // changes which choice the constant selects.
    O_Run_Playlist = MakeRadioGroup(
        oLoadpleer, "O_Run_Playlist", 8, 8, 468, 92, "PlayList",
        {"Load Current PlayList and Play Song", "Load Current PlayList", "Load empty PlayList"}, kRunPlaylistPlaySong);
    GroupBox13 = Make<TGroupBox>(oLoadpleer, "GroupBox13", 8, 106, 468, 46, "Library");
    O_Run_Refresh = Make<TCheckBox>(GroupBox13, "O_Run_Refresh", 12, 18, 200, 20, "Refresh");
    O_Run_Refresh->SetEnabled(false);

    GroupBox14 = Make<TGroupBox>(oLoadpleer, "GroupBox14", 8, 158, 468, 200, "Player");
    O_Run_Position = MakeRadioGroup(GroupBox14, "O_Run_Position", 10, 18, 214, 70, "Position",
                                    {"Last position", "In the center of the screen"}, 0);
    O_Run_Size = MakeRadioGroup(GroupBox14, "O_Run_Size", 236, 18, 222, 92, "Size",
                                {"Last position", "Default", "Full Screen (Not for mini Panel)"}, kRunSizeLast);
    O_Run_Kiind = MakeRadioGroup(GroupBox14, "O_Run_Kiind", 10, 96, 214, 92, "Kind",
                                 {"Last Kind", "Mini", "Normal"}, 0);
    O_Run_Kiind->SetEnabled(false);
    O_Run_Volume = MakeRadioGroup(GroupBox14, "O_Run_Volume", 236, 118, 222, 70, "Vulume",
                                  {"Last value", "Night mode"}, 0);
    O_Run_NM_Vol = Make<TEdit>(GroupBox14, "O_Run_NM_Vol", 350, 158, 42, kRowHeight, "0");
    O_Run_NM_Vol_UD = Make<TUpDown>(GroupBox14, "O_Run_NM_Vol_UD", 392, 158, 16, kRowHeight);
    O_Run_NM_Vol_UD->SetMax(kMaxNightVolume);
    // The link lets the arrows write their position straight into the edit, which works because
    // position and text are the same number here.
    O_Run_NM_Vol_UD->SetAssociate(O_Run_NM_Vol);

    O_Run_ScanAndClearLibrury = Make<TCheckBox>(oLoadpleer, "O_Run_ScanAndClearLibrury", 8, 390, 200, 20, "Scan");
    O_Run_ScanAndClearLibrury->SetChecked(true);
    O_Run_ScanAndClearLibrury->Hide();
}

// Makes the same set of option controls for one panel and returns their pointers, which the
// callers keep in panels_. Nothing is bound here: the artist panels get their indexing handlers in
// BuildArtistPanels, and the font and colour buttons are bound at the end of BuildOtherPanels.
TPanelOptionControls TSorvekPreferences::BuildPanelGroup(TWinControl* page, int left, int top,
                                                         const TPanelGroupNames& names) {
    // "Left" and "_Font" give "Left_Font". The string is a temporary, so its c_str() is good only
    // until the end of the Make call it is passed to.
    auto named = [&](const char* suffix) { return std::string(names.Prefix) + suffix; };
    TPanelOptionControls c;
    c.Group = Make<TGroupBox>(page, names.Group, left, top, 468, 150, names.Caption);
    c.Indexin = Make<TCheckBox>(c.Group, named("_Indexin").c_str(), 12, 18, 200, 20, "Indexing of items");
    c.Indexin->SetChecked(true);
    c.FontGroup = Make<TGroupBox>(c.Group, names.FontGroup, 8, 40, 198, 50, "Font");
    c.Font = MakeFontLabel(c.FontGroup, named("_Font").c_str());
    c.FontButton = MakeEllipsis(c.FontGroup, names.FontButton, 164, 18);
    c.ColorGroup = Make<TGroupBox>(c.Group, names.ColorGroup, 8, 94, 198, 50, "Font color");
    c.FontColor = MakeColorLabel(c.ColorGroup, named("_F_Color").c_str(), clWindowText);
    c.ColorButton = MakeEllipsis(c.ColorGroup, names.ColorButton, 164, 18);
    c.DblClickGroup = Make<TGroupBox>(c.Group, names.DblClickGroup, 212, 14, 248, 130, "On DblClick");
    c.OnDb_E_P = Make<TRadioButton>(c.DblClickGroup, named("_OnDb_E_P").c_str(), 10, 20, 234, 22,
                                    "Add to the end of playlist and play");
    c.OnDb_E = Make<TRadioButton>(c.DblClickGroup, named("_OnDb_E").c_str(), 10, 46, 234, 22,
                                  "Add to the end of playlist");
    c.OnDb_A_P = Make<TRadioButton>(c.DblClickGroup, named("_OnDb_A_P").c_str(), 10, 72, 234, 22,
                                    "Add after play song and Play");
    c.OnDb_A = Make<TRadioButton>(c.DblClickGroup, named("_OnDb_A").c_str(), 10, 98, 234, 22, "Add after play song");
    c.OnDb_E_P->SetChecked(true);
    return c;
}

void TSorvekPreferences::BuildArtistPanels() {
    Art_Pnl_Distribution = MakeRadioGroup(oArtistPanel, "Art_Pnl_Distribution", 8, 8, 230, 70,
                                          "Distribution of Artist", {"Separate Russian and Engish", "The Incorporated"}, 0);
    Art_Pnl_Orientation = MakeRadioGroup(oArtistPanel, "Art_Pnl_Orientation", 246, 8, 230, 70, "Orientation of panels",
                                         {"Russian left, English Right", "English left, Russian Right"}, 0);
    Art_Pnl_Distribution->OnClick = [this](TObject* s) { Art_Pnl_DistributionClick(s); };
    Art_Pnl_Orientation->OnClick = [this](TObject* s) { Art_Pnl_OrientationClick(s); };

    // The group must be built before the next statement, as Left_Indexin is the indexing box made
    // in it.
    panels_[0] = BuildPanelGroup(
        oArtistPanel, 8, 86,
        {"Left", "Left Artist Panel", "GroupBox3", "GroupBox29", "GroupBox30", "GroupBox6", "BitBtn7", "BitBtn8"});
    Left_Indexin->OnClick = [this](TObject* s) { Left_IndexinClick(s); };

    panels_[1] = BuildPanelGroup(
        oArtistPanel, 8, 242,
        {"Right", "Right Artist Panel", "GroupBox2", "GroupBox32", "GroupBox33", "GroupBox7", "BitBtn4", "BitBtn5"});
    Right_Indexin->OnClick = [this](TObject* s) { Right_IndexinClick(s); };
}

void TSorvekPreferences::BuildOtherPanels() {
    // Places in panels_ are 0 left, 1 right, 2 album and 3 song; the list box numbers bound below
    // are one higher.
    panels_[2] = BuildPanelGroup(
        oAtherPanels, 8, 8,
        {"Albom", "Album Panel", "GroupBox8", "GroupBox23", "GroupBox24", "GroupBox9", "BitBtn11", "BitBtn12"});
    panels_[3] = BuildPanelGroup(
        oAtherPanels, 8, 164,
        {"Song", "Song Panel", "GroupBox1", "GroupBox26", "GroupBox27", "GroupBox10", "BitBtn1", "BitBtn2"});

    GroupBox4 = Make<TGroupBox>(oAtherPanels, "GroupBox4", 8, 320, 468, 158, "PlayList Panel");
    GroupBox18 = Make<TGroupBox>(GroupBox4, "GroupBox18", 8, 16, 222, 50, "Font");
    Playlist_Font = MakeFontLabel(GroupBox18, "Playlist_Font");
    BitBtn15 = MakeEllipsis(GroupBox18, "BitBtn15", 188, 18);
    GroupBox19 = Make<TGroupBox>(GroupBox4, "GroupBox19", 238, 16, 222, 50, "Font color");
    Playlist_F_Color = MakeColorLabel(GroupBox19, "Playlist_F_Color", clWindowText);
    BitBtn13 = MakeEllipsis(GroupBox19, "BitBtn13", 188, 18);
    GroupBox20 = Make<TGroupBox>(GroupBox4, "GroupBox20", 238, 70, 222, 50, "Color of the playing songs");
    Playlist_F_P_Color = MakeColorLabel(GroupBox20, "Playlist_F_P_Color", kPlayingLineColor);
    BitBtn10 = MakeEllipsis(GroupBox20, "BitBtn10", 188, 18);
    BitBtn10->OnClick = [this](TObject* s) { BitBtn10Click(s); };
    GroupBox22 = Make<TGroupBox>(GroupBox4, "GroupBox22", 8, 70, 222, 50, "Name in playlist");
    Name_PlayList_T = Make<TRadioButton>(GroupBox22, "Name_PlayList_T", 10, 20, 70, 22, "Title");
    Name_PlayList_A_T = Make<TRadioButton>(GroupBox22, "Name_PlayList_A_T", 86, 20, 126, 22, "Artist - Title");
    Name_PlayList_T->SetChecked(true);
    PlayList_Indexin = Make<TCheckBox>(GroupBox4, "PlayList_Indexin", 12, 128, 200, 20, "Indexing of items");
    PlayList_Indexin->SetChecked(true);
    // Title or artist and the numbering change the same lines, so the three boxes share one
    // handler. It reads Form1's playlist, so it is bound only after the defaults are checked.
    for (TCustomCheckBox* box : std::initializer_list<TCustomCheckBox*>{Name_PlayList_T, Name_PlayList_A_T, PlayList_Indexin})
        box->OnClick = [this](TObject* s) { PlaylistDisplayClick(s); };

    // The last number chooses the main window's list box as MainListBox counts them, from 1; the
    // playlist's is 5.
    BindFontButtons(BitBtn7, Left_Font, BitBtn8, Left_F_Color, 1);
    BindFontButtons(BitBtn4, Right_Font, BitBtn5, Right_F_Color, 2);
    BindFontButtons(BitBtn11, Albom_Font, BitBtn12, Albom_F_Color, 3);
    BindFontButtons(BitBtn1, Song_Font, BitBtn2, Song_F_Color, 4);
    BindFontButtons(BitBtn15, Playlist_Font, BitBtn13, Playlist_F_Color, 5);
}

void TSorvekPreferences::BuildQuickPlay() {
    GroupBox16 = Make<TGroupBox>(oQuickPlay, "GroupBox16", 8, 8, 300, 150, "Intervals");
    Label15 = Make<TLabel>(GroupBox16, "Label15", 16, 22, 120, 16, "Position (in %)");
    Label14 = Make<TLabel>(GroupBox16, "Label14", 156, 22, 120, 16, "Length (in sec)");
    const struct {
        TEdit** edit;
        const char* name;
        int left;
        int row;
        const char* text;
    } edits[] = {{&Interval_Pos_1, "Interval_Pos_1", 16, 0, "0"},  {&Interval_Pos_2, "Interval_Pos_2", 16, 1, "33"},
                 {&Interval_Pos_3, "Interval_Pos_3", 16, 2, "66"}, {&Interval_Len_1, "Interval_Len_1", 156, 0, "4"},
                 {&Interval_Len_2, "Interval_Len_2", 156, 1, "7"}, {&Interval_Len_3, "Interval_Len_3", 156, 2, "7"}};
    // OnChange is bound after the edit has its text: RecalcQuickPlay reads all six edits, and
    // while this loop runs the later ones do not exist yet. The default texts therefore do not
    // reach QuickPlayTable from here.
    for (const auto& e : edits) {
        *e.edit = Make<TEdit>(GroupBox16, e.name, e.left, 44 + 32 * e.row, 100, kRowHeight, e.text);
        (*e.edit)->OnChange = [this](TObject*) { RecalcQuickPlay(); };
    }
}

void TSorvekPreferences::BuildShuffle() {
    GroupBox36 = Make<TGroupBox>(TabSheet1, "GroupBox36", 8, 8, 300, 190, "Shuffle Options");
    // The rows stand in the order of ShuffleShares. The up-downs are not associated with their
    // edits, because a position counts tenths of a per cent while the edit shows per cent:
    // position 75 belongs to 7.5 %. ShareExit and TabSheet1Show carry the value over instead.
    const struct {
        TLabel** label;
        const char* labelName;
        const char* caption;
        TEdit** edit;
        const char* editName;
        TUpDown** upDown;
        const char* upDownName;
    } rows[] = {{&Label1, "Label1", "From All Library:", &S_All, "S_All", &UpDown1, "UpDown1"},
                {&Label2, "Label2", "From Rus Artist:", &S_Rus_A, "S_Rus_A", &UpDown2, "UpDown2"},
                {&Label3, "Label3", "From Eng Artist:", &S_Eng_A, "S_Eng_A", &UpDown3, "UpDown3"},
                {&Label5, "Label5", "From Active Art:", &S_A_Art, "S_A_Art", &UpDown4, "UpDown4"},
                {&Label6, "Label6", "From Active Alb:", &S_A_Alb, "S_A_Alb", &UpDown5, "UpDown5"}};
    int top = 24;
    for (const auto& r : rows) {
        *r.label = Make<TLabel>(GroupBox36, r.labelName, 16, top + 3, 130, 16, r.caption);
        *r.edit = Make<TEdit>(GroupBox36, r.editName, 150, top, 70, kRowHeight, "0");
        *r.upDown = Make<TUpDown>(GroupBox36, r.upDownName, 220, top, 16, kRowHeight);
        (*r.upDown)->SetMax(kMaxShareUpDown);
        (*r.edit)->OnKeyPress = [this](TObject* s, TKeyChar& key) { ShareKeyPress(s, key); };
        (*r.edit)->OnExit = [this](TObject* s) { ShareExit(s); };
        (*r.upDown)->OnClick = [this](TObject* s, TUDBtnType button) { ShareUpDownClick(s, button); };
        top += 32;
    }
    TabSheet1->OnShow = [this](TObject* s) { TabSheet1Show(s); };
}

void TSorvekPreferences::BuildAbout() {
    Image1 = Make<TImage>(About, "Image1", 8, 8, 468, 300);
    DrawAboutPicture(*Image1);
    Label11 = Make<TLabel>(About, "Label11", 8, 320, 300, 20, "Sorvek 1.0 TP 1");
    Label12 = Make<TLabel>(About, "Label12", 8, 344, 300, 20, "28.01.2006");
}

// Positions come first, then lengths: RecalcQuickPlay finds a stage's length three places after
// its position.
std::array<TEdit*, kIntervalEdits> TSorvekPreferences::IntervalEdits() const {
    return {Interval_Pos_1, Interval_Pos_2, Interval_Pos_3, Interval_Len_1, Interval_Len_2, Interval_Len_3};
}

// The order must stay that of ShuffleShares and ShareUpDowns(), since one index from ShareIndex
// serves all three.
std::array<TEdit*, kShareEdits> TSorvekPreferences::ShareEdits() const { return {S_All, S_Rus_A, S_Eng_A, S_A_Art, S_A_Alb}; }

std::array<TUpDown*, kShareEdits> TSorvekPreferences::ShareUpDowns() const {
    return {UpDown1, UpDown2, UpDown3, UpDown4, UpDown5};
}

// Finds the row of a share edit or up-down by comparing pointers; S_Eng_A and UpDown3 both give 2,
// and a control in neither array gives -1. ShareExit and ShareUpDownClick index with the result
// directly, so they may be bound only to controls in the two arrays.
int TSorvekPreferences::ShareIndex(TObject* control) const {
    const auto edits = ShareEdits();
    const auto upDowns = ShareUpDowns();
    for (size_t k = 0; k < kShareEdits; ++k)
        if (control == edits[k] || control == upDowns[k]) return int(k);
    return -1;
}

void TSorvekPreferences::TreeView1Click(TObject*) {
    if (TTreeNode* node = TreeView1->Selected()) PageControl1->SetActivePageIndex(node->Index());
}

// Lets digits, backspace (8) and both decimal separators through and swallows other keys by
// setting Key to 0. It looks at one key at a time, so "1,2,3" can still be typed; whether the text
// is a number is decided in ShareExit.
void TSorvekPreferences::ShareKeyPress(TObject*, TKeyChar& Key) {
    const bool passes = (Key >= '0' && Key <= '9') || Key == 8 || Key == ',' || Key == '.';
    if (!passes) Key = 0;
}

void TSorvekPreferences::ShareExit(TObject* Sender) {
    const int k = ShareIndex(Sender);
    TEdit* edit = ShareEdits()[size_t(k)];
    // This throws on a text that is no number. The edit, the up-down and the share then keep their
    // values, because they are written afterwards. 150 gives the text 100, position 1000 and share
    // 1; 7 gives position 70 and share 0.07.
    const TShareEditExit exit = LeaveShareEdit(edit->Text());
    edit->SetText(exit.Text);
    ShareUpDowns()[size_t(k)]->SetPosition(exit.Position);
    ShuffleShares[size_t(k)] = exit.Share;
}

void TSorvekPreferences::ShareUpDownClick(TObject* Sender, TUDBtnType Button) {
    const size_t k = size_t(ShareIndex(Sender));
    ShuffleShares[k] = StepShare(ShuffleShares[k], Button == btNext);
    ShareEdits()[k]->SetText(ShareEditText(ShuffleShares[k]));
}

void TSorvekPreferences::TabSheet1Show(TObject*) {
    const auto edits = ShareEdits();
    const auto upDowns = ShareUpDowns();
    // Setting an edit's text does not move its up-down, so the positions are read anew from the
    // texts when the page is shown; ShuffleShares is left alone.
    for (size_t k = 0; k < kShareEdits; ++k) upDowns[k]->SetPosition(SharePositionOf(edits[k]->Text()));
}

void TSorvekPreferences::BitBtn10Click(TObject*) {
    if (ColorDialog1->Execute()) Playlist_F_P_Color->SetColor(ColorDialog1->Color);
}

// ---- What the options do to the main window

namespace {

constexpr const char* kApolloDialogTitle = "Specify Path to Apollo";

// The main window's open-file dialog, asking for the external player's program.
std::optional<std::string> AskForExternalPlayer() {
    // The dialog belongs to the main window, so the three properties changed for this question are
    // kept here and put back, also after a cancel.
    TOpenDialog* dialog = Form1->OpenDialog1;
    const std::string title = dialog->Title, filter = dialog->Filter, defaultExt = dialog->DefaultExt;
    dialog->Title = kApolloDialogTitle;
    dialog->Filter = "All files|*";
    // With an empty default extension the dialog adds none to a typed name, so a program without
    // one can be named.
    dialog->DefaultExt.clear();
    const bool chosen = dialog->Execute();
    dialog->Title = title;
    dialog->Filter = filter;
    dialog->DefaultExt = defaultExt;
    if (!chosen) return std::nullopt;
    return dialog->FileName;
}

// Connects ::ChooseEngine to the real windows: that function works through TEngineChoiceHost, and
// these methods pass its calls to Form1, Engine, SyncThread and the Apollo path edit. It keeps a
// bare reference to the options window and must not outlive it; TSorvekPreferences::ChooseEngine
// makes one for the length of a call.
class TEngineChoiceOfMainWindow : public TEngineChoiceHost {
public:
    explicit TEngineChoiceOfMainWindow(TSorvekPreferences& options) : options_(options) {}

    void HoldFollowThread() override {
        if (SyncThread) SyncThread->Hold();
    }
    void LetGoFollowThread() override {
        if (SyncThread) SyncThread->Release();
    }
    void StopSpectrumTimer() override { Form1->Timer5->SetEnabled(false); }
    void StartSpectrumTimer() override { Form1->Timer5->SetEnabled(true); }
    std::string ApolloPathText() override { return options_.gPath_Apollo->Text(); }
    void SetApolloPathText(const std::string& path) override { options_.gPath_Apollo->SetText(path); }
    bool ProgramExists(const std::string& path) override { return FileExists(path); }
    std::optional<std::string> AskApolloProgram() override { return AskForExternalPlayer(); }
    void SetApolloPath(const std::string& path) override { Engine->SetApolloPath(path); }
    void SetEngine(const std::string& name) override { Engine->SetEngine(name); }
    void ClickAnalyser() override { Form1->ImgAnClick(Form1); }

private:
    TSorvekPreferences& options_;
};

// listBox must be 1 to 5: 3 gives boxes[2], which is ListBox3. Form1's members are read at the
// call, so buttons can be bound before the main window's boxes exist.
TCListBox* MainListBox(int listBox) {
    TCListBox* const boxes[] = {Form1->ListBox1, Form1->ListBox2, Form1->ListBox3, Form1->ListBox4, Form1->ListBox5};
    return boxes[listBox - 1];
}

}  // namespace

// The leading :: on the inner call is needed: inside the class the plain name finds this method,
// which takes no host.
void TSorvekPreferences::ChooseEngine(const char* name) {
    TEngineChoiceOfMainWindow host(*this);
    ::ChooseEngine(name, host);
}

void TSorvekPreferences::En_BassClick(TObject*) { ChooseEngine(kEngineBass); }
void TSorvekPreferences::En_FmodClick(TObject*) { ChooseEngine(kEngineFmod); }
void TSorvekPreferences::En_ApolloClick(TObject*) { ChooseEngine(kEngineApollo); }

void TSorvekPreferences::BitBtn20Click(TObject*) {
    // Only the edit changes here, and a cancel keeps it; TEngineChoiceOfMainWindow reads the path
    // from it through ApolloPathText.
    if (auto chosen = AskForExternalPlayer()) gPath_Apollo->SetText(*chosen);
}

void TSorvekPreferences::GLanguageClick(TObject*) { LoadLanguageOf(GLanguage->ItemIndex()); }

void TSorvekPreferences::Art_Pnl_DistributionClick(TObject*) {
    // Item 1 joins the artist panels and item 0 splits them; with no item chosen (-1) nothing
    // happens.
    if (Art_Pnl_Distribution->ItemIndex() == 1) MergeArtistPanels();
    else if (Art_Pnl_Distribution->ItemIndex() == 0) SplitArtistPanels();
}

void TSorvekPreferences::Art_Pnl_OrientationClick(TObject*) {
    LoadArtistHeaderPictures(Art_Pnl_Distribution->ItemIndex() == 1);
    FillArtistPanels();
}

void TSorvekPreferences::Left_IndexinClick(TObject*) { FillArtistPanels(); }
void TSorvekPreferences::Right_IndexinClick(TObject*) { FillArtistPanels(); }

void TSorvekPreferences::PlaylistDisplayClick(TObject*) {
    const TMasPLayList& list = Form1->List();
    Form1->FillPlaylistBox(1, 1, list.Count);
    if (list.State == kStatePaused) Form1->MarkPlayingItem("Pause");
    else if (list.State == kStatePlaying) Form1->MarkPlayingItem("Play");
}

// The labels and the number are captured by value, since the parameters are gone when a click
// comes; the list box itself is looked up at the click.
void TSorvekPreferences::BindFontButtons(TBitBtn* fontButton, TLabel* fontLabel, TBitBtn* colorButton,
                                         TLabel* colorLabel, int listBox) {
    fontButton->OnClick = [this, fontLabel, listBox](TObject*) {
        TCListBox* box = MainListBox(listBox);
        FontDialog1->Font = box->Font();
        if (!FontDialog1->Execute()) return;
        box->Font().Assign(FontDialog1->Font);
        fontLabel->SetCaption(box->Font().Name());
    };
    colorButton->OnClick = [this, colorLabel, listBox](TObject*) {
        TCListBox* box = MainListBox(listBox);
        ColorDialog1->Color = box->Font().Color();
        if (!ColorDialog1->Execute()) return;
        box->Font().SetColor(ColorDialog1->Color);
        colorLabel->SetColor(ColorDialog1->Color);
    };
}

// Turns the six edits into the stage table: a position in per cent becomes a fraction, a length in
// seconds becomes milliseconds. It runs on each change of an edit, so half-typed texts come here
// too, and LooseStrToFloat has to cope with them.
void TSorvekPreferences::RecalcQuickPlay() {
    const auto edits = IntervalEdits();
    for (size_t k = 1; k <= size_t(QuickPlayStageCount); ++k) {
        // Stages count from 1 and the array from 0: with the default texts stage 2 reads edits[1],
        // 33, as 0.33 and edits[4], 7, as 7000. The offset k + 2 holds only for three stages.
        QuickPlayTable[k].Start = LooseStrToFloat(edits[k - 1]->Text()) / 100;
        QuickPlayTable[k].Length = LooseStrToFloat(edits[k + 2]->Text()) * 1000;
    }
    // An entry past the last stage closes the table at position 1.0, which is 100 %, with no
    // length; the table therefore needs room for index QuickPlayStageCount + 1.
    QuickPlayTable[QuickPlayStageCount + 1] = {1.0, 0};
}
