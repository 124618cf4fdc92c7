/*
 * Builds the main window and brings up what works behind it. The constructor creates the
 * components and menus first and then binds their events; DoCreate, which needs the window handle,
 * makes the engine, loads the skin, prepares the playlist and marquee and starts Timer2.
 * CreateSyncThread adds a follower that works on Form1, so Form1 has to be set before it is
 * called. The global pointers Form1, Engine and SyncThread own nothing: the engine belongs to the
 * form and the follower to FollowThread. On the way down the follower goes first, and then the
 * globals are cleared.
 */
#include "windows/Main.h"

#include <filesystem>

#include "platform/vcl/Canvas.h"
#include "platform/win/Drives.h"
#include "platform/win/FileSystem.h"
#include "windows/FormParts.h"
#include "windows/PlaylistFiles.h"
#include "windows/SkinLoader.h"
#include "windows/WindowLayouts.h"

// Null while there is no main window. The destructor of the form it points to clears it, so code
// elsewhere tests it before use.
TForm1* Form1 = nullptr;
// Set by DoCreate to the engine the form owns, and null before that and after the form is
// destroyed.
TMasterEngine* Engine = nullptr;
// Mirrors FollowThread without owning it, so the two have to be changed together.
TEngineSync* SyncThread = nullptr;
// The working directory at the time of DoCreate, which need not be the folder of the program file.
// The skin folder is derived from it.
std::string AppDir;
// Empty until DoCreate has run, and still empty afterwards when the machine has no CD-ROM drive.
std::string CdRoot;

namespace {

// The skin's colours the controls take.
constexpr TColor kWindowColor = RGB(0x0B, 0x0B, 0x0D);
constexpr TColor kWellColor = RGB(0x0F, 0x0F, 0x12);
constexpr TColor kTextColor = RGB(0xC8, 0xC8, 0xCC);
constexpr TColor kBandColor = RGB(0x2A, 0x2A, 0x30);
constexpr TColor kThumbColor = RGB(0x7A, 0x1F, 0x24);
constexpr TColor kMarkColor = RGB(0xE0, 0x80, 0x86);
constexpr int kFollowInterval = 200;

// The follower is built with a reference to the form, so it must be destroyed before the form is.
// DoDestroy and the destructor both see to that.
std::unique_ptr<TEngineSync> FollowThread;

// The caller gives only class and name; the place comes from kMainLayout, so no coordinates appear
// in the code below.
template <class T>
T* Part(TForm1* form, std::string_view name) { return PlaceControl<T>(form, kMainLayout, name); }

// An image showing its design picture, stretched over its place when it is resized.
TImage* DesignImage(TForm1* form, std::string_view name, bool stretch = false) {
    TImage* image = PlaceDesignImage(form, kMainLayout, name);
    image->SetStretch(stretch);
    return image;
}

TMegaImage* Button(TForm1* form, std::string_view name, const std::string& hint, bool changePictures = true) {
    return PlaceButton(form, kMainLayout, name, hint, changePictures);
}

// With dmAutomatic a press of the left button in the list starts a drag by itself, with no
// BeginDrag call in a mouse handler.
TCListBox* ListPanel(TForm1* form, std::string_view name) {
    TCListBox* list = Part<TCListBox>(form, name);
    list->SetColor(kWindowColor);
    list->Font().SetName("MS Sans Serif");
    list->Font().SetColor(kTextColor);
    list->SetDragMode(dmAutomatic);
    return list;
}

TZBKScrollerVr* ListBar(TForm1* form, std::string_view name) {
    TZBKScrollerVr* bar = Part<TZBKScrollerVr>(form, name);
    SetUpVerticalBar(*bar, 0, 0, 0);
    return bar;
}

// An empty hint also turns hint display off, as for TimeSKRL. A negative font height gives the
// height of the characters without the internal leading, where a positive one would include it.
TZBKScrollerH* SeekOrVolumeBar(TForm1* form, std::string_view name, int max, Tkoliki thumb, const std::string& hint) {
    TZBKScrollerH* bar = Part<TZBKScrollerH>(form, name);
    bar->SetThumbSize(thumb);
    bar->SetColor(kMarqueeColor);  // light enough for the black arrows
    bar->SetColorBand(kBandColor);
    bar->SetColorThumb(kThumbColor);
    bar->Font().SetHeight(-9);
    bar->Font().SetColor(clWhite);
    bar->SetMax(max);
    bar->SetHint(hint);
    bar->SetShowHint(!hint.empty());
    return bar;
}

TStaticText* TimeText(TForm1* form, std::string_view name, const std::string& caption) {
    TStaticText* text = Part<TStaticText>(form, name);
    text->SetAlignment(taCenter);
    text->SetColor(kWellColor);
    text->Font().SetName("Tahoma");
    text->Font().SetHeight(-11);
    text->Font().SetColor(kTextColor);
    text->SetCaption(caption);
    return text;
}

// The label serves as a coloured mark without text. With AutoSize on it would shrink to fit its
// empty caption. It starts hidden, as no mark is set yet.
TLabel* MarkLabel(TForm1* form, std::string_view name) {
    TLabel* label = Part<TLabel>(form, name);
    label->SetAutoSize(false);
    label->SetColor(kMarkColor);
    label->Hide();
    return label;
}

// The root of the last drive letter from A to Z that is a CD-ROM drive.
std::string LastCdRoot() {
    // Stays empty when no CD-ROM drive is found.
    std::string root;
    const DWORD drives = GetLogicalDrives();
    for (int n = 0; n < 26; ++n) {
        // Bit n of the mask stands for the letter 'A' + n, so bit 3 is drive D. Letters without a
        // drive are skipped before their type is asked.
        if (!(drives & (DWORD(1) << n))) continue;
        const std::string candidate = std::string(1, char('A' + n)) + ":\\";
        // The loop goes on after a hit, so a later letter replaces an earlier one: with CD-ROM
        // drives D and F the result is "F:\".
        if (GetDriveType(candidate.c_str()) == DRIVE_CDROM) root = candidate;
    }
    return root;
}

}  // namespace

