// What the user does with the library panels of the main window: pressing and walking lines,
// putting songs into the playlist, the bars, the wheel, the song panel's hints, the sort menus
// and "Show File Location".
#include "platform/win/FileManager.h"
#include "platform/win/VirtualKeys.h"
#include "windows/LibraryPanels.h"
#include "windows/Main.h"
#include "windows/Sorvek_Preferences.h"

namespace {

constexpr int kWheelStep = 7;
constexpr int kVolumeStep = 50;

// The bar follows the list: it takes the panel's top line.
void BarToTopLine(TPanelKind kind) { PanelScrollBar(kind)->SetPosition(PanelListBox(kind)->TopIndex()); }

bool CtrlOrAlt(TShiftState shift) { return shift.Contains(ssCtrl) || shift.Contains(ssAlt); }

// The option groups are indexed one below the panel kind. The buttons are tested in this order and
// the first checked one wins; with none checked, or before the preferences window exists, songs go
// to the end and play.
TDblClickAction PanelAction(TPanelKind kind) {
    if (!SorvekPreferences) return TDblClickAction::AddToEndAndPlay;
    const TPanelOptionControls& c = SorvekPreferences->PanelOptions(kind - 1);
    if (c.OnDb_E->Checked()) return TDblClickAction::AddToEnd;
    if (c.OnDb_A_P->Checked()) return TDblClickAction::AddAfterCurrentAndPlay;
    if (c.OnDb_A->Checked()) return TDblClickAction::AddAfterCurrent;
    return TDblClickAction::AddToEndAndPlay;
}

// The line an arrow key goes to: the one above or below, or the line itself at either end.
int TargetLine(int line, int count, uint16_t key) {
    if (key == VK_UP && line > 0) return line - 1;
    if (key == VK_DOWN && line < count - 1) return line + 1;
    return line;
}

// Inside the control's rectangle on screen, edges included.
bool InsideOnScreen(const TPoint& p, const TForm1& form, const TControl& control) {
    // The control's bounds are taken as measured from the form's own corner, so the screen point
    // is moved to that origin first.
    return TForm1::PointInControl(p.X - form.Left(), p.Y - form.Top(), &control);
}

}  // namespace

