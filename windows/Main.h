#pragma once
// The main window: the frame of skin pictures around the five list panels, the top bar with the
// marquee, seek and volume bars and the time texts, the bottom bar with the transport, analyser
// and playlist buttons. It owns the engine front, the playlists, the follow thread and the
// hidden pictures the list bars and list boxes are drawn with.
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "controls/CListBox.h"
#include "controls/MegaImage.h"
#include "controls/PictureSource.h"
#include "controls/ZBKScrollerH.h"
#include "controls/ZBKScrollerVr.h"
#include "engines/MasterEngine.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timers.h"
#include "platform/win/Atoms.h"
#include "windows/ChromeLayout.h"
#include "windows/EngineFollow.h"
#include "windows/EngineSync.h"
#include "windows/PanelTables.h"
#include "windows/Playlist.h"
#include "windows/PlaylistLines.h"

// A failed step of the power-off; answered by the shutdown and log-off requests.
class TShutdownEx : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The ways of quitting that save the player's state.
enum class TExitPath { CloseButton, TrayExit, MiniCloseButton, CloseCommand, PowerOff, RebootCommand };

inline constexpr const char* kIdleMarqueeText = "Sorvek 1.0 TP 1";
inline constexpr const char* kApplicationTitle = "Sorvek";
// The marquee's background on the main window.
inline constexpr TColor kMarqueeColor = 0x625DB4;

class TForm1 : public TForm, public TPlaylistView, public TFollowWindow, public TEngineSyncClient {
public:
    TForm1();
    ~TForm1() override;

    // ---- Components. The hidden pictures of the list bars and the playing line.
    TImage *imgPl, *ImgPz, *ImgPalkaForSkroll, *ImgSkroll;
    // Frame.
    TImage *ImgVerhLEvo, *ImgVerhCenter, *ImgVerhPravo, *imgLeftLine, *imgRigthLine, *ImgNizLevo, *ImgNizCenter,
        *ImgNizPravo;
    // Top bar.
    TLabel* Label3;
    TMegaImage *ImgCDmp3Libr, *ImgFullScreen, *ImgTray, *ImgMini, *ImgVniz, *ImgClose, *ImgMark, *ImgSleep;
    TImage* ImgOptSleep;
    TZBKScrollerH *TimeSKRL, *VolumeSKRL;
    TLabel *MarkL, *MarkR;
    TStaticText *StaticText1, *StaticText2, *StaticText3;
    // Column headers and the panels with their bars.
    TImage *ImgPolosaLeftArt, *ImgPolosaAlb, *ImgPolosaSong, *ImgPolosaPlist, *ImgingCenter;
    TImage *ImgRusArt, *ImgLsrtSortBy, *ImgAlbAlboms, *ImgAblSortBy, *ImgSongSongs, *ImgSongSortBy, *ImgPlayListAZ,
        *ImgPlistSortBy, *ImgEng, *ImgEngSortBy;
    TImage *ImgLeftPlist, *ImgCenterPlist, *ImgRigthPlist, *Img2Pl1, *Img2CD, *Img2PL2;
    TCListBox *ListBox1, *ListBox2, *ListBox3, *ListBox4, *ListBox5;
    TZBKScrollerVr *ZBKScrollerVr1, *ZBKScrollerVr2, *ZBKScrollerVr3, *ZBKScrollerVr4, *ZBKScrollerVr5;
    // Bottom bar.
    TMegaImage *ImgPlayPause, *ImgStop, *ImgPrev, *ImgNext, *ImgAnStr, *ImgAn, *ImgVis, *ImgVisStr, *ImgCmdPref;
    TMegaImage *ImgRepStr, *ImgRepeat, *ImgUndo, *ImgShuffle, *ImgShuffStr, *ImgHelp, *ImgEqualizer, *ImgLibrary,
        *ImgPref;
    TEdit* CmdSearch;
    TPaintBox* PaintFrame;
    TPanel* pnlSpectrum;
    TGauge* Gauge1;
    // Menus, dialogs and timers.
    TPopupMenu* PlaylistMenu;
    TMenuItem *LoadPlaylist1, *SavePlaylist1, *ClearPlayList1, *UndoCtrlZ1, *Queic1, *Enabled1, *Options1,
        *PlayListFileCoper2;
    TPopupMenu* REpeatMenu;
    TMenuItem *mRepeatOneSong, *mRepeatAllPlayList;
    TPopupMenu* SleepOptions;
    TMenuItem *Afterendplaylist1, *AfterendTimer1;
    TPopupMenu* SortByPList;
    TMenuItem *ByTitle1, *ByArtist1, *ByAlbom1, *ByFileName1;
    // The library panels' menus: the song panel's and the playlist box's, the album and song orders.
    TPopupMenu *PopupMenu1, *PopupMenu2, *AlbSort, *SortSong;
    TMenuItem *SHowfilelocation1, *MenuItem1, *PlayListFileCoper1, *mByyear, *mByAz, *mByNomSong, *mByAZsong;
    // The search menu with its targets and modes, and the shuffle menu with its sources.
    TPopupMenu* SearchOpt;
    TMenuItem *mArtist, *mAlbum, *mAlbomInAllLibrary, *mAlbomInActivArtist, *mSong, *mSongInAllLibrary,
        *mSongInActivArtist, *mSongInActiveAlbum, *Options3, *mStartAt, *mConsistof;
    TPopupMenu* ShufflMenu;
    TMenuItem *mShuffLib, *mShuffRus, *mShuffEng, *mShuffActArt, *mShuffActAlb, *mShuffLib100, *mShuffRus100,
        *mShuffEng100, *mShuffPlist, *Options2;
    TOpenDialog* OpenDialog1;
    TSaveDialog* SaveDialog1;
    TTimer* Timer2;  // the marquee, every 20 ms
    TTimer* Timer5;  // the analyser, every 25 ms