// The order matters: the menus and BindEvents use pointers that CreateComponents fills, and
// BindEvents also sets handlers on items made by CreateMenus. An event bound before its component
// exists would go through an unset pointer.
TForm1::TForm1() : TForm("TForm1") {
    SetName("Form1");
    MakeBorderless(*this, kWindowColor);
    SetCaption(kApplicationTitle);
    // A first size only; ApplyWindowShape later derives the real one from the placed images.
    SetBounds(0, 0, kMainWidth, kMainHeight);
    CreateComponents();
    CreateMenus();
    SetUpPanels();
    CreateTrayMenu();
    CreateSearchMenu();
    CreateShuffleMenu();
    BindEvents();
    BindPanelEvents();
    BindKeys();
}

// The body runs before the members are destroyed, so the globals are cleared while engine_ and
// pictureSource_ are still alive.
TForm1::~TForm1() {
    LeaveDesktop();
    // The follower works on Form1, so only the form that is Form1 may end it.
    if (Form1 == this) {
        FollowThread.reset();
        SyncThread = nullptr;
    }
    // Withdraws the source only while it is still this form's; a source registered since by
    // someone else stays in place.
    if (CurrentPictureSource() == pictureSource_.get()) RegisterPictureSource(nullptr);
    if (Engine == engine_.get()) Engine = nullptr;
    if (Form1 == this) Form1 = nullptr;
}