// Connects the controls to the handlers below. The four library panels share one table; the
// playlist's list, ListBox5, has no row in it and gets just its bar and key press here.
void TForm1::BindPanelEvents() {
    ImgCDmp3Libr->OnMouseDown = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ImgCDmp3LibrMouseDown(s, b, sh, x, y);
    };
    using TPress = void (TForm1::*)(TObject*, TMouseButton, TShiftState, int, int);
    using TKey = void (TForm1::*)(TObject*, uint16_t&, TShiftState);
    using TDrag = void (TForm1::*)(TObject*, TObject*, int, int, TDragState, bool&);
    using TBar = void (TForm1::*)(TObject*, int);
    struct TPanelHandlers {
        TCListBox* box;
        TZBKScrollerVr* bar;
        TPress press;
        void (TForm1::*dblClick)(TObject*);
        TKey keyDown;
        TKey keyUp;
        TDrag dragOver;
        TBar barChange;
    };
    // Each row pairs a list with its own bar. ListBox1 has no key-up handler, so its entry is null
    // and is tested before binding.
    const TPanelHandlers panels[] = {
        {ListBox1, ZBKScrollerVr1, &TForm1::ListBox1MouseDown, &TForm1::ListBox1DblClick, &TForm1::ListBox1KeyDown,
         nullptr, &TForm1::ListBox1DragOver, &TForm1::ZBKScrollerVr1Change},
        {ListBox2, ZBKScrollerVr2, &TForm1::ListBox2MouseDown, &TForm1::ListBox2DblClick, &TForm1::ListBox2KeyDown,
         &TForm1::ListBox2KeyUp, &TForm1::ListBox2DragOver, &TForm1::ZBKScrollerVr2Change},
        {ListBox3, ZBKScrollerVr3, &TForm1::ListBox3MouseDown, &TForm1::ListBox3DblClick, &TForm1::ListBox3KeyDown,
         &TForm1::ListBox3KeyUp, &TForm1::ListBox3DragOver, &TForm1::ZBKScrollerVr3Change},
        {ListBox4, ZBKScrollerVr4, &TForm1::ListBox4MouseDown, &TForm1::ListBox4DblClick, &TForm1::ListBox4KeyDown,
         &TForm1::ListBox4KeyUp, &TForm1::ListBox4DragOver, &TForm1::ZBKScrollerVr4Change},
    };
    for (const TPanelHandlers& p : panels) {
        // The member pointer is copied into the lambda as h; p refers to the local table, which is
        // gone when the events fire.
        p.box->OnMouseDown = [this, h = p.press](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
            (this->*h)(s, b, sh, x, y);
        };
        p.box->OnDblClick = [this, h = p.dblClick](TObject* s) { (this->*h)(s); };
        p.box->OnKeyDown = [this, h = p.keyDown](TObject* s, uint16_t& k, TShiftState sh) { (this->*h)(s, k, sh); };
        if (p.keyUp) p.box->OnKeyUp = [this, h = p.keyUp](TObject* s, uint16_t& k, TShiftState sh) { (this->*h)(s, k, sh); };
        p.box->OnDragOver = [this, h = p.dragOver](TObject* s, TObject* src, int x, int y, TDragState st, bool& a) {
            (this->*h)(s, src, x, y, st, a);
        };
        p.bar->OnChange = [this, h = p.barChange](TObject* s, int pos) { (this->*h)(s, pos); };
    }
    ListBox4->OnMouseMove = [this](TObject* s, TShiftState sh, int x, int y) { ListBox4MouseMove(s, sh, x, y); };
    // Forgetting the line makes ListBox4MouseMove set the hint again when the mouse comes back to
    // the same line.
    ListBox4->OnMouseLeave = [this](TObject*) { HoverIndex = -1; };
    ZBKScrollerVr5->OnChange = [this](TObject* s, int pos) { ZBKScrollerVr5Change(s, pos); };
    ListBox5->OnKeyPress = [this](TObject* s, TKeyChar& k) { ListBox5KeyPress(s, k); };
    OnMouseWheelDown = [this](TObject* s, TShiftState sh, TPoint p, bool& h) { FormMouseWheelDown(s, sh, p, h); };
    OnMouseWheelUp = [this](TObject* s, TShiftState sh, TPoint p, bool& h) { FormMouseWheelUp(s, sh, p, h); };
    ImgAblSortBy->OnClick = [this](TObject* s) { ImgAblSortByClick(s); };
    ImgSongSortBy->OnClick = [this](TObject* s) { ImgSongSortByClick(s); };
    mByyear->OnClick = [this](TObject* s) { mByyearClick(s); };
    mByAz->OnClick = [this](TObject* s) { mByAzClick(s); };
    mByNomSong->OnClick = [this](TObject* s) { mByNomSongClick(s); };
    mByAZsong->OnClick = [this](TObject* s) { mByAZsongClick(s); };
    // Both menu items share one handler, which tells the playlist from the song panel by where the
    // cursor is.
    SHowfilelocation1->OnClick = MenuItem1->OnClick = [this](TObject* s) { SHowfilelocation1Click(s); };
}

// ---- Pressing lines

void TForm1::PressArtist(TPanelKind kind, int line) {
    // The two artist panels act as one choice: pressing a line in one clears the selection in the
    // other.
    PanelListBox(kind == pkLeftArtists ? pkRightArtists : pkLeftArtists)->SetItemIndex(-1);
    DragSourceKind = kind;
    // With no album songs counted, SongPanelRows() answers with the artist's SongRows instead of
    // the last album's songs.
    AlbumSongCount = 0;
    SelectArtist(PanelLineText(kind, line));
}

// SelectAlbum puts the album's songs into AlbumSongRows in the order of SongRows, so they are
// sorted by the checked menu order before the song box is filled from them.
void TForm1::PressAlbum(int line) {
    SelectAlbum(PanelLineText(pkAlbums, line));
    if (mByNomSong->Checked()) SortTracksByNumber(AlbumSongRows, AlbumSongCount);
    else {
        // Rows count from 1, so -2 names no row: there is no line to follow through this sort, and
        // the value that comes back is dropped.
        int32_t untracked = -2;
        SortTrackRows(AlbumSongRows, AlbumSongCount, scTitle, untracked);
    }
    FillSongBox(AlbumSongRows, AlbumSongCount);
    DragSourceKind = pkAlbums;
}

// The pressed line is read from the list box's selection, not from the mouse position; with
// nothing selected only the bar is set.
void TForm1::ListBox1MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    BarToTopLine(pkLeftArtists);
    if (ListBox1->ItemIndex() != -1) PressArtist(pkLeftArtists, ListBox1->ItemIndex());
}

