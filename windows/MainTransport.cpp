// The main window's transport: starting, pausing, resuming, stopping and seeking the current
// track, with the texts, bars, buttons and playing line of the main and mini windows in step.
#include <algorithm>

#include "platform/win/ApolloProtocol.h"
#include "platform/win/Conversions.h"
#include "platform/win/WindowBus.h"
#include "windows/ConfigRecord.h"
#include "windows/FormParts.h"
#include "windows/Main.h"
#include "windows/MiniForm.h"
#include "windows/NumberedText.h"
#include "windows/Sorvek_Preferences.h"
#include "controls/TimeText.h"
#include "windows/Vintar.h"

namespace {

// The upper end of the volume range; ApplyVolume clamps to 0..1000. The mini window's volume bar
// is built with the same maximum, and the two must agree.
constexpr int32_t kMaxVolume = 1000;

// The seek bars count whole seconds while the engine and the playlist count milliseconds: 1600 ms
// becomes 2.
int32_t SecondsOf(double ms) { return static_cast<int32_t>(Round(ms / 1000.0)); }

// The cast drops a fraction of a millisecond before the text is made.
std::string MsTimeText(double ms) { return FormatMsTime(IntToStr(static_cast<int64_t>(ms))); }

// The play look shows pictures 1..3, the pause look 4..6.
void ShowLook(TMegaImage* button, bool pauseLook) {
    // The offset and the slot change together: pictures 4..6 are pictures 1..3 moved on by 3.
    // Setting one without the other would mix the two looks.
    button->AddToNom = pauseLook ? 3 : 0;
    ShowSlot(*button, pauseLook ? 4 : 1);
}

}  // namespace

// Playing calls this with true, pausing and stopping with false. The mini window may not exist,
// hence the test here and in the other methods that mirror a value to it.
void TForm1::ShowPlayLook(bool pauseLook) {
    ShowLook(ImgPlayPause, pauseLook);
    if (MinFrm) ShowLook(MinFrm->ImgPlayPause, pauseLook);
}

void TForm1::SetSeekBarPositions(int32_t seconds) {
    TimeSKRL->SetPosition(seconds);
    if (MinFrm) MinFrm->SCRLtimeMIN->SetPosition(seconds);
}

void TForm1::SetMaxOfSeekBars(int32_t seconds) {
    TimeSKRL->SetMax(seconds);
    if (MinFrm) MinFrm->SCRLtimeMIN->SetMax(seconds);
}

// The taskbar shows the main window's title: it follows the application's.
void TForm1::SetApplicationTitle(const std::string& title) {
    // The tray icon's tip is cut from Application.Title as well, so it shows the title that was
    // current when the icon was added.
    Application.Title = title;
    setWindowTitle(ToQString(title));
}

// The width is measured here, once for each new text, so text and width must be changed together
// through this method.
void TForm1::SetMarqueeText(const std::string& text) {
    MarqueeText = text;
    MarqueeWidth = MarqueeBitmap.Canvas().TextWidth(text);
}

// The common end of the starting methods: it plays whatever Current and Position say. Rows are
// counted from 1, and Current 0 means no track, so a value outside 1..Count ends here with only
// the A-B marks cleared. Callers that want the track from its beginning zero Position first.
void TForm1::PlayCurrentItem(bool startPaused) {
    Model.ClearABMarks();
    TMasPLayList& list = List();
    if (list.Current <= 0 || list.Current > list.Count) return;
    const TSongRow& row = list.Rows[size_t(list.Current)];
    const double duration = double(ColumnNumber(row[scDuration]));
    list.NowPlaying = NowPlayingText(row);
    TrackLengthText = FormatMsTime(row[scDuration]);
    seekDragging_ = false;
    SetMarqueeText(MarqueeTextOf(row, TrackLengthText));
    // The position goes to 0 before the range changes, so a shorter track does not leave the old
    // position beyond its new maximum.
    SetSeekBarPositions(0);
    SetMaxOfSeekBars(SecondsOf(duration));
    ShowPlayLook(true);
    // Position is passed on, so a track stopped part-way or brought back can start where it was.
    Engine->Play(row[scPath], list.Position, startPaused);
    if (SyncThread) SyncThread->Wake();
    MarkPlayingItem(startPaused ? "Pause" : "Play");
    Model.UpdateTotalTime();
    Model.SumPrevDurations();
    list.Duration = duration;
    // The bars were put to 0 above for the change of range; now they take the real starting point,
    // which is not 0 when Position was kept.
    SetSeekBarPositions(SecondsOf(list.Position));
    Model.UndoFollowsPlayback();
}