void TForm1::CreateComponents() {
    // The pictures of the list bars and the playing line come first: every bar and list box
    // reads them from the source at its layout and paint.
    imgPl = DesignImage(this, "imgPl");
    ImgPz = DesignImage(this, "ImgPz");
    ImgPalkaForSkroll = DesignImage(this, "ImgPalkaForSkroll");
    ImgSkroll = DesignImage(this, "ImgSkroll");
    // These four are never shown as controls; they only hold the pictures that the source hands
    // out.
    for (TImage* hidden : {imgPl, ImgPz, ImgPalkaForSkroll, ImgSkroll}) hidden->Hide();
    pictureSource_ = std::make_unique<TImagePictureSource>(*ImgPalkaForSkroll, *ImgSkroll, *imgPl, *ImgPz);
    // Registers a bare pointer. The form keeps the object, which is why the destructor has to
    // withdraw it.
    RegisterPictureSource(pictureSource_.get());

    ImgVerhLEvo = DesignImage(this, "ImgVerhLEvo");
    // The centre and side pieces stretch while the corner pieces keep their size, so the frame can
    // grow without distorting its corners.
    ImgVerhCenter = DesignImage(this, "ImgVerhCenter", true);
    ImgVerhPravo = DesignImage(this, "ImgVerhPravo");
    imgLeftLine = DesignImage(this, "imgLeftLine", true);
    imgRigthLine = DesignImage(this, "imgRigthLine", true);
    ImgNizLevo = DesignImage(this, "ImgNizLevo");
    ImgNizCenter = DesignImage(this, "ImgNizCenter", true);
    ImgNizPravo = DesignImage(this, "ImgNizPravo");

    Label3 = Part<TLabel>(this, "Label3");
    Label3->SetAutoSize(false);
    Label3->SetColor(kMarqueeColor);
    ImgCDmp3Libr = Button(this, "ImgCDmp3Libr", "Library", false);
    ImgFullScreen = Button(this, "ImgFullScreen", "Full Screen");
    ImgTray = Button(this, "ImgTray", "Tray");
    ImgMini = Button(this, "ImgMini", "Mini Panel");
    ImgVniz = Button(this, "ImgVniz", "Minimize");
    ImgClose = Button(this, "ImgClose", "Close");
    ImgMark = Button(this, "ImgMark", "Mark");
    TimeSKRL = SeekOrVolumeBar(this, "TimeSKRL", 100, 40, "");
    MarkL = MarkLabel(this, "MarkL");
    MarkR = MarkLabel(this, "MarkR");
    StaticText1 = TimeText(this, "StaticText1", "00:00/00:00");
    StaticText2 = TimeText(this, "StaticText2", "00:00/00:00");
    StaticText3 = TimeText(this, "StaticText3", "0.00Mb");
    // Shares the area of the time displays and starts hidden, whereas StaticText1 and StaticText2
    // are visible from the start.
    StaticText3->Hide();
    VolumeSKRL = SeekOrVolumeBar(this, "VolumeSKRL", 1000, 30, "Volume (Win + Up/Down)");
    ImgSleep = Button(this, "ImgSleep", "Sleep");
    ImgOptSleep = DesignImage(this, "ImgOptSleep");
    ImgOptSleep->SetHint("Sleep options");
    ImgOptSleep->SetShowHint(true);

    ImgPolosaLeftArt = DesignImage(this, "ImgPolosaLeftArt", true);
    ImgRusArt = DesignImage(this, "ImgRusArt");
    ImgLsrtSortBy = DesignImage(this, "ImgLsrtSortBy");
    ListBox1 = ListPanel(this, "ListBox1");
    ZBKScrollerVr1 = ListBar(this, "ZBKScrollerVr1");
    ImgPolosaAlb = DesignImage(this, "ImgPolosaAlb", true);
    ImgAlbAlboms = DesignImage(this, "ImgAlbAlboms");
    ImgAblSortBy = DesignImage(this, "ImgAblSortBy");
    ListBox3 = ListPanel(this, "ListBox3");
    ZBKScrollerVr3 = ListBar(this, "ZBKScrollerVr3");
    ImgPolosaSong = DesignImage(this, "ImgPolosaSong", true);
    ImgSongSongs = DesignImage(this, "ImgSongSongs");
    ImgSongSortBy = DesignImage(this, "ImgSongSortBy");
    ListBox4 = ListPanel(this, "ListBox4");
    ZBKScrollerVr4 = ListBar(this, "ZBKScrollerVr4");
    ImgPolosaPlist = DesignImage(this, "ImgPolosaPlist", true);
    ImgPlayListAZ = DesignImage(this, "ImgPlayListAZ");
    ImgPlayListAZ->SetHint("PlayList menu");
    ImgPlayListAZ->SetShowHint(true);
    ImgPlistSortBy = DesignImage(this, "ImgPlistSortBy");
    ImgLeftPlist = DesignImage(this, "ImgLeftPlist");
    ImgCenterPlist = DesignImage(this, "ImgCenterPlist", true);
    ImgRigthPlist = DesignImage(this, "ImgRigthPlist");
    Img2Pl1 = DesignImage(this, "Img2Pl1");
    Img2CD = DesignImage(this, "Img2CD");
    Img2PL2 = DesignImage(this, "Img2PL2");
    Img2CD->Hide();
    Img2PL2->Hide();
    ZBKScrollerVr5 = ListBar(this, "ZBKScrollerVr5");
    ListBox5 = ListPanel(this, "ListBox5");
    ImgingCenter = DesignImage(this, "ImgingCenter", true);
    ImgEng = DesignImage(this, "ImgEng");
    ImgEngSortBy = DesignImage(this, "ImgEngSortBy");
    ZBKScrollerVr2 = ListBar(this, "ZBKScrollerVr2");
    ListBox2 = ListPanel(this, "ListBox2");

    ImgPlayPause = Button(this, "ImgPlayPause", "Play/Pause (Win + Space)");
    ImgStop = Button(this, "ImgStop", "Stop");
    ImgPrev = Button(this, "ImgPrev", "Prev (Win + Left)");
    ImgNext = Button(this, "ImgNext", "Next (Win + Rigth)");
    ImgAnStr = Button(this, "ImgAnStr", "");
    ImgAn = Button(this, "ImgAn", "Analizator On/Off");
    ImgVis = Button(this, "ImgVis", "Visualization");
    ImgVisStr = Button(this, "ImgVisStr", "");
    ImgCmdPref = Button(this, "ImgCmdPref", "Search options");
    CmdSearch = Part<TEdit>(this, "CmdSearch");
    CmdSearch->SetColor(clBlack);
    CmdSearch->Font().SetName("Arial");
    CmdSearch->Font().SetHeight(-15);
    CmdSearch->Font().SetColor(clWhite);
    PaintFrame = Part<TPaintBox>(this, "PaintFrame");
    PaintFrame->Hide();
    pnlSpectrum = Part<TPanel>(this, "pnlSpectrum");
    pnlSpectrum->SetBevelOuter(bvNone);
    pnlSpectrum->SetColor(clBlack);
    pnlSpectrum->Hide();
    Gauge1 = Part<TGauge>(this, "Gauge1");
    Gauge1->ForeColor = kThumbColor;
    Gauge1->BackColor = kBandColor;
    Gauge1->ShowText = false;
    Gauge1->Hide();
    ImgRepStr = Button(this, "ImgRepStr", "Repeat options");
    ImgRepeat = Button(this, "ImgRepeat", "Repeat On/Off");
    ImgUndo = Button(this, "ImgUndo", "Undo");
    ImgShuffle = Button(this, "ImgShuffle", "Shuffle");
    ImgShuffStr = Button(this, "ImgShuffStr", "Shuffle options");
    ImgHelp = Button(this, "ImgHelp", "Help");
    ImgEqualizer = Button(this, "ImgEqualizer", "Equalizer");
    ImgLibrary = Button(this, "ImgLibrary", "Library");
    ImgPref = Button(this, "ImgPref", "Preferences");

    // The dialogs and timers are created with the form as owner, which frees them; they must not
    // be deleted by hand.
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->setObjectName("SaveDialog1");
    // The casts give both dialogs one type, which the braced list needs for the loop. The filter
    // text is a description, a bar and the pattern; DefaultExt, written without a dot, is added to
    // a file name typed without an extension.
    for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(OpenDialog1), static_cast<TOpenDialog*>(SaveDialog1)}) {
        dialog->Filter = std::string(kPlaylistDialogFilter) + "|*.spl";
        dialog->DefaultExt = "spl";
    }
    Timer2 = new TTimer(this);
    Timer2->SetName("Timer2");
    // Stays off until DoCreate has prepared everything. The interval of 20 is in milliseconds,
    // about 50 ticks a second at best.
    Timer2->SetEnabled(false);
    Timer2->SetInterval(20);
    Timer5 = new TTimer(this);
    Timer5->SetName("Timer5");
    Timer5->SetEnabled(false);  // on once an engine is chosen
    Timer5->SetInterval(25);
}