void TForm1::ListBox2MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    BarToTopLine(pkRightArtists);
    if (ListBox2->ItemIndex() != -1) PressArtist(pkRightArtists, ListBox2->ItemIndex());
}

void TForm1::ListBox3MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    BarToTopLine(pkAlbums);
    if (ListBox3->ItemIndex() != -1) PressAlbum(ListBox3->ItemIndex());
}

void TForm1::ListBox4MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    BarToTopLine(pkSongs);
    if (ListBox4->ItemIndex() == -1) return;
    // Stored counting from 1, like the rows of the song tables, while ItemIndex counts from 0.
    PanelPressedLine = ListBox4->ItemIndex() + 1;
    DragSourceKind = pkSongs;
}

// ---- Into the playlist

void TForm1::InsertPanelRows(TPanelKind kind) {
    const int selected = PanelListBox(kind)->ItemIndex();
    if (selected == -1) return;
    // The line matters for the song panel alone. Artists and albums give the whole of SongRows or
    // AlbumSongRows, so the selected line must have been pressed before, which loads them.
    const TPanelRows rows = PanelInsertRows(kind, selected + 1);
    // Leaving before SaveUndo keeps an insertion of nothing from adding an undo step.
    if (rows.Empty()) return;
    const TDblClickAction action = PanelAction(kind);
    TMasPLayList& list = List();
    list.RestartOnUndo = ActionPlays(action);
    Model.SaveUndo();
    ResetPlayPosition();
    // Taken before InsertTracks changes the count, because FillPlaylistBox needs the old length as
    // well as the new one.
    const int32_t old = list.Count;
    const int32_t at = InsertionPoint(action, old, list.Current);
    Model.InsertTracks(*rows.table, rows.first, rows.last, at);
    FillPlaylistBox(old, at, list.Count);
    // Without playing, Current can stay as it is: the new rows go in behind the current track, so
    // its row number does not shift.
    if (!ActionPlays(action)) return;
    list.QuickPlayStage = 1;
    // Previous has to take the old track before Current moves to the first inserted row, which is
    // the one that plays.
    list.Previous = list.Current;
    list.Current = at;
    PlayCurrentItem(false);
}

void TForm1::ListBox1DblClick(TObject*) { InsertPanelRows(pkLeftArtists); }
void TForm1::ListBox2DblClick(TObject*) { InsertPanelRows(pkRightArtists); }
void TForm1::ListBox3DblClick(TObject*) { InsertPanelRows(pkAlbums); }
void TForm1::ListBox4DblClick(TObject*) { InsertPanelRows(pkSongs); }

// ---- Keys

// Up and Down press the line they go to; the list box then moves its selection there.
void TForm1::WalkLines(TPanelKind kind, uint16_t key) {
    TCListBox* box = PanelListBox(kind);
    // With no selection there is no line to start from, so the arrows press nothing.
    if (box->ItemIndex() == -1 || (key != VK_UP && key != VK_DOWN)) return;
    const int target = TargetLine(box->ItemIndex(), box->Items().Count(), key);
    // The other branch treats its kind as an artist panel; PanelKeyDown keeps the song panel out.
    if (kind == pkAlbums) PressAlbum(target);
    else PressArtist(kind, target);
}

void TForm1::ListBox1KeyDown(TObject*, uint16_t& Key, TShiftState Shift) { PanelKeyDown(pkLeftArtists, Key, Shift); }
void TForm1::ListBox2KeyDown(TObject*, uint16_t& Key, TShiftState Shift) { PanelKeyDown(pkRightArtists, Key, Shift); }
void TForm1::ListBox3KeyDown(TObject*, uint16_t& Key, TShiftState Shift) { PanelKeyDown(pkAlbums, Key, Shift); }
void TForm1::ListBox4KeyDown(TObject*, uint16_t& Key, TShiftState Shift) { PanelKeyDown(pkSongs, Key, Shift); }

// Before the list box moves its selection: Enter in an artist panel puts its songs in; Ctrl or
// Alt clears the selection and drops the key; Up and Down walk artists and albums.
void TForm1::PanelKeyDown(TPanelKind kind, uint16_t& Key, TShiftState Shift) {
    BarToTopLine(kind);
    const bool artists = kind == pkLeftArtists || kind == pkRightArtists;
    // Artists insert when Enter goes down, albums and songs when it comes up. This runs before the
    // Ctrl and Alt test, so Ctrl+Enter here inserts the songs and then clears the selection.
    if (artists && Key == VK_RETURN) InsertPanelRows(kind);
    if (CtrlOrAlt(Shift)) {
        PanelListBox(kind)->SetItemIndex(-1);
        Key = 0;
        return;
    }
    // Songs are left out because moving through them loads no other panel.
    if (kind != pkSongs) WalkLines(kind, Key);
}