// Must run before the caller changes Current: the undo step is saved while the old track and its
// position are still in the list, and only then is the position zeroed. The other order would save
// a step with position 0.
void TForm1::UserPlayPrologue() {
    List().RestartOnUndo = true;
    Model.SaveUndo();
    ResetPlayPosition();
    List().QuickPlayStage = 1;
}

// The index counts from 1, like Current; PlayCurrentItem checks its range.
void TForm1::PlayItem(int32_t index) {
    UserPlayPrologue();
    List().Previous = List().Current;
    List().Current = index;
    PlayCurrentItem(false);
}

void TForm1::PlayNext() {
    TMasPLayList& list = List();
    if (list.Current <= 0) return;
    UserPlayPrologue();
    list.Previous = list.Current;
    // Wraps at the end: with 5 tracks, 3 goes to 4 and 5 goes to 1.
    list.Current = list.Current < list.Count ? list.Current + 1 : 1;
    PlayCurrentItem(false);
    mRepeatOneSong->SetChecked(false);
}

void TForm1::PlayPrevious() {
    TMasPLayList& list = List();
    if (list.Current <= 0) return;
    UserPlayPrologue();
    list.Previous = list.Current;
    // Wraps at the start: with 5 tracks, 3 goes to 2 and 1 goes to 5.
    list.Current = list.Current > 1 ? list.Current - 1 : list.Count;
    mRepeatOneSong->SetChecked(false);
    PlayCurrentItem(false);
}

// Starts the current track from its beginning, or the first track when none is current. An empty
// list does nothing.
void TForm1::PlayCurrent() {
    TMasPLayList& list = List();
    if (list.Count <= 0) return;
    UserPlayPrologue();
    if (list.Current == 0) list.Current = 1;
    list.Previous = list.Current;
    PlayCurrentItem(false);
}

// Skips UserPlayPrologue on purpose of its result: no undo step is saved and Position is kept, so
// playback goes on from the same place.
void TForm1::PauseResume() {
    TMasPLayList& list = List();
    if (list.Current == 0) return;
    // With both numbers equal, MarkPlayingItem touches one line only and leaves the line of the
    // track played before alone.
    list.Previous = list.Current;
    switch (list.State) {
    case kStatePlaying:
        Engine->Pause();
        ShowPlayLook(false);
        MarkPlayingItem("Pause");
        list.State = kStatePaused;
        return;
    case kStatePaused:
        Engine->Resume();
        ShowPlayLook(true);
        MarkPlayingItem("Play");
        list.State = kStatePlaying;
        return;
    default:  // stopped with a track current: play it from its position
        PlayCurrentItem(false);
        list.State = kStatePlaying;
    }
}

// Only withUndo 1 saves an undo step, and it does so before ResetPlayPosition loses the position.
// Current is still needed to restore the track's line, so it is cleared after that.
void TForm1::StopPlayback(int32_t withUndo) {
    TMasPLayList& list = List();
    ShowPlayLook(false);
    if (withUndo == 1) Model.SaveUndo();
    ResetPlayPosition();
    SetApplicationTitle(kApplicationTitle);
    Engine->Stop();
    SetSeekBarPositions(0);
    UnmarkPlayingLine();
    if (list.Current > 0 && list.Current <= list.Count)
        WriteBoxLine(list.Current - 1, NumberedText(list.Rows[size_t(list.Current)][scTitle], list.Current));
    list.Current = 0;
    SetMarqueeText(kIdleMarqueeText);
    ShowStoppedTimes();
    list.State = kStateStopped;
}

void TForm1::ShowStoppedTimes() {
    const std::string trackTime = "00:00/00:00";
    const std::string playlistTime = "00:00/" + List().TotalText;
    if (MinFrm) MinFrm->StaticText1->SetCaption(trackTime + "..." + playlistTime);
    StaticText1->SetCaption(trackTime);
    StaticText2->SetCaption(playlistTime);
}

// The engine is asked first, so loading a list while a track plays does not overwrite the running
// times.
void TForm1::ShowLoadedTimes() {
    if (Engine->GetState() == kStateStopped) ShowStoppedTimes();
}

void TForm1::SeekTo(int32_t ms) { Engine->SetPosition(ms); }

// A repeat that is on is switched through its button's own click handler. Position and Duration go
// to 0 afterwards, so this must follow SaveUndo wherever a step is saved.
void TForm1::ResetPlayPosition() {
    if (RepeatOn()) ImgRepeatClick(ImgRepeat);
    List().Position = 0;
    List().Duration = 0;
}