// The component names matter as much as the captions: ApplyMainLang finds items by name, so a
// renamed item would lose its translation. The captions here show until a language file replaces
// them, and items its table does not name, such as UndoCtrlZ1, keep them.
void TForm1::CreateMenus() {
    PlaylistMenu = Menu(this, "PlaylistMenu");
    LoadPlaylist1 = Item(PlaylistMenu, "LoadPlaylist1", "Load Playlist Ctrl+L");
    SavePlaylist1 = Item(PlaylistMenu, "SavePlaylist1", "Save Playlist Ctrl+S");
    ClearPlayList1 = Item(PlaylistMenu, "ClearPlayList1", "Clear PlayList Ctrl+Delete");
    UndoCtrlZ1 = Item(PlaylistMenu, "UndoCtrlZ1", "Undo  Ctrl+Z");
    UndoCtrlZ1->Visible = false;
    // A caption of a single dash makes the item a separator line.
    Item(PlaylistMenu, "N1", "-");
    Queic1 = Item(PlaylistMenu, "Queic1", "Quick play");
    // Its parent is an item and not the menu, which turns Queic1 into a submenu.
    Enabled1 = Item(Queic1, "Enabled1", "Enabled");
    Options1 = Item(Queic1, "Options1", "Options");
    Options1->Enabled = false;
    Item(PlaylistMenu, "N2", "-");
    PlayListFileCoper2 = Item(PlaylistMenu, "PlayListFileCoper2", "PlayList File Coper");

    REpeatMenu = Menu(this, "REpeatMenu");
    mRepeatOneSong = Item(REpeatMenu, "mRepeatOneSong", "One song");
    mRepeatAllPlayList = Item(REpeatMenu, "mRepeatAllPlayList", "All PlayList");
    // Radio items with the same GroupIndex exclude each other: checking one unchecks the other.
    // AutoCheck makes a click do the checking, so no handler is needed for it.
    for (TMenuItem* item : {mRepeatOneSong, mRepeatAllPlayList}) {
        item->RadioItem = true;
        item->AutoCheck = true;
        item->GroupIndex = 1;
    }
    mRepeatOneSong->SetChecked(true);

    SleepOptions = Menu(this, "SleepOptions");
    Afterendplaylist1 = Item(SleepOptions, "Afterendplaylist1", "After end playlist");
    AfterendTimer1 = Item(SleepOptions, "AfterendTimer1", "After end Timer");
    Afterendplaylist1->SetChecked(true);
    AfterendTimer1->Enabled = false;

    SortByPList = Menu(this, "SortByPList");
    ByTitle1 = Item(SortByPList, "ByTitle1", "By Title");
    ByArtist1 = Item(SortByPList, "ByArtist1", "By Artist");
    ByAlbom1 = Item(SortByPList, "ByAlbom1", "By Albom");
    ByFileName1 = Item(SortByPList, "ByFileName1", "By FileName");
}