    // ---- Playlists and texts.
    TPlaylistModel Model{*this};
    TMasPLayList& List() { return Model.List(); }
    std::string TrackLengthText;
    std::string MarqueeText = kIdleMarqueeText;
    int MarqueeWidth = 0;
    int MarqueeX = 0;
    TBitmap MarqueeBitmap;
    int BaseWidth = 0;
    int BaseHeight = 0;

    // ---- Hover hints: the line last hovered (1-based, -1 none) and its text.
    int32_t HoverIndex = -1;
    std::string HintText;

    // ---- Transport.
    void PlayCurrentItem(bool startPaused) override;
    void PlayItem(int32_t index);
    void PlayNext();
    void PlayPrevious();
    void PlayCurrent();
    void PauseResume();
    void StopPlayback(int32_t withUndo) override;
    void SeekTo(int32_t ms) override;
    void ResetPlayPosition() override;
    void UpdateTimeDisplay() override;
    // After a playlist load: a stopped playlist shows its total at once.
    void ShowLoadedTimes();
    void ApplyVolume(int32_t value);
    void SendToExternalPlayer(WPARAM wParam, LPARAM lParam);
    bool SeekDragging() const override { return seekDragging_; }
    void SetSeekDragging(bool dragging) override { seekDragging_ = dragging; }

    // ---- Playback modes.
    bool RepeatOn() const { return ImgRepeat->NomPicRealVid == 2; }
    bool SleepOn() const { return ImgSleep->NomPicRealVid == 2; }
    bool AnalyserOn() const { return ImgAn->NomPicRealVid == 2; }
    void ShutdownWindows();

    // ---- The exit save: the configuration record and the equalizer file, the active playlist
    // into its tab's slot, the three slot files, the engine stopped. Throws EInOutError when a
    // file cannot be written.
    void SaveStateAtExit();
    // Every way of quitting that saves: the follow thread is held, the state saved, then the
    // window closes (at the end of the playlist, the computer powers off instead). A save that
    // fails rethrows, for the standard error box, and leaves the window open and the thread idle
    // until the next track starts.
    void ExitPlayer(TExitPath path);
    void PowerOffAfterPlaylist() override { ExitPlayer(TExitPath::PowerOff); }