void TForm1::UpdateTimeDisplay() {
    const TMasPLayList& list = List();
    const std::string trackTime = FormatMsTime(IntToStr(list.Position)) + "/" + TrackLengthText;
    if (list.Current != 0) SetApplicationTitle(list.NowPlaying + " - " + trackTime);
    // The playlist time adds the position to the length of the tracks before the current one:
    // 180000 ms before it and a position of 65000 give 245000 ms.
    const std::string playlistTime =
        list.Count != 0 ? MsTimeText(double(Round(list.PrevDuration)) + list.Position) + "/" + list.TotalText : "00:00/00:00";
    if (MinFrm && MinFrm->Visible()) MinFrm->StaticText1->SetCaption(trackTime + "..." + playlistTime);
    if (Visible()) {
        StaticText1->SetCaption(trackTime);
        StaticText2->SetCaption(playlistTime);
    }
}

// All volume changes of the bars and keys meet here, so callers may overshoot: 1060 becomes 1000
// and -70 becomes 0. The engine and both bars get the clamped value.
void TForm1::ApplyVolume(int32_t value) {
    value = std::clamp(value, 0, kMaxVolume);
    Engine->SetVolume(value);
    if (MinFrm) MinFrm->SCRLvolumeMIN->SetPosition(value);
    VolumeSKRL->SetPosition(value);
}

void TForm1::SendToExternalPlayer(WPARAM wParam, LPARAM lParam) {
    // The window is looked up anew for each command, so a player started or closed meanwhile is
    // noticed; with none found nothing is sent.
    HWND player = FindWindow(kApolloMainWindowClass, nullptr);
    if (player != kNoWindow) SendMessage(player, WM_APOLLO_COMMAND, wParam, lParam);
}

// ---- Handlers

void TForm1::ImgPlayPauseClick(TObject*) {
    // A position other than 0 tells a track under way from one not begun: the first is paused or
    // resumed, the second started from its beginning.
    if (List().Position != 0) PauseResume();
    else PlayCurrent();
}

void TForm1::ImgStopClick(TObject*) { StopPlayback(1); }

void TForm1::ImgPrevClick(TObject*) {
    if (List().Count != 0) PlayPrevious();
}

void TForm1::ImgNextClick(TObject*) {
    if (List().Count != 0) PlayNext();
}

void TForm1::VolumeSKRLChange(TObject*, int ScrollPos) { ApplyVolume(ScrollPos); }

// Moving the bar only raises the flag; the engine is moved once, by CommitSeek, when the mouse
// button is released.
void TForm1::TimeSKRLChange(TObject*, int) { seekDragging_ = true; }

void TForm1::TimeSKRLMouseUp(TObject*, TMouseButton, TShiftState, int, int) { CommitSeek(); }

void TForm1::CommitSeek() {
    // The bar holds seconds and the engine takes milliseconds: 75 becomes 75000. The flag falls
    // only after the engine has its new position.
    Engine->SetPosition(TimeSKRL->Position() * 1000);
    seekDragging_ = false;
}

// The playlist's time and its size take turns: a click on one text hides it and shows the other.
void TForm1::StaticText2Click(TObject*) {
    StaticText2->Hide();
    StaticText3->Show();
}

void TForm1::StaticText3Click(TObject*) {
    StaticText3->Hide();
    StaticText2->Show();
}

// ---- The playlist boxes

TPlaylistLineStyle TForm1::LineStyle() const {
    // Without the preferences window the lines get the default style.
    if (!SorvekPreferences) return {};
    return {SorvekPreferences->PlayList_Indexin->Checked(), !SorvekPreferences->Name_PlayList_A_T->Checked()};
}

namespace {

// Both playlist boxes: this window's and the list window's.
template <class Fn>
void ForBothBoxes(TCListBox* main, Fn&& fn) {
    fn(*main);
    if (Vantir) fn(*Vantir->ListBox6);
}

void PutLine(TCListBox& box, int32_t line, const std::string& text) {
    if (line < box.Items().Count()) box.Items().Put(line, text);
    else box.Items().Add(text);
}

}  // namespace

void TForm1::WriteBoxLine(int32_t line, const std::string& text) {
    ForBothBoxes(ListBox5, [&](TCListBox& box) { PutLine(box, line, text); });
}

void TForm1::ClearPlaylistBoxes() {
    ForBothBoxes(ListBox5, [](TCListBox& box) { box.Items().Clear(); });
}