// The library panels' menus, and the artist panels keeping their lines sorted.
void TForm1::SetUpPanels() {
    // A sorted box decides itself where a new line goes, so code that adds one must use the index
    // it gets back and not assume the line is last.
    ListBox1->SetSorted(true);
    ListBox2->SetSorted(true);
    PopupMenu1 = Menu(this, "PopupMenu1");
    SHowfilelocation1 = Item(PopupMenu1, "SHowfilelocation1", "Show File Location");
    PopupMenu2 = Menu(this, "PopupMenu2");
    MenuItem1 = Item(PopupMenu2, "MenuItem1", "Show File Location");
    PlayListFileCoper1 = Item(PopupMenu2, "PlayListFileCoper1", "PlayList File Coper");
    AlbSort = Menu(this, "AlbSort");
    mByyear = Item(AlbSort, "mByyear", "Year");
    mByAz = Item(AlbSort, "mByAz", "A-z");
    mByyear->SetChecked(true);
    SortSong = Menu(this, "SortSong");
    mByNomSong = Item(SortSong, "mByNomSong", "№");
    mByAZsong = Item(SortSong, "mByAZsong", "A-z");
    // Attached to the lists, these menus open on a right click without a handler. The two sort
    // menus are not attached to a control here.
    ListBox4->SetPopupMenu(PopupMenu1);
    ListBox5->SetPopupMenu(PopupMenu2);
}