    // ---- Event handlers.
    void ImgPlayPauseClick(TObject* Sender);
    void ImgStopClick(TObject* Sender);
    void ImgPrevClick(TObject* Sender);
    void ImgNextClick(TObject* Sender);
    void ImgCloseClick(TObject* Sender);
    void ImgUndoClick(TObject* Sender);
    void VolumeSKRLChange(TObject* Sender, int ScrollPos);
    void TimeSKRLChange(TObject* Sender, int ScrollPos);
    void TimeSKRLMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    // Seeks the engine to the seek bar: at the end of a drag, and at once for its arrows and keys.
    void CommitSeek();
    void StaticText2Click(TObject* Sender);
    void StaticText3Click(TObject* Sender);
    void ImgRepeatClick(TObject* Sender);
    void ImgRepStrClick(TObject* Sender);
    void ImgSleepClick(TObject* Sender);
    void ImgOptSleepClick(TObject* Sender);
    void Afterendplaylist1Click(TObject* Sender);
    void AfterendTimer1Click(TObject* Sender);
    void Enabled1Click(TObject* Sender);
    void ImgMarkClick(TObject* Sender);
    void ImgAnClick(TObject* Sender);
    void Timer2Timer(TObject* Sender);
    void Timer5Timer(TObject* Sender);
    void LoadPlaylist1Click(TObject* Sender);
    void SavePlaylist1Click(TObject* Sender);
    void ClearPlayList1Click(TObject* Sender);
    void ImgPlayListAZMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox5DblClick(TObject* Sender);
    // Playlist editing: drops and moves, Delete, the sorts and the hover hints (MainEditing.cpp).
    void ListBox5MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox5DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox5DragDrop(TObject* Sender, TObject* Source, int X, int Y);
    void ListBox5MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ListBox5KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ImgPlistSortByClick(TObject* Sender);
    void DropOnPlaylist(int32_t Target, int32_t Source);
    void SortPlaylist(int32_t Column);
    // The playlist tabs (MainTabs.cpp).
    void Img2Pl1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Img2CDMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void Img2PL2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void SwitchTab(TPlaylistTab Name);
    void SwitchSlots(TPlayMasiv& SaveTo, const TPlayMasiv& LoadFrom);
    // ---- The library panels.
    void ImgCDmp3LibrMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox2MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox3MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox4MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void ListBox1DblClick(TObject* Sender);
    void ListBox2DblClick(TObject* Sender);
    void ListBox3DblClick(TObject* Sender);
    void ListBox4DblClick(TObject* Sender);
    void ListBox1KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox2KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox3KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox4KeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox2KeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox3KeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox4KeyUp(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void ListBox1DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox2DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox3DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox4DragOver(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept);
    void ListBox4MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void ZBKScrollerVr1Change(TObject* Sender, int ScrollPos);
    void ZBKScrollerVr2Change(TObject* Sender, int ScrollPos);
    void ZBKScrollerVr3Change(TObject* Sender, int ScrollPos);
    void ZBKScrollerVr4Change(TObject* Sender, int ScrollPos);
    void ZBKScrollerVr5Change(TObject* Sender, int ScrollPos);
    void ListBox5KeyPress(TObject* Sender, TKeyChar& Key);
    void FormMouseWheelDown(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
    void FormMouseWheelUp(TObject* Sender, TShiftState Shift, TPoint MousePos, bool& Handled);
    void ImgAblSortByClick(TObject* Sender);
    void ImgSongSortByClick(TObject* Sender);
    void mByyearClick(TObject* Sender);
    void mByAzClick(TObject* Sender);
    void mByNomSongClick(TObject* Sender);
    void mByAZsongClick(TObject* Sender);
    void SHowfilelocation1Click(TObject* Sender);
    // Edges included, in the form's client coordinates.
    static bool PointInControl(int X, int Y, const TControl* control);
    // The last visible list box of the five containing the point, with its bar; false for none.
    bool FindPanelAt(int X, int Y, TCListBox*& box, TZBKScrollerVr*& bar) const;
    // A panel's double-click action: its rows into the active playlist as its option says.
    void InsertPanelRows(TPanelKind kind);

    // ---- The library search and the random fill.
    void CmdSearchChange(TObject* Sender);
    void ImgCmdPrefClick(TObject* Sender);
    void mArtistClick(TObject* Sender);
    void mAlbomInAllLibraryClick(TObject* Sender);
    void mAlbomInActivArtistClick(TObject* Sender);
    void mSongInAllLibraryClick(TObject* Sender);
    void mSongInActivArtistClick(TObject* Sender);
    void mSongInActiveAlbumClick(TObject* Sender);
    void mStartAtClick(TObject* Sender);
    void mConsistofClick(TObject* Sender);
    void UncheckSearchTargets();
    // Runs the search of every checked target, in the menu's order of searches.
    void SearchLibrary(const std::string& Pattern, std::string_view Mode);
    void ImgShuffleClick(TObject* Sender);
    void ImgShuffStrClick(TObject* Sender);
    void Options2Click(TObject* Sender);
    // The six search targets; the nine shuffle sources in the menu's order.
    std::array<TMenuItem*, 6> SearchTargets() const;
    std::array<TMenuItem*, 9> ShuffleSources() const;

    // A press on the background or the frame moves the window.
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    // ---- Keys and typed commands: Ctrl shortcuts, typing into CmdSearch from anywhere, and
    // the commands Enter runs when its line begins with "\" or "/".
    void FormKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, TKeyChar& Key);
    void CmdSearchKeyPress(TObject* Sender, TKeyChar& Key);

    // ---- The global hot keys and the notification-area icon.
    TPopupMenu* TrayMenu;
    TMenuItem *RestoreItem, *FileExitItem1;
    void WndProc(TMessage& message) override;
    void WMHotKey(TMessage& message);
    void WMTrayIcon(TMessage& message);
    void WMSysCommand(TMessage& message);
    void AddTrayIcon(TForm* Form);
    void RemoveTrayIcon(TForm* Form);
    void HideAppWindows();
    void ShowAppWindows();
    // To the tray; without a notification area the window is minimised instead.
    void MinimizeToTray();
    void RestoreItemClick(TObject* Sender);
    void FileExitItem1Click(TObject* Sender);
    void ImgTrayClick(TObject* Sender);
    // The atoms of "Hotkey1" ... "Hotkey8", the hot keys' identifiers.
    const std::array<ATOM, 8>& HotKeyAtoms() const { return hotKeyAtoms_; }

    // Sets the window's size from the frame pictures and cuts it to its rounded outline.
    void ApplyWindowShape();

    // ---- The buttons that open the other windows, dropped files and the first-run check.
    TTimer* Timer4;  // the first-run check, once, a second after start
    void ImgLibraryClick(TObject* Sender);
    void ImgPrefClick(TObject* Sender);
    void ImgMiniClick(TObject* Sender);
    void ImgHelpClick(TObject* Sender);
    void ImgEqualizerClick(TObject* Sender);
    void PlayListFileCoper1Click(TObject* Sender);
    void PlayListFileCoper2Click(TObject* Sender);
    void Timer4Timer(TObject* Sender);
    // Files and folders dropped from the desktop go to the scan window.
    void WMDropFiles(const std::vector<std::string>& names);
    // The mini window shown with the list window's bar at its top; the main window hidden.
    void ShowMiniWindow();

    // ---- Chrome: resizing, full screen and the bounds before it.
    bool FullScreenOn = false;
    int NormalWidth = 0, NormalHeight = 0, NormalLeft = 0, NormalTop = 0;
    // The places of the frame and panels as the components have them, and written back.
    TChromeLayout Chrome() const;
    void SetChrome(const TChromeLayout& layout);
    void ImgFullScreenClick(TObject* Sender);
    // Full screen on the primary screen, or on a screen of the size given.
    void SetFullScreen(bool On);
    void SetFullScreen(bool On, int screenWidth, int screenHeight);
    void RestartAnalyser();
    // The resize handles' drag steps, at the cursor's screen position.
    void imgRigthLineDragOver(TPoint cursor);
    void ImgNizCenterDragOver(TPoint cursor);
    void ImgNizPravoDragOver(TPoint cursor);
    void ImgNizPravoClick(TObject* Sender);
    void FormActivate(TObject* Sender);

    // ---- The playlist boxes (the list window's box mirrors this one).
    void ClearPlaylistBoxes() override;
    void FillPlaylistBox(int32_t from, int32_t first, int32_t last) override;
    void DeletePlaylistBoxLine(int32_t line) override;
    void MarkPlayingItem(std::string_view word) override;
    void UnmarkPlayingLine() override;
    void RefreshSizeText() override;
    void ResetListScrollPositions() override;
    void ShrinkListScrollRange() override;
    void EmptyPlaylistScrollBar() override;
    void UncheckMenuItem(TPlaylistMenuItem item) override;
    void HideMarkLabels() override;
    bool LoadOptionPlaysSong() const override;
    TPlaylistTab VisibleTab() const override;

    // ---- The follow cycle's view of the engine and the windows.
    uint8_t EngineState() override;
    int32_t EnginePosition() override;
    void SetSeekBarPositions(int32_t seconds) override;
    TFollowModes Modes() const override;
    void RepaintPlaylistBox() override;
    void ShowIdleMarquee() override;
    bool HasCurrentTrack() override { return List().Current != 0; }
    void FollowEngine() override;
    void StepFailed(std::exception_ptr error) override;

protected:
    void DoCreate() override;
    void DoDestroy() override;

private:
    void CreateComponents();
    void CreateMenus();
    void SetUpPanels();
    void CreateSearchMenu();
    void CreateShuffleMenu();
    void ChooseSearchTarget(TMenuItem* target);
    // A handler of this window as an event.
    TNotifyEvent Bound(void (TForm1::*handler)(TObject*)) {
        return [this, handler](TObject* sender) { (this->*handler)(sender); };
    }
    void BindPanelEvents();
    void PressArtist(TPanelKind kind, int line);
    void PressAlbum(int line);
    void WalkLines(TPanelKind kind, uint16_t key);
    void PanelKeyDown(TPanelKind kind, uint16_t& Key, TShiftState Shift);
    void TurnWheel(bool down);
    void ChooseSongOrder(TMenuItem* chosen, TMenuItem* other, bool byNumber);
    void ChooseAlbumOrder(TMenuItem* chosen, TMenuItem* other, int column);
    void BindEvents();
    void CreateTrayMenu();
    void BindKeys();
    void RegisterHotKeys();
    // Unregisters the hot keys and removes the tray icon; again does nothing.
    void LeaveDesktop();
    void BindEditingEvents();
    void BindTabEvents();
    void SetUpLists();
    void SetUpBars();
    void SetUpMarquee();
    TPlaylistLineStyle LineStyle() const;
    void WriteBoxLine(int32_t line, const std::string& text);
    void ShowPlayLook(bool pauseLook);
    // The time texts of a stopped playlist: nothing played of its total.
    void ShowStoppedTimes();
    void SetMaxOfSeekBars(int32_t seconds);
    void PlacedAtThumb(TLabel* label);
    void ToggleButton(TMegaImage* button);
    void PopupAtCursor(TPopupMenu* menu);
    void UserPlayPrologue();
    void SetMarqueeText(const std::string& text);
    void SetApplicationTitle(const std::string& title);
    void BindChromeEvents();
    void BindButtonEvents();

    // A resize handle between its press and release.
    struct TResizeDrag {
        bool Pressed = false;
        bool Dragging = false;
    };
    void BindResizeHandle(TImage* handle, TResizeDrag& drag, void (TForm1::*dragOver)(TPoint), bool showsSearch);
    TResizeDrag rightDrag_, bottomDrag_, cornerDrag_;
    // What full screen added, taken off again when it ends.
    std::optional<TChromeChange> fullScreenChange_;

    bool seekDragging_ = false;
    std::array<ATOM, 8> hotKeyAtoms_{};
    std::unique_ptr<TMasterEngine> engine_;  // the engine front, until the window goes
    std::unique_ptr<TImagePictureSource> pictureSource_;
};

// The windows and objects the main window creates and the other windows reach.
extern TForm1* Form1;
extern TMasterEngine* Engine;
extern TEngineSync* SyncThread;
extern std::string AppDir;   // the start folder
extern std::string CdRoot;   // "D:\" for the last CD-ROM drive; empty without one
// True when the player went to the tray from the mini window, so coming back shows it again.
extern bool FromMini;

// Opens the help page of the start folder.
void OpenHelpPage();
// Shows a window and brings it to the front.
void ShowInFront(TForm* form);

// Creates the follow thread (idle until a track starts) at 200 ms; the main window stops it.
void CreateSyncThread();