// Nothing to do on release: Enter was already handled when the key went down.
void TForm1::ListBox2KeyUp(TObject*, uint16_t&, TShiftState) {}

// Enter inserts on release here, by which time an arrow key's move has already filled
// AlbumSongRows through PressAlbum.
void TForm1::ListBox3KeyUp(TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) InsertPanelRows(pkAlbums);
}

void TForm1::ListBox4KeyUp(TObject*, uint16_t& Key, TShiftState) {
    if (Key == VK_RETURN) InsertPanelRows(pkSongs);
}

void TForm1::ListBox1DragOver(TObject*, TObject* Source, int, int, TDragState, bool& Accept) {
    // The cast gives null for a source that is missing or not a list box, and the drag is then
    // refused.
    Accept = dynamic_cast<TCustomListBox*>(Source) != nullptr;
}
void TForm1::ListBox2DragOver(TObject* s, TObject* src, int x, int y, TDragState st, bool& a) { ListBox1DragOver(s, src, x, y, st, a); }
void TForm1::ListBox3DragOver(TObject* s, TObject* src, int x, int y, TDragState st, bool& a) { ListBox1DragOver(s, src, x, y, st, a); }
void TForm1::ListBox4DragOver(TObject* s, TObject* src, int x, int y, TDragState st, bool& a) { ListBox1DragOver(s, src, x, y, st, a); }

// ---- Hints of the song panel

void TForm1::ListBox4MouseMove(TObject*, TShiftState, int X, int Y) {
    // Counted from 1, to index the song rows directly.
    const int line = ListBox4->ItemFromPoint(X, Y) + 1;
    const bool onLine = line <= ListBox4->Items().Count();
    // Updated before the early return below. Off the lines it is -1, which fails the lower bound
    // in SHowfilelocation1Click.
    SongHoverLine = onLine ? line : -1;
    // Moving within one line leaves its hint alone; only a change of line cancels the hint and
    // builds a new text.
    if (line == HoverIndex) return;
    HoverIndex = line;
    Application.CancelHint();
    // The line is checked against the table as well as the list box, since the hint is read from
    // the table's row.
    HintText = onLine && line <= SongPanelCount() ? SongHintText(SongPanelRows()[size_t(line)]) : std::string();
}

// ---- Bars and wheel

void TForm1::ZBKScrollerVr1Change(TObject*, int ScrollPos) { ListBox1->SetTopIndex(ScrollPos); }
// The bar drives the list here; BarToTopLine goes the other way after a press or a key.
void TForm1::ZBKScrollerVr2Change(TObject*, int ScrollPos) { ListBox2->SetTopIndex(ScrollPos); }
void TForm1::ZBKScrollerVr3Change(TObject*, int ScrollPos) { ListBox3->SetTopIndex(ScrollPos); }
void TForm1::ZBKScrollerVr4Change(TObject*, int ScrollPos) { ListBox4->SetTopIndex(ScrollPos); }
void TForm1::ZBKScrollerVr5Change(TObject*, int ScrollPos) { ListBox5->SetTopIndex(ScrollPos); }

// Brings the playlist's bar to the list's top line, as BarToTopLine does for the library panels.
void TForm1::ListBox5KeyPress(TObject*, TKeyChar&) { ZBKScrollerVr5->SetPosition(ListBox5->TopIndex()); }

// Both edges count: a control at Left 10 with Width 100 takes X from 10 to 110. Visibility is not
// looked at here; FindPanelAt tests it separately.
bool TForm1::PointInControl(int X, int Y, const TControl* control) {
    return control->Left() <= X && X <= control->Left() + control->Width() && control->Top() <= Y &&
           Y <= control->Top() + control->Height();
}

bool TForm1::FindPanelAt(int X, int Y, TCListBox*& box, TZBKScrollerVr*& bar) const {
    TCListBox* const boxes[] = {ListBox1, ListBox2, ListBox3, ListBox4, ListBox5};
    TZBKScrollerVr* const bars[] = {ZBKScrollerVr1, ZBKScrollerVr2, ZBKScrollerVr3, ZBKScrollerVr4, ZBKScrollerVr5};
    // Cleared first, so both come back null when no panel is under the point.
    box = nullptr;
    bar = nullptr;
    for (size_t i = 0; i < std::size(boxes); ++i) {
        // Panels may share a place on the form, so hidden ones are passed over. The loop runs on
        // after a match, and the later panel wins if two visible ones overlap.
        if (!boxes[i]->Visible() || !PointInControl(X, Y, boxes[i])) continue;
        box = boxes[i];
        bar = bars[i];
    }
    return box != nullptr;
}