void TForm1::BindEvents() {
    // Makes a callback from a member function by capturing the form and the method pointer. The
    // controls that keep the callbacks belong to the form, so the captured pointer stays valid as
    // long as they can fire.
    auto bind = [this](void (TForm1::*handler)(TObject*)) { return [this, handler](TObject* s) { (this->*handler)(s); }; };
    ImgPlayPause->OnClick = bind(&TForm1::ImgPlayPauseClick);
    ImgStop->OnClick = bind(&TForm1::ImgStopClick);
    ImgPrev->OnClick = bind(&TForm1::ImgPrevClick);
    ImgNext->OnClick = bind(&TForm1::ImgNextClick);
    ImgClose->OnClick = bind(&TForm1::ImgCloseClick);
    ImgUndo->OnClick = bind(&TForm1::ImgUndoClick);
    StaticText2->OnClick = bind(&TForm1::StaticText2Click);
    StaticText3->OnClick = bind(&TForm1::StaticText3Click);
    ImgRepeat->OnClick = bind(&TForm1::ImgRepeatClick);
    ImgRepStr->OnClick = bind(&TForm1::ImgRepStrClick);
    ImgSleep->OnClick = bind(&TForm1::ImgSleepClick);
    ImgOptSleep->OnClick = bind(&TForm1::ImgOptSleepClick);
    Afterendplaylist1->OnClick = bind(&TForm1::Afterendplaylist1Click);
    AfterendTimer1->OnClick = bind(&TForm1::AfterendTimer1Click);
    Enabled1->OnClick = bind(&TForm1::Enabled1Click);
    ImgMark->OnClick = bind(&TForm1::ImgMarkClick);
    ImgAn->OnClick = bind(&TForm1::ImgAnClick);
    Timer2->OnTimer = bind(&TForm1::Timer2Timer);
    Timer5->OnTimer = bind(&TForm1::Timer5Timer);
    LoadPlaylist1->OnClick = bind(&TForm1::LoadPlaylist1Click);
    SavePlaylist1->OnClick = bind(&TForm1::SavePlaylist1Click);
    ClearPlayList1->OnClick = bind(&TForm1::ClearPlayList1Click);
    ListBox5->OnDblClick = bind(&TForm1::ListBox5DblClick);
    // Events that carry more than the sender do not fit bind and get a lambda of their own.
    VolumeSKRL->OnChange = [this](TObject* s, int p) { VolumeSKRLChange(s, p); };
    TimeSKRL->OnChange = [this](TObject* s, int p) { TimeSKRLChange(s, p); };
    TimeSKRL->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { TimeSKRLMouseUp(s, b, sh, x, y); };
    // A click on either arrow of the bar is a finished seek, with no drag to wait for, so it is
    // committed at once.
    TimeSKRL->OnClickBtnLT = TimeSKRL->OnClickBtnRD = [this](TObject*) { CommitSeek(); };
    // A key pressed during a drag ends the seek by committing it; with no drag under way the key
    // does nothing here.
    TimeSKRL->OnKeyDown = [this](TObject*, uint16_t&, TShiftState) {
        if (seekDragging_) CommitSeek();
    };
    ImgPlayListAZ->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ImgPlayListAZMouseDown(s, b, sh, x, y);
    };
    const TMouseEvent move = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) { FormMouseDown(s, b, sh, x, y); };
    // A press on a child control goes to that control and not to the form, so each part that
    // should move the window needs the handler itself.
    for (TControl* handle : {static_cast<TControl*>(this), static_cast<TControl*>(imgLeftLine),
                             static_cast<TControl*>(ImgVerhLEvo), static_cast<TControl*>(Label3)})
        handle->OnMouseDown = move;
    BindChromeEvents();
    BindButtonEvents();
    BindEditingEvents();
    BindTabEvents();
}