// Writes the rows first..last, counted from 1, into both boxes. With from below first the lines
// are new and are added in bulk; otherwise existing lines are rewritten one by one.
void TForm1::FillPlaylistBox(int32_t from, int32_t first, int32_t last) {
    const TMasPLayList& list = List();
    const TPlaylistLineStyle style = LineStyle();
    // Row 0 is not a track, so the last usable index is the size less one; a larger last is cut to
    // it.
    last = std::min<int32_t>(last, int32_t(list.Rows.size()) - 1);
    TFilledLines lines(list.Rows, last, style);
    const int32_t start = std::max(first, 1);
    if (from < first) {
        TStrings& main = ListBox5->Items();
        const int before = main.Count();
        // With first 4 and last 6 three lines are added, from rows 4, 5 and 6. A start beyond last
        // gives a count of 0, not a negative one.
        main.AddStrings(std::max(last - start + 1, 0), [&](int i) { return std::string_view(lines.Line(start + i)); });
        // The list window copies the finished lines from the main box instead of formatting them
        // again; before is the main box's count from ahead of the addition.
        if (Vantir) Vantir->ListBox6->Items().AddStrings(main, before);
    } else {
        for (int32_t k = start; k <= last; ++k) WriteBoxLine(k - 1, lines.Line(k));
    }
    // The scroll ranges are worked out from the boxes, so this has to follow the writing of the
    // lines.
    ZBKScrollerVr5->SetMax(ScrollMaximum(*ListBox5));
    if (Vantir) Vantir->ZBKScrollerVr6->SetMax(ScrollMaximum(*Vantir->ListBox6));
    RefreshSizeText();
}

void TForm1::DeletePlaylistBoxLine(int32_t line) {
    // The range is checked for each box by itself, so a line missing from one box can still be
    // deleted from the other.
    ForBothBoxes(ListBox5, [line](TCListBox& box) {
        if (line >= 0 && line < box.Items().Count()) box.Items().Delete(line);
    });
}

void TForm1::MarkPlayingItem(std::string_view word) {
    const TMasPLayList& list = List();
    const TPlaylistLineStyle style = LineStyle();
    auto rewrite = [&](int32_t k, bool current) {
        // Previous may be 0 or beyond a list that has become shorter; such a number is skipped.
        if (k < 1 || k > list.Count) return;
        if (auto text = MarkedLineText(list.Rows[size_t(k)], k, current, style)) WriteBoxLine(k - 1, *text);
    };
    // The previous line comes first: when both numbers are the same track, the later writing
    // leaves it marked as current.
    rewrite(list.Previous, false);
    rewrite(list.Current, true);
    const TColor color = SorvekPreferences ? SorvekPreferences->Playlist_F_P_Color->Color() : kPlayingLineColor;
    ForBothBoxes(ListBox5, [&](TCListBox& box) { box.SetItemFont(list.Current - 1, color, clWhite, std::string(word)); });
}

void TForm1::UnmarkPlayingLine() {
    // Line -2 is no line of a box, and it also differs from the -1 that Current - 1 gives when no
    // track is current.
    ForBothBoxes(ListBox5, [](TCListBox& box) { box.SetItemFont(-2, kPlayingLineColor, clWhite, ""); });
}

void TForm1::RefreshSizeText() { StaticText3->SetCaption(PlaylistSizeText(List())); }

void TForm1::ResetListScrollPositions() {
    ZBKScrollerVr5->SetPosition(0);
    if (Vantir) Vantir->ZBKScrollerVr6->SetPosition(0);
}

void TForm1::ShrinkListScrollRange() {
    ZBKScrollerVr5->SetMax(ZBKScrollerVr5->Max() - 1);
    // The list window takes the main bar's new maximum instead of subtracting from its own, so the
    // two ranges stay equal.
    if (Vantir) Vantir->ZBKScrollerVr6->SetMax(ZBKScrollerVr5->Max());
}

void TForm1::EmptyPlaylistScrollBar() {
    ZBKScrollerVr5->SetPosition(0);
    ZBKScrollerVr5->SetMax(0);
}

void TForm1::UncheckMenuItem(TPlaylistMenuItem item) {
    switch (item) {
    case TPlaylistMenuItem::RepeatOneSong: mRepeatOneSong->SetChecked(false); break;
    case TPlaylistMenuItem::RepeatAllPlayList: mRepeatAllPlayList->SetChecked(false); break;
    case TPlaylistMenuItem::QuickPlay: Enabled1->SetChecked(false); break;
    }
}

void TForm1::HideMarkLabels() {
    MarkL->Hide();
    MarkR->Hide();
}

bool TForm1::LoadOptionPlaysSong() const {
    return SorvekPreferences && SorvekPreferences->O_Run_Playlist->ItemIndex() == kRunPlaylistPlaySong;
}

// The visible tab image is the record of the active tab. SwitchTab must therefore ask for the old
// tab before it changes the images.
TPlaylistTab TForm1::VisibleTab() const {
    TPlaylistTab tab = TPlaylistTab::PL1;
    if (Img2CD->Visible()) tab = TPlaylistTab::CD;
    if (Img2PL2->Visible()) tab = TPlaylistTab::PL2;
    return tab;
}