void TForm1::FormMouseWheelDown(TObject*, TShiftState, TPoint, bool& Handled) {
    TurnWheel(true);
    // Marks the wheel turn as used up, so that it is not handled a second time elsewhere.
    Handled = true;
}

void TForm1::FormMouseWheelUp(TObject*, TShiftState, TPoint, bool& Handled) {
    TurnWheel(false);
    Handled = true;
}

// A step of 7 lines in the panel under the cursor, ending at the bar's range; elsewhere a step
// of the volume.
void TForm1::TurnWheel(bool down) {
    const TPoint cursor = GetCursorPos();
    TCListBox* box;
    TZBKScrollerVr* bar;
    if (!FindPanelAt(cursor.X - Left(), cursor.Y - Top(), box, bar)) {
        VolumeSKRL->SetPosition(VolumeSKRL->Position() + (down ? -kVolumeStep : kVolumeStep));
        // The position is read back from the bar, so the volume applied is the one the bar holds
        // after the step.
        return ApplyVolume(VolumeSKRL->Position());
    }
    const int top = box->TopIndex();
    const int to = down ? (top >= bar->Max() - kWheelStep ? bar->Max() : top + kWheelStep)
                        : (top < kWheelStep ? 0 : top - kWheelStep);
    box->SetTopIndex(to);
    // List and bar get the same value, so the bar matches the list after the step.
    bar->SetPosition(to);
}

// ---- Sort menus

void TForm1::ImgAblSortByClick(TObject*) { PopupAtCursor(AlbSort); }
void TForm1::ImgSongSortByClick(TObject*) { PopupAtCursor(SortSong); }

// Choosing the order already checked sorts and fills again, unlike ChooseSongOrder. With no albums
// only the check marks change, and they decide nothing else here.
void TForm1::ChooseAlbumOrder(TMenuItem* chosen, TMenuItem* other, int column) {
    chosen->SetChecked(true);
    other->SetChecked(false);
    if (AlbumCount == 0) return;
    SortAlbumRows(column);
    FillAlbumBox();
}

void TForm1::ChooseSongOrder(TMenuItem* chosen, TMenuItem* other, bool byNumber) {
    // The rows already stand in this order, because PressAlbum sorts by the same check mark.
    if (chosen->Checked()) return;
    chosen->SetChecked(true);
    other->SetChecked(false);
    // A reference to the table on show, either the album's songs or all of the artist's; the sort
    // changes that table itself and leaves the other as it was.
    masTag& rows = SongPanelRows();
    const int32_t count = SongPanelCount();
    if (byNumber) SortTracksByNumber(rows, count);
    else {
        int32_t untracked = -2;
        SortTrackRows(rows, count, scTitle, untracked);
    }
    FillSongBox(rows, count);
}

// 2 and 1 are the album table's columns for year and name.
void TForm1::mByyearClick(TObject*) { ChooseAlbumOrder(mByyear, mByAz, 2); }
void TForm1::mByAzClick(TObject*) { ChooseAlbumOrder(mByAz, mByyear, 1); }
void TForm1::mByNomSongClick(TObject*) { ChooseSongOrder(mByNomSong, mByAZsong, true); }
void TForm1::mByAZsongClick(TObject*) { ChooseSongOrder(mByAZsong, mByNomSong, false); }

// ---- Show File Location

void TForm1::SHowfilelocation1Click(TObject*) {
    const TPoint cursor = GetCursorPos();
    const TMasPLayList& list = List();
    std::string file;
    // The remembered lines are checked against the present counts, because a list may have become
    // shorter since the mouse last moved over it.
    if (InsideOnScreen(cursor, *this, *ListBox5) && PlaylistHoverLine >= 1 && PlaylistHoverLine <= list.Count)
        file = list.Rows[size_t(PlaylistHoverLine)][scPath];
    else if (InsideOnScreen(cursor, *this, *ListBox4) && SongHoverLine >= 1 && SongHoverLine <= SongPanelCount())
        file = SongPanelRows()[size_t(SongHoverLine)][scPath];
    // The path stays empty when the cursor is over neither list or on no line, and then nothing
    // opens.
    if (!file.empty()) ShowFileLocation(file);
}