void TForm1::DoCreate() {
    // Taken first, before the skin and the window shape are applied, as the base size of the
    // stretching frame pieces.
    BaseWidth = ImgNizCenter->Width();
    BaseHeight = imgLeftLine->Height();
    // The engine needs the window handle, which is why it is made here and not in the constructor.
    engine_ = std::make_unique<TMasterEngine>(Handle());
    Engine = engine_.get();
    Engine->SetSpectrumOutput(&PaintFrame->Canvas(), pnlSpectrum);
    AppDir = std::filesystem::current_path().string();
    SetCaseInsensitiveRoot(AppDir);
    CdRoot = LastCdRoot();
    LoadMainSkin(*this, SkinFolderOf(AppDir));
    ListBox4->SetShowHint(true);
    ListBox5->SetShowHint(true);
    ResetPanelTables();
    VolumeSKRL->Vkoef = 0.1;
    VolumeSKRL->RoundThumb = true;
    TimeSKRL->Vkoef = 0;
    // Replaces whatever the list held with 500 default rows, so indexes 0 to 499 can be used at
    // once without growing it.
    List().Rows.assign(500, TSongRow{});
    List().Current = 0;
    SetUpMarquee();
    List().QuickPlayStage = 1;
    // Started only after the engine, the list rows and the marquee are set up, so the first tick
    // finds them ready.
    Timer2->SetEnabled(true);
    FromMini = false;
    RegisterHotKeys();
    // Measures the frame images, so it has to come after the skin is loaded.
    ApplyWindowShape();
    // The inherited step comes last, so an OnCreate handler run by it sees a finished window.
    TForm::DoCreate();
}

// Ends the follower before anything else is taken down, because it refers to the form. The
// destructor resets it again, which does nothing once the pointer is empty.
void TForm1::DoDestroy() {
    FollowThread.reset();
    SyncThread = nullptr;
    LeaveDesktop();
    TForm::DoDestroy();
}

void TForm1::SetUpMarquee() {
    MarqueeText = kIdleMarqueeText;
    MarqueeBitmap.SetSize(Label3->Width(), Label3->Height());
    TCanvas& canvas = MarqueeBitmap.Canvas();
    canvas.Brush.Color = kMarqueeColor;
    canvas.Font.SetName("Verdana");
    canvas.Font.SetSize(10);
    canvas.Font.SetColor(clWhite);
    // The width depends on the font, so it is measured after name and size are set. A new text or
    // font needs it measured again.
    MarqueeWidth = canvas.TextWidth(MarqueeText);
    // Starts the text just past the right edge: in a label 300 pixels wide the visible columns are
    // 0 to 299 and the text begins at 300.
    MarqueeX = Label3->Width();
}

void TForm1::ApplyWindowShape() {
    // The size follows the bottom right pieces plus 10 pixels: a corner at left 700 with width 20
    // gives a window 730 wide.
    SetBounds(Left(), Top(), ImgNizPravo->Left() + ImgNizPravo->Width() + 10,
              ImgNizCenter->Top() + ImgNizCenter->Height() + 10);
    // Cuts the window to the outline of the frame, so the spare 10 pixels are neither drawn nor
    // clickable. The last two numbers are the width and height of the corner ellipse, not its
    // radius.
    SetRegion(CreateRoundRectRgn(ImgVerhLEvo->Left(), ImgVerhPravo->Top(), ImgNizPravo->Left() + ImgNizPravo->Width(),
                                 ImgNizPravo->Top() + ImgNizPravo->Height(), 5, 5));
}

void TForm1::FormMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // The button press has captured the mouse for the control. Without releasing it the system's
    // move loop would not get the mouse.
    ReleaseCapture();
    // Asks Windows to move the window as if its title bar were dragged, which a borderless window
    // does not have. The call returns when the drag is over.
    Perform(WM_SYSCOMMAND, SC_MOVE + HTCAPTION);
}

void CreateSyncThread() {
    // Without a main window there is nothing to follow, and the call ends without an error.
    if (!Form1) return;
    FollowThread = std::make_unique<TEngineSync>(*Form1);
    FollowThread->SetInterval(kFollowInterval);
    // Published last, so code that finds SyncThread set gets a follower whose interval is already
    // in place.
    SyncThread = FollowThread.get();
}
